// An install puts both programs and both manual pages where a newcomer's shell and man
// look: installed into a prefix of its own, man -M finds each page there.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bind_support.h"
#include "support/run_program.h"

namespace quire {
namespace {

using testing::run_program;

TEST(Install, ProgramsAndManualPagesLandUnderThePrefix) {
  testing::ScratchDir prefix;
  const std::string build = std::filesystem::path(testing::reader_tool()).parent_path();
  testing::ProgramResult r = run_program("cmake --install " + build + " --prefix " + prefix.str());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* page : {"quire", "quire-bind"}) {
    r = run_program("MANPAGER=cat MANWIDTH=80 man -M " + (prefix / "share/man") + " " + page + " | col -b");
    EXPECT_EQ(r.status, 0) << page << ": " << r.err;
    EXPECT_NE(r.out.find(std::string("NAME\n       ") + page + " "), std::string::npos) << page << "\n" << r.out.substr(0, 400);
  }
  r = run_program(prefix / "bin/quire-bind" + " --version && " + prefix / "bin/quire" + " --version");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("quire-bind "), std::string::npos) << r.out;
  // The installed quire-bind makes a program of the quire installed beside it.
  testing::write_file(prefix / "note.txt", "A note.\n");
  r = run_program(prefix / "bin/quire-bind" + " build " + (prefix / "note.txt") + " --format program -o " +
                  (prefix / "note") + " && " + (prefix / "note") + " --keys Home 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("A note."), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quire
