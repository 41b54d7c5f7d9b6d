/*
 * Turns the argument list into an Options, or into one line saying why it cannot. The parser walks
 * the words once, sorting each into operand, flag or option with a value, and hands values to a
 * helper that checks and stores them. What depends on the whole line, such as the joined tail and
 * the pairing of two options, is settled after the walk. The first fault ends the parse, with the
 * options as filled so far.
 */
#include "quire/command_line.h"

#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

namespace quire {

namespace {

// A word that begins with '-' is an option wherever it stands, but for '-' alone (standard
// input) and a minus before digits, which the command tail reads past to the number.
bool is_option_word(const std::string& arg) {
  // "--" passes this test too, so the parser must look for it before taking the word for an
  // option's name.
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// Options that take no value, and what each sets.
bool Options::*flag_named(const std::string& name) {
  static constexpr std::pair<const char*, bool Options::*> flags[] = {
      {"--help", &Options::help},     {"--version", &Options::version},
      {"--mono", &Options::mono},     {"--strict", &Options::strict},
      {"--from-start", &Options::from_start}, {"--warnings", &Options::warnings},
  };
  for (const auto& [n, flag] : flags)
    if (name == n) return flag;
  return nullptr;
}

// Options that take a value, as --name VALUE or --name=VALUE.
bool takes_value(const std::string& name) {
  // Each name here needs its branch in apply: without one, a value that is not empty would be
  // accepted and then dropped without a word.
  for (const char* n : {"--book", "--keys", "--dump", "--screen", "--lpt1", "--lpt2", "--com1",
                        "--com2", "--print-timeout", "--from", "--chapters", "--chapter-regex",
                        "--encoding", "--code-page"})
    if (name == n) return true;
  return false;
}

// Returns the error, or an empty string on success. An option given twice keeps its last value.
// The port indexes follow the order of the defaults in Options: LPT1, LPT2, COM1, COM2.
std::string apply(Options& o, const std::string& name, const std::string& value) {
  if (name == "--book") o.book_path = value;
  else if (name == "--keys") o.keys = value;
  else if (name == "--screen") o.screen_path = value;
  else if (name == "--from") o.from = value;
  else if (name == "--chapters") o.chapters = value;
  else if (name == "--chapter-regex") o.chapter_regex = value;
  else if (name == "--encoding") o.encoding = value;
  else if (name == "--code-page") o.code_page = value;
  else if (name == "--dump") {
    if (value == "text") o.dump = DumpFormat::text;
    else if (value == "cells") o.dump = DumpFormat::cells;
    else return "--dump takes text or cells, not '" + value + "'";
  } else if (name == "--lpt1") o.port_targets[0] = value;
  else if (name == "--lpt2") o.port_targets[1] = value;
  else if (name == "--com1") o.port_targets[2] = value;
  else if (name == "--com2") o.port_targets[3] = value;
  else if (name == "--print-timeout") {
    char* end = nullptr;
    double seconds = std::strtod(value.c_str(), &end);
    // strtod stops at the first character it cannot use, so "2s" leaves end at the s and is
    // refused. NaN passes both range comparisons, so isfinite must catch it. 0.5 and 3600 are
    // accepted, 0 and 3601 are not.
    if (value.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
      return "--print-timeout takes seconds above 0 (at most 3600), not '" + value + "'";
    o.print_timeout = seconds;
  }
  // An empty --keys still means no terminal, with nothing typed.
  if (value.empty() && name != "--keys") return name + " needs a value";
  return {};
}

}  // namespace

// A blank goes in only once the tail has text: "a", "", "b" gives two blanks between a and b,
// while an empty operand at the front adds nothing.
std::string joined_tail(std::span<const std::string> operands) {
  std::string tail;
  for (const std::string& operand : operands) {
    if (!tail.empty()) tail += ' ';
    tail += operand;
  }
  return tail;
}

ParsedOptions parse_command_line(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool after_dashes = false;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (after_dashes || !is_option_word(arg)) {
      o.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      after_dashes = true;
      // Fixed here, so that later operands cannot name a file: "book -- 3" gives 1, "-- 3" gives
      // 0. A second "--" is an operand.
      o.operands_before_dashes = o.operands.size();
      continue;
    }
    std::string name = arg == "-h" ? std::string("--help") : arg;
    std::optional<std::string> value;
    // Cut at the first '=', so --chapter-regex=a=b keeps a=b as its value.
    if (size_t eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (bool Options::*flag = flag_named(name)) {
      if (value) return {o, name + " takes no value"};
      o.*flag = true;
      continue;
    }
    if (!takes_value(name)) return {o, "unknown option " + name};
    if (!value) {
      if (k + 1 == args.size()) return {o, name + " needs a value"};
      // The next word is taken whatever it looks like: --keys --mono types "--mono" and sets no
      // flag.
      value = args[++k];
    }
    if (std::string error = apply(o, name, *value); !error.empty()) return {o, error};
  }
  if (!after_dashes) o.operands_before_dashes = o.operands.size();
  o.tail = joined_tail(o.operands);
  // Checked after the loop, since --screen may stand before --keys.
  if (o.screen_path && !o.keys) return {o, "--screen goes with --keys"};
  return parsed;
}

// The defaults told here, such as 2 seconds for --print-timeout, repeat the initial values in
// Options and must change with them.
std::string usage_text(const std::string& program) {
  return "Usage: " + program + " [OPTION]... [FILE] [CHAPTER]\n"
         "       " + program + " [OPTION]... -- [CHAPTER]\n"
         "Read FILE: a book, or a Markdown, HTML, EPUB or text document, an info manual\n"
         "or a manual page, made into a book as quire-bind build makes it (gzipped too;\n"
         "- is standard input); without FILE, what a pipe gives it (quire as a pager),\n"
         "else the built-in book.\n"
         "CHAPTER opens that chapter, 0 the index; without one the book opens where it\n"
         "was left.\n"
         "\n"
         "  --book FILE           read this book file instead of the built-in book (- reads\n"
         "                        it from standard input)\n"
         "  --from KIND           read a document as plain (quire's source), markdown, text,\n"
         "                        html, epub, info or man, whatever its name says\n"
         "  --chapters LEVEL      Markdown: the heading level (1 to 6) beginning chapters\n"
         "  --chapter-regex RE    text: a chapter begins at each line RE matches\n"
         "  --encoding ENC        a document's bytes are utf-8, windows-1252 or latin-1\n"
         "                        (default: UTF-8 if valid, else Windows-1252)\n"
         "  --code-page PAGE      a document's code page: auto (the default: the page that\n"
         "                        shows the most of it), 437, 850, 852, 866 or 737\n"
         "  --strict              refuse characters the code page lacks instead of their\n"
         "                        closest form, and a document that is not UTF-8\n"
         "  --warnings            every warning about a document, as quire-bind gives them\n"
         "                        (by default at most one line, on what the reader sees)\n"
         "  --keys LIST           no terminal: type these keys, then print the screen and end\n"
         "  --dump text|cells     what --keys prints (default text)\n"
         "  --screen FILE         with --keys: the user's screen found at start\n"
         "                        (4,000 or 4,004 bytes)\n"
         "  --mono                a monochrome screen\n"
         "  --from-start          open as the book says, not where it was left\n"
         "  --lpt1 T, --lpt2 T, --com1 T, --com2 T\n"
         "                        where each port prints: a device, a file (appended to)\n"
         "                        or |COMMAND (the printout on its standard input)\n"
         "  --print-timeout SECONDS\n"
         "                        how long one byte may take to print (default 2)\n"
         "  -h, --help, --version\n"
         "\n"
         "Where each book was left is kept in $XDG_STATE_HOME/quire (by default\n"
         "~/.local/state/quire); QUIRE_STATE=off keeps and reads nothing there.\n";
}

}  // namespace quire
