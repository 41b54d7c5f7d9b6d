// quire's command line: options wherever they stand, the operands (a file, then the
// command tail), and after "--" the raw command tail.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quire {

enum class DumpFormat { text, cells };

struct Options {
  std::optional<std::string> book_path;
  std::optional<std::string> keys;  // set: no terminal, type these keys
  DumpFormat dump = DumpFormat::text;
  std::optional<std::string> screen_path;
  bool mono = false;
  bool from_start = false;  // open as the book and the command tail say, not where left
  std::array<std::string, 4> port_targets{"/dev/lp0", "/dev/lp1", "/dev/ttyS0", "/dev/ttyS1"};
  double print_timeout = 2.0;
  bool help = false;
  bool version = false;
  // How a document becomes a book, as quire-bind build takes them.
  std::optional<std::string> from, chapters, chapter_regex, encoding, code_page;
  bool strict = false;
  bool warnings = false;  // every warning the builder has about a document, not the one line
  std::string tail;  // the operands, joined by single blanks
  std::vector<std::string> operands;  // every argument that is no option, one by one
  size_t operands_before_dashes = 0;  // how many stood before "--": only these name a file

  // The first operand may name the book's file: it stood before "--".
  bool first_may_name_file() const { return !operands.empty() && operands_before_dashes > 0; }
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line; empty when the command line was understood
};

ParsedOptions parse_command_line(const std::vector<std::string>& args);

// Operands as the command tail: joined by single blanks.
std::string joined_tail(std::span<const std::string> operands);

std::string usage_text(const std::string& program);

}  // namespace quire
