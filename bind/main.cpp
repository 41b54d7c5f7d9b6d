// quire-bind: makes book files from book sources, and unpacks, exports and describes
// book files.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "bind/book_builder.h"
#include "bind/book_info.h"
#include "bind/book_output.h"
#include "bind/html_export.h"
#include "bind/output_target.h"
#include "bind/plain_unpack.h"
#include "bind/print_form.h"
#include "bind/source_input.h"
#include "bind/source_kind.h"
#include "bind/volume_split.h"
#include "bind/web_export.h"
#include "host/book_loader.h"

namespace {

constexpr int book_problem = 1;
constexpr int usage_error = 2;

// Each command: its synopsis behind "quire-bind ", and what --help adds to it.
struct CommandUsage {
  const char* name;
  const char* synopsis;
  const char* help;
};

constexpr CommandUsage commands[] = {
    {"build",
     "build SOURCE -o OUT [--format image|exe|program] [--reader QUIRE]\n"
     "                        [--from plain|markdown|text] [--chapters LEVEL] [--strict]\n"
     "                        [--chapter-regex REGEX] [--split]\n",
     "Makes a book from SOURCE and writes it to OUT.\n"
     "  --from KIND          plain (quire's source), markdown or text, whatever the name says\n"
     "  --chapters LEVEL     Markdown: the heading level (1 to 6) that begins chapters; by\n"
     "                       default a lone level-1 heading is the title and level 2 begins\n"
     "                       them, else the highest level that occurs more than once\n"
     "  --strict             Markdown and text: refuse characters code page 437 lacks,\n"
     "                       each with its line and column, instead of their closest form\n"
     "  --chapter-regex RE   text: a chapter begins at each line RE matches (and at each\n"
     "                       form feed); the line is its first and gives its subject\n"
     "  --split              a book larger than one image is written as volumes OUT-1.ext,\n"
     "                       OUT-2.ext, ... of whole chapters\n"
     "  --format FORMAT      image (the default), exe (a DOS program: quire's reader for\n"
     "                       the PC, 386 and DOS 3.0 or later, carries the book) or program\n"
     "  --reader QUIRE       the quire program a --format program book is made from\n"
     "An existing OUT is replaced whole (its mode kept); a link has the file it points to\n"
     "replaced; a FIFO or a character device is written directly; a folder is refused.\n"},
    {"unpack", "unpack BOOK -o SOURCE\n", "Writes the plain source of BOOK to SOURCE (- for standard output).\n"},
    {"export", "export BOOK --as text|html|web [-o FILE]\n",
     "Writes BOOK's printout (text), its chapters as a web page (html), or a web page that\n"
     "is the reader itself (web); without -o, to standard output.\n"},
    {"info", "info BOOK\n", "Shows BOOK's configuration fields, its chapters and what its checks find.\n"},
};

constexpr const char* usage_notes =
    "A SOURCE ending in .qbook, or whose text begins with a directive (@title, @chapter,\n"
    "@#, ...), is quire's plain source; one ending in .md or .markdown Markdown; any other\n"
    "plain text. - is standard input. OUT - is standard output.\n"
    "A BOOK is an image, a DOS executable or a program that quire-bind made.\n";

const CommandUsage* command_named(const std::string& name) {
  for (const CommandUsage& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

// One command's usage and help, or the usage of all.
std::string usage_of(const CommandUsage* command) {
  if (command) return std::string("Usage: quire-bind ") + command->synopsis + command->help;
  std::string out;
  for (const CommandUsage& c : commands) out += std::string(out.empty() ? "Usage: " : "       ") + "quire-bind " + c.synopsis;
  return out + usage_notes;
}

int usage_fault(const std::string& message) {
  std::cerr << "quire-bind: " << message << "\n" << usage_of(nullptr);
  return usage_error;
}

int fault(const std::string& message) {
  std::cerr << "quire-bind: " << message << "\n";
  return book_problem;
}

struct Arguments {
  std::string command;
  std::string input;
  std::optional<std::string> out, format, reader, as, from, chapter_regex, chapters;
  bool split = false;
  bool strict = false;
  bool help = false;
  std::string error;
};

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  if (args.empty()) return a.error = "no command given", a;
  a.command = args[0];
  for (size_t k = 1; k < args.size(); ++k) {
    const std::string& arg = args[k];
    std::optional<std::string>* slot = arg == "-o"         ? &a.out
                                       : arg == "--format" ? &a.format
                                       : arg == "--reader" ? &a.reader
                                       : arg == "--as"     ? &a.as
                                       : arg == "--from"   ? &a.from
                                       : arg == "--chapter-regex" ? &a.chapter_regex
                                       : arg == "--chapters" ? &a.chapters
                                                           : nullptr;
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--split") {
      a.split = true;
    } else if (arg == "--strict") {
      a.strict = true;
    } else if (slot) {
      if (k + 1 == args.size()) return a.error = arg + " needs a value", a;
      *slot = args[++k];
    } else if (arg.starts_with("-") && arg != "-") {
      return a.error = "unknown option " + arg, a;
    } else if (a.input.empty()) {
      a.input = arg;
    } else {
      return a.error = "one file only: " + arg, a;
    }
  }
  if (a.input.empty() && !a.help) a.error = a.command + " needs a file";
  return a;
}

// FILE:LINE:COLUMN: what, each part where it is known.
void report(const std::string& input, const std::vector<quire::SourceProblem>& problems, const char* kind = "") {
  const std::string name = input == "-" ? std::string("standard input") : input;
  for (const quire::SourceProblem& p : problems)
    std::cerr << name << (p.line > 0 ? ":" + std::to_string(p.line) : std::string())
              << (p.line > 0 && p.column > 0 ? ":" + std::to_string(p.column) : std::string()) << ": " << kind
              << p.message << "\n";
}

std::string kib(size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KiB"; }

// Why OUT may not be written, or nothing, known before any work is done: never a folder,
// never over the source itself, and a book's binary bytes never to a terminal.
std::string refusal_of_out(const std::string& input, const std::string& out, bool binary) {
  struct stat st;
  if (out != "-" && stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return out + ": is a folder; nothing was written (give a file name)";
  if (quire::is_the_same_file(input, out))
    return out + ": is " + input + " itself; nothing was written (give another name)";
  if (binary && quire::names_a_terminal(out))
    return (out == "-" ? std::string("standard output") : out) +
           " is a terminal, and a book is binary; nothing was written (redirect it to a file or a pipe)";
  return {};
}

int build(const Arguments& a) {
  if (!a.out) return usage_fault("build needs -o OUT");
  if (std::string refusal = refusal_of_out(a.input, *a.out, true); !refusal.empty()) return fault(refusal);
  std::string format = a.format.value_or("image");
  if (format != "image" && format != "exe" && format != "program")
    return usage_fault("--format is image, exe or program, not " + format);
  std::optional<quire::SourceKind> kind = a.from ? quire::source_kind_named(*a.from) : quire::source_kind_of(a.input);
  if (!kind) return usage_fault("--from is plain, markdown or text, not " + *a.from);
  std::optional<quire::ChapterPattern> chapter_start;
  if (a.chapter_regex) {
    if (kind != quire::SourceKind::text) return usage_fault("--chapter-regex is for plain text (--from text)");
    std::string why;
    chapter_start = quire::ChapterPattern::compile(*a.chapter_regex, why);
    if (!why.empty()) return usage_fault("--chapter-regex " + *a.chapter_regex + ": " + why);
  }
  quire::SourceOptions options{chapter_start ? &*chapter_start : nullptr, {a.input}};
  options.markdown.strict = a.strict;
  if (a.chapters) {
    const std::string& level = *a.chapters;
    if (kind != quire::SourceKind::markdown) return usage_fault("--chapters is for Markdown (--from markdown)");
    if (level.size() != 1 || level[0] < '1' || level[0] > '6')
      return usage_fault("--chapters is a heading level from 1 to 6, not " + level);
    options.markdown.chapter_level = level[0] - '0';
  }
  quire::SourceText text = quire::read_source(a.input);
  if (!text.error.empty()) return fault(text.error);
  if (std::optional<quire::SourceProblem> nul = quire::find_nul(text.value)) {
    report(a.input, {*nul});
    return book_problem;
  }
  std::string kind_warning;
  if (!a.from) {
    quire::ChosenKind chosen = quire::source_kind_of(a.input, text.value);
    if (chosen.kind != *kind && (a.chapter_regex || a.chapters))
      return usage_fault(a.input + " begins as quire's plain source does: give --from to read it as another kind");
    kind = chosen.kind;
    kind_warning = chosen.warning;
  }
  quire::BookSource source = quire::read_book_source(*kind, text.value, a.input, options);
  if (!kind_warning.empty()) source.warnings.insert(source.warnings.begin(), {0, kind_warning});
  source.dos_program = format == "exe";
  // An unpacked book came from one image, and shares what it repeats to fit one again.
  std::vector<quire::BookSource> volumes = source.unpacked ? std::vector{source} : quire::split_volumes(source);
  // A chapter that reads another's lines (@same) names it by its number in the one book.
  const bool shares = std::any_of(source.chapters.begin(), source.chapters.end(),
                                  [](const quire::SourceChapter& ch) { return ch.shares.has_value(); });
  if (volumes.size() > 1 && shares)
    return fault((a.input == "-" ? std::string("standard input") : a.input) +
                 ": the book is larger than one image, and its chapters that share lines (@same) cannot be split "
                 "into volumes");
  if (volumes.size() > 1 && !a.split)
    return fault((a.input == "-" ? std::string("standard input") : a.input) + ": the book takes " +
                 std::to_string(quire::book_bytes(source)) + " bytes (" + kib(quire::book_bytes(source)) +
                 "); " + quire::image_limit_text(source) + ": give --split to write it as " +
                 std::to_string(volumes.size()) + " volumes, or shorten it");
  // Volumes are named after OUT: never beside a device or standard output.
  if (volumes.size() > 1 && !quire::names_a_file(*a.out))
    return usage_fault("--split writes the files OUT-1, OUT-2, ...: -o must name a file, not " + *a.out);
  quire::BookFormat file_kind = format == "exe"       ? quire::BookFormat::exe
                                : format == "program" ? quire::BookFormat::program
                                                      : quire::BookFormat::image;
  std::vector<quire::BookFile> files;
  bool problems = false;
  for (const quire::BookSource& volume : volumes) {
    quire::BuiltBook book = quire::build_book(volume);
    report(a.input, book.problems);
    problems = problems || !book.problems.empty();
    if (!problems) {
      files.push_back(quire::book_file(book.image, file_kind, a.reader.value_or(quire::reader_beside_this_program())));
      if (!files.back().error.empty()) return fault(files.back().error);
    }
  }
  if (problems) return book_problem;
  // In the order of the source, the warnings about the whole document first.
  std::vector<quire::SourceProblem> warnings = source.warnings;
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const quire::SourceProblem& x, const quire::SourceProblem& y) { return x.line < y.line; });
  report(a.input, warnings, "warning: ");
  for (size_t v = 0; v < files.size(); ++v) {
    std::string out = files.size() == 1 ? *a.out : quire::volume_name(*a.out, v + 1);
    std::string error = quire::write_output(out, files[v].value, file_kind == quire::BookFormat::program);
    if (!error.empty()) return fault(error);
  }
  if (files.size() > 1)
    std::cerr << "quire-bind: the book is written as " << files.size() << " volumes, " << quire::volume_name(*a.out, 1)
              << " to " << quire::volume_name(*a.out, files.size()) << "\n";
  return 0;
}

// A book file's image; a file the reader would refuse is no book here either.
std::optional<quire::BookImage> read_book(const std::string& path) {
  quire::BookFileBytes file = quire::read_book_file(path);
  if (!file.error.empty()) {
    // A file that cannot be read says why; one read and refused is no book.
    struct stat st;
    fault((stat(path.c_str(), &st) == 0 && access(path.c_str(), R_OK) == 0 ? "not a quire book: " : "") + file.error);
    return std::nullopt;
  }
  quire::ImageSpan found = file.is_image ? quire::ImageSpan{file.bytes, {}} : quire::find_image(file.bytes);
  if (!found.error.empty()) {
    fault("not a quire book: " + path + ": " + found.error);
    return std::nullopt;
  }
  quire::BookImage image(std::vector<uint8_t>(found.image.begin(), found.image.end()));
  std::string problem = quire::check_image(image);
  if (!problem.empty()) {
    fault("not a quire book: " + path + ": " + problem);
    return std::nullopt;
  }
  return image;
}

int write_output(const std::optional<std::string>& out, const std::string& text) {
  std::string error = quire::write_output(out.value_or("-"),
                                          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false);
  return error.empty() ? 0 : fault(error);
}

int unpack(const Arguments& a) {
  if (!a.out) return usage_fault("unpack needs -o SOURCE");
  if (std::string refusal = refusal_of_out(a.input, *a.out, false); !refusal.empty()) return fault(refusal);
  std::optional<quire::BookImage> image = read_book(a.input);
  if (!image) return book_problem;
  quire::UnpackedBook source = quire::unpack_book(*image);
  if (!source.error.empty()) return fault(a.input + ": " + source.error);
  return write_output(a.out, source.source);
}

// Exports are written as they are made: a book's printout may be far larger than memory.
int export_book(const Arguments& a) {
  if (!a.as || (*a.as != "text" && *a.as != "html" && *a.as != "web"))
    return usage_fault("export needs --as text, --as html or --as web");
  if (a.out)
    if (std::string refusal = refusal_of_out(a.input, *a.out, false); !refusal.empty()) return fault(refusal);
  std::optional<quire::BookImage> image = read_book(a.input);
  if (!image) return book_problem;
  auto produce = [&](const quire::ByteWriter& write) {
    if (*a.as == "web") return quire::write_book_web(*image, write);
    return *a.as == "html" ? quire::write_book_html(*image, write) : quire::write_book_printout(*image, write);
  };
  std::string error = quire::write_output(a.out.value_or("-"), produce, false);
  return error.empty() ? 0 : fault(error);
}

int info(const Arguments& a) {
  std::optional<quire::BookImage> image = read_book(a.input);
  if (!image) return book_problem;
  quire::BookInfo described = quire::book_info(*image);
  std::cout << described.text;
  return described.well_made ? 0 : book_problem;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage_of(nullptr);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "quire-bind " QUIRE_VERSION_TEXT "\n";
    return 0;
  }
  Arguments a = parse_arguments(args);
  if (a.help && command_named(a.command)) {
    std::cout << usage_of(command_named(a.command));
    return 0;
  }
  if (!a.error.empty()) return usage_fault(a.error);
  if (a.command == "build") return build(a);
  if (a.command == "unpack") return unpack(a);
  if (a.command == "export") return export_book(a);
  if (a.command == "info") return info(a);
  return usage_fault("unknown command " + a.command);
}
