#include "quire/command_line.h"

#include <cmath>
#include <cstdlib>
#include <span>

namespace quire {

namespace {

// Options that take a value, as --name VALUE or --name=VALUE.
bool takes_value(const std::string& name) {
  for (const char* n : {"--book", "--keys", "--dump", "--screen", "--lpt1", "--lpt2", "--com1",
                        "--com2", "--print-timeout", "--from", "--chapters", "--chapter-regex",
                        "--encoding"})
    if (name == n) return true;
  return false;
}

std::string apply(Options& o, const std::string& name, const std::string& value) {
  if (name == "--book") o.book_path = value;
  else if (name == "--keys") o.keys = value;
  else if (name == "--screen") o.screen_path = value;
  else if (name == "--from") o.from = value;
  else if (name == "--chapters") o.chapters = value;
  else if (name == "--chapter-regex") o.chapter_regex = value;
  else if (name == "--encoding") o.encoding = value;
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
    if (value.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
      return "--print-timeout takes seconds above 0 (at most 3600), not '" + value + "'";
    o.print_timeout = seconds;
  }
  if (value.empty() && name != "--keys") return name + " needs a value";
  return {};
}

}  // namespace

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
  size_t k = 0;
  for (; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (arg == "--") {
      ++k;
      o.operands_after_dashes = true;
      break;
    }
    if (arg.rfind("--", 0) != 0) break;
    std::string name = arg;
    std::optional<std::string> value;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (name == "--help" || name == "--version" || name == "--mono" || name == "--strict" ||
        name == "--from-start" || name == "--warnings") {
      if (value) return {o, name + " takes no value"};
      if (name == "--help") o.help = true;
      else if (name == "--version") o.version = true;
      else if (name == "--strict") o.strict = true;
      else if (name == "--from-start") o.from_start = true;
      else if (name == "--warnings") o.warnings = true;
      else o.mono = true;
      continue;
    }
    if (!takes_value(name)) return {o, "unknown option " + name};
    if (!value) {
      if (k + 1 == args.size()) return {o, name + " needs a value"};
      value = args[++k];
    }
    if (std::string error = apply(o, name, *value); !error.empty()) return {o, error};
  }
  o.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(k), args.end());
  o.tail = joined_tail(o.operands);
  if (o.screen_path && !o.keys) return {o, "--screen goes with --keys"};
  return parsed;
}

std::string usage_text(const std::string& program) {
  return "Usage: " + program + " [OPTION]... [FILE] [CHAPTER]\n"
         "       " + program + " [OPTION]... -- [CHAPTER]\n"
         "Read FILE: a book, or a Markdown or text document made into a book as\n"
         "quire-bind build makes it (gzipped too; - is standard input); without FILE,\n"
         "the built-in book.\n"
         "CHAPTER opens that chapter, 0 the index; without one the book opens where it\n"
         "was left.\n"
         "\n"
         "  --book FILE           read this book file instead of the built-in book (- reads\n"
         "                        it from standard input)\n"
         "  --from KIND           read a document as plain (quire's source), markdown or\n"
         "                        text, whatever its name says\n"
         "  --chapters LEVEL      Markdown: the heading level (1 to 6) beginning chapters\n"
         "  --chapter-regex RE    text: a chapter begins at each line RE matches\n"
         "  --encoding ENC        a document's bytes are utf-8, windows-1252 or latin-1\n"
         "                        (default: UTF-8 if valid, else Windows-1252)\n"
         "  --strict              refuse characters code page 437 lacks instead of their\n"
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
         "  --help, --version\n"
         "\n"
         "Where each book was left is kept in $XDG_STATE_HOME/quire (by default\n"
         "~/.local/state/quire); QUIRE_STATE=off keeps and reads nothing there.\n";
}

}  // namespace quire
