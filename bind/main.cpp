// quire-bind: makes book files from book sources, and unpacks, exports and describes
// book files.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bind/book_builder.h"
#include "bind/book_info.h"
#include "bind/book_output.h"
#include "bind/html_export.h"
#include "bind/markdown_source.h"
#include "bind/plain_source.h"
#include "bind/plain_unpack.h"
#include "bind/print_form.h"
#include "image/book_loader.h"

namespace {

constexpr int book_problem = 1;
constexpr int usage_error = 2;

constexpr const char* usage =
    "Usage: quire-bind build SOURCE -o OUT [--format image|exe|program] [--reader QUIRE]\n"
    "                        [--from plain|markdown] [--chapters LEVEL] [--strict]\n"
    "       quire-bind unpack BOOK -o SOURCE\n"
    "       quire-bind export BOOK --as text|html [-o FILE]\n"
    "       quire-bind info BOOK\n"
    "A SOURCE ending in .md or .markdown is read as Markdown, any other as plain source.\n"
    "A BOOK is an image, a DOS executable or a program that quire-bind made.\n";

int usage_fault(const std::string& message) {
  std::cerr << "quire-bind: " << message << "\n" << usage;
  return usage_error;
}

int fault(const std::string& message) {
  std::cerr << "quire-bind: " << message << "\n";
  return book_problem;
}

struct Arguments {
  std::string command;
  std::string input;
  std::optional<std::string> out, format, reader, as, from, chapters;
  bool strict = false;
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
                                       : arg == "--chapters" ? &a.chapters
                                                           : nullptr;
    if (arg == "--strict") {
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
  if (a.input.empty()) a.error = a.command + " needs a file";
  return a;
}

std::optional<std::string> read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool is_markdown(const Arguments& a) {
  if (a.from) return *a.from == "markdown";
  return a.input.ends_with(".md") || a.input.ends_with(".markdown");
}

int build(const Arguments& a) {
  if (!a.out) return usage_fault("build needs -o OUT");
  std::string format = a.format.value_or("image");
  if (format != "image" && format != "exe" && format != "program")
    return usage_fault("--format is image, exe or program, not " + format);
  if (a.from && *a.from != "plain" && *a.from != "markdown")
    return usage_fault("--from is plain or markdown, not " + *a.from);
  quire::MarkdownOptions markdown{a.input};
  markdown.strict = a.strict;
  if (a.chapters) {
    const std::string& level = *a.chapters;
    if (level.size() != 1 || level[0] < '1' || level[0] > '6')
      return usage_fault("--chapters is a heading level from 1 to 6, not " + level);
    markdown.chapter_level = level[0] - '0';
  }
  std::optional<std::string> text = read_text(a.input);
  if (!text) return fault(a.input + ": cannot be read");
  quire::BookSource source =
      is_markdown(a) ? quire::parse_markdown_source(*text, markdown) : quire::parse_plain_source(*text);
  quire::BuiltBook book = quire::build_book(source);
  auto place = [&](const quire::SourceProblem& p) {
    return a.input + (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) +
           (p.line > 0 && p.column > 0 ? ":" + std::to_string(p.column) : std::string()) + ": ";
  };
  for (const quire::SourceProblem& p : book.problems) std::cerr << place(p) << p.message << "\n";
  if (book.problems.empty())
    for (const quire::SourceProblem& w : source.warnings) std::cerr << place(w) << "warning: " << w.message << "\n";
  if (!book.problems.empty()) return book_problem;
  quire::BookFormat kind = format == "exe"       ? quire::BookFormat::exe
                           : format == "program" ? quire::BookFormat::program
                                                 : quire::BookFormat::image;
  quire::BookFile file = quire::book_file(book.image, kind, a.reader.value_or(quire::reader_beside_this_program()));
  if (!file.error.empty()) return fault(file.error);
  std::string error = quire::write_whole_file(*a.out, file.bytes, kind == quire::BookFormat::program);
  return error.empty() ? 0 : fault(error);
}

// A book file's image; books the reader would refuse are refused here too, except
// where only a description is asked for.
std::optional<quire::ProgramImage> read_book(const std::string& path, bool checked) {
  quire::BookFileBytes file = quire::read_book_file(path);
  if (!file.error.empty()) {
    fault(file.error);
    return std::nullopt;
  }
  quire::ImageSpan found = quire::find_image(file.bytes);
  if (!found.error.empty()) {
    fault(path + ": " + found.error);
    return std::nullopt;
  }
  quire::ProgramImage image(std::vector<uint8_t>(found.image.begin(), found.image.end()));
  if (checked) {
    std::string problem = quire::check_image(image);
    if (!problem.empty()) {
      fault(path + ": " + problem);
      return std::nullopt;
    }
  }
  return image;
}

int write_output(const std::optional<std::string>& out, const std::string& text) {
  if (!out || *out == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : fault("standard output cannot be written");
  }
  std::string error = quire::write_whole_file(*out, quire::Bytes(text.begin(), text.end()), false);
  return error.empty() ? 0 : fault(error);
}

int unpack(const Arguments& a) {
  if (!a.out) return usage_fault("unpack needs -o SOURCE");
  std::optional<quire::ProgramImage> image = read_book(a.input, true);
  if (!image) return book_problem;
  quire::UnpackedBook source = quire::unpack_book(*image);
  if (!source.error.empty()) return fault(a.input + ": " + source.error);
  return write_output(a.out, source.source);
}

int export_book(const Arguments& a) {
  if (!a.as || (*a.as != "text" && *a.as != "html")) return usage_fault("export needs --as text or --as html");
  std::optional<quire::ProgramImage> image = read_book(a.input, true);
  if (!image) return book_problem;
  if (*a.as == "html") return write_output(a.out, quire::book_html(*image));
  quire::Bytes printout = quire::book_printout(*image);
  return write_output(a.out, std::string(printout.begin(), printout.end()));
}

int info(const Arguments& a) {
  std::optional<quire::ProgramImage> image = read_book(a.input, false);
  if (!image) return book_problem;
  quire::BookInfo described = quire::book_info(*image);
  std::cout << described.text;
  return described.well_made ? 0 : book_problem;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "quire-bind " QUIRE_VERSION_TEXT "\n";
    return 0;
  }
  Arguments a = parse_arguments(args);
  if (!a.error.empty()) return usage_fault(a.error);
  if (a.command == "build") return build(a);
  if (a.command == "unpack") return unpack(a);
  if (a.command == "export") return export_book(a);
  if (a.command == "info") return info(a);
  return usage_fault("unknown command " + a.command);
}
