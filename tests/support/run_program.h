// Running the built programs from tests.
#pragma once

#include <string>

namespace quire::testing {

struct ProgramResult {
  int status;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a shell command line with no standard input, capturing both outputs.
ProgramResult run_program(const std::string& command_line);

std::string shell_quote(const std::string& s);

// A file under the test's own temporary folder.
std::string temp_path(const std::string& name);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace quire::testing
