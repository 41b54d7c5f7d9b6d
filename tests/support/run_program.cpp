#include "support/run_program.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace quire::testing {

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  // A quote ends the quoted text, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

namespace {

// The test process's own folder, made empty when it is first asked for: a folder of the
// same name is left by an earlier process that had the same number, and files in it (a
// printer's, which quire appends to) would read as this process's.
const std::string& scratch_folder() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base ? base : "/tmp") + "/quire-tests-" + std::to_string(getpid());
    const std::string fresh = "rm -rf " + shell_quote(path) + " && mkdir -p " + shell_quote(path);
    return std::system(fresh.c_str()) == 0 ? path : std::string();
  }();
  return dir;
}

}  // namespace

std::string temp_path(const std::string& name) {
  const std::string& dir = scratch_folder();
  return dir.empty() ? name : dir + "/" + name;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ProgramResult run_program(const std::string& command_line) {
  static int serial = 0;
  std::string out = temp_path("out" + std::to_string(serial));
  // The number moves on after both names are made, so one run's two files share it.
  std::string err = temp_path("err" + std::to_string(serial++));
  // The parentheses put the redirections on the whole line; without them "a; b" would have just
  // b's output captured.
  std::string full = "(" + command_line + ") </dev/null >" + shell_quote(out) + " 2>" + shell_quote(err);
  // The tests ignore SIGPIPE, as quire does; a command is run as a shell would run it,
  // with SIGPIPE ending a writer whose reader has gone.
  std::string as_from_a_shell = "env --default-signal=PIPE /bin/sh -c " + shell_quote(full);
  int raw = std::system(as_from_a_shell.c_str());
  ProgramResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return result;
}

}  // namespace quire::testing
