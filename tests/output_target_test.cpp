// Where quire-bind writes: every target keeps what it is, a program is executable, - is
// standard output, and a signal leaves no temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <sys/stat.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <csignal>
#include <sys/wait.h>

#include "bind/images/book_builder.h"
#include "bind/images/output_target.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::file_type;
using testing::run_program;
using testing::ScratchDir;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Permission bits with set-id, set-group and sticky, links followed. A file that cannot be read by
// stat gives 0, so a missing target fails the mode checks below.
unsigned mode_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(OutputTarget, KeepsWhatEachTargetIs) {
  ScratchDir dir;
  const std::string text = "the whole book\n";
  const Bytes bytes = bytes_of(text);
  // Longer than the 15 new bytes, so a write that did not cut the file short would leave a tail
  // for the comparison to find.
  testing::write_file(dir / "ordinary", "old contents, longer than the new ones\n");
  // Set by chmod because the mode a new file gets depends on the umask.
  chmod((dir / "ordinary").c_str(), 0640);
  testing::write_file(dir / "pointed", "old");
  // Both links hold relative names, which resolve against the link's own folder and not the
  // working directory.
  fs::create_symlink("pointed", dir / "link");
  fs::create_symlink("not-yet", dir / "dangling");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  struct Case {
    std::string target;
    std::string written;  // the file that holds the bytes afterwards, "" for none
    std::string type_after;
    bool refused;
  };
  const std::vector<Case> cases{
      {dir / "ordinary", dir / "ordinary", "file", false},
      {dir / "missing", dir / "missing", "file", false},
      {dir / "link", dir / "pointed", "link", false},
      {dir / "dangling", dir / "not-yet", "link", false},
      {dir / "fifo", "", "fifo", false},
      {"/dev/null", "", "char", false},
      {dir / "folder", "", "folder", true},
  };
  for (const Case& c : cases) {
    std::string from_fifo;
    // Opening a FIFO to write blocks until something opens it to read, so the reader has to be
    // running before write_output is called.
    std::thread reader;
    if (c.type_after == "fifo")
      reader = std::thread([&] { from_fifo = testing::read_file(c.target); });
    std::string error = write_output(c.target, bytes, false);
    // The join comes before from_fifo is compared: until then the other thread may still be
    // filling it.
    if (reader.joinable()) reader.join();
    EXPECT_EQ(!error.empty(), c.refused) << c.target << ": " << error;
    EXPECT_EQ(file_type(c.target), c.type_after) << c.target;
    if (!c.written.empty()) {
      EXPECT_EQ(testing::read_file(c.written), text) << c.target;
    }
    if (c.type_after == "fifo") {
      EXPECT_EQ(from_fifo, text);
    }
  }
  EXPECT_EQ(mode_of(dir / "ordinary"), 0640u);
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  // Nothing is left beside the targets, and nothing was renamed over the link or FIFO.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.str())) names.insert(entry.path().filename());
  // Six names were set up above; "missing" and "not-yet" are there because the writes made them.
  EXPECT_EQ(names, (std::set<std::string>{"ordinary", "pointed", "link", "not-yet", "dangling", "fifo",
                                          "folder", "missing"}));
}

TEST(OutputTarget, ProgramsAreExecutableAndStandardOutputIsDash) {
  ScratchDir dir;
  ASSERT_EQ(write_output(dir / "new", bytes_of("x"), true), "");
  EXPECT_NE(mode_of(dir / "new") & 0100, 0u);
  testing::write_file(dir / "kept", "");
  chmod((dir / "kept").c_str(), 0640);
  ASSERT_EQ(write_output(dir / "kept", bytes_of("x"), true), "");
  // Each read bit brings its execute bit: 0640 has 0440 for reading, which gives 0110, and
  // together they make 0750. Others cannot read, so they gain nothing.
  EXPECT_EQ(mode_of(dir / "kept"), 0750u);  // executable where it is readable, nothing more
  testing::write_file(dir / "book.qbook", "@chapter A\nx\n");
  // od prints a byte that is no character as three octal digits, and 0xE9 is 351. A pipeline's
  // status is normally that of its last command, so the output check is what shows that the build
  // wrote an image.
  testing::ProgramResult r = run_program(testing::bind_tool() + " build " + (dir / "book.qbook") + " -o - | od -An -c | head -1");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("351"), std::string::npos) << r.out;  // the image's near jump, 0xE9
}

// A signal that ends quire-bind while it writes a file removes the temporary file it was
// writing, and the target stays as it was.
TEST(OutputTarget, ASignalLeavesNoTemporaryFile) {
  ScratchDir dir;
  testing::write_file(dir / "out", "as it was");
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // An ignored signal stays ignored across fork, and raise would then simply return.
      std::signal(signal_number, SIG_DFL);
      write_output(dir / "out", [signal_number](const ByteWriter& write) {
        // Bytes are handed over before the signal, so it arrives with the write under way.
        write(std::string(100000, 'x'));
        std::raise(signal_number);
        return write("never");
      }, false);
      // Reached only if the signal did not end the child. _exit keeps the child from running on
      // into the rest of the tests, and its plain exit fails the WIFSIGNALED check.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.str())) names.insert(entry.path().filename());
    // The folder serves all three signals, so a file left by one would fail the later rounds too.
    EXPECT_EQ(names, std::set<std::string>{"out"});
    EXPECT_EQ(testing::read_file(dir / "out"), "as it was");
  }
}

}  // namespace
}  // namespace quire
