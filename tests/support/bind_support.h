// Helpers for quire-bind's tests: a scratch folder per test and the built programs.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <vector>

#include "bind/documents/book_source.h"
#include "support/run_program.h"

namespace quire::testing {

// A folder of its own for each test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("quire-bind-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string bind_tool() { return QUIRE_BIND_BINARY; }
inline std::string reader_tool() { return QUIRE_BINARY; }

// Every chapter's subject as it is stored.
inline std::vector<std::string> subjects_of(const BookSource& book) {
  std::vector<std::string> out;
  for (const SourceChapter& ch : book.chapters) out.emplace_back(ch.subject.begin(), ch.subject.end());
  return out;
}

inline bool have_program(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What a path names, without following a link: "file", "link", "fifo", "char",
// "folder", "other" or "missing".
inline std::string file_type(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  return S_ISLNK(st.st_mode) ? "link" : S_ISREG(st.st_mode) ? "file" : S_ISFIFO(st.st_mode) ? "fifo"
         : S_ISCHR(st.st_mode) ? "char" : S_ISDIR(st.st_mode) ? "folder" : "other";
}

}  // namespace quire::testing
