// quire-bind: makes book files from book sources, and unpacks, exports and describes
// book files.
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "bind/images/book_builder.h"
#include "bind/images/book_info.h"
#include "bind/images/book_output.h"
#include "bind/documents/document_book.h"
#include "bind/documents/progress_line.h"
#include "bind/exports/html_export.h"
#include "bind/images/output_target.h"
#include "bind/exports/plain_unpack.h"
#include "bind/exports/print_form.h"
#include "bind/documents/source_input.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_files.h"
#include "bind/images/volume_split.h"
#include "bind/exports/web_export.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"

namespace {

// Exit statuses: 1 when the book or a file fails the command, 2 when the command line itself
// cannot be followed.
constexpr int book_problem = 1;
constexpr int usage_error = 2;

// Each command: its synopsis behind "quire-bind ", and what --help adds to it.
struct CommandUsage {
  const char* name;
  // Ends with its own newline, because usage_of joins the pieces without adding one.
  const char* synopsis;
  const char* help;
};

constexpr CommandUsage commands[] = {
    {"build",
     "build SOURCE -o OUT [--format image|exe|program] [--reader QUIRE]\n"
     "                        [--from plain|markdown|text|html|epub|info|man]\n"
     "                        [--chapters LEVEL]\n"
     "                        [--strict] [--chapter-regex REGEX] [--encoding ENCODING]\n"
     "                        [--split] [--code-page auto|437|850|852|866|737]\n",
     "Makes a book from SOURCE and writes it to OUT.\n"
     "  --from KIND          plain (quire's source), markdown, text, html, epub, info (an\n"
     "                       info manual) or man (a manual page), whatever the name says\n"
     "  --chapters LEVEL     Markdown: the heading level (1 to 6) that begins chapters; by\n"
     "                       default a lone level-1 heading is the title and level 2 begins\n"
     "                       them, else the highest level that occurs more than once\n"
     "  --code-page PAGE     Markdown and text: the code page the book is written in; auto\n"
     "                       (the default) takes 437 where it shows every character, else\n"
     "                       the page that shows the most (850 Western, 852 Central\n"
     "                       European, 866 Cyrillic, 737 Greek); a plain source names its\n"
     "                       page with @code_page\n"
     "  --strict             Markdown and text: refuse characters the code page lacks,\n"
     "                       each with its line and column, instead of their closest form,\n"
     "                       and a text that is not UTF-8 instead of reading it as Windows-1252\n"
     "  --encoding ENCODING  utf-8, windows-1252 or latin-1: how the source's bytes are read;\n"
     "                       by default UTF-8, or Windows-1252 when the text is not UTF-8\n"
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
    {"export", "export BOOK --as text|printout|html|web [-o FILE]\n",
     "Writes BOOK, without -o to standard output, as:\n"
     "  text      the text of its printout in UTF-8 with LF line ends, for an editor or a\n"
     "            terminal (form feeds kept where the book asks for them)\n"
     "  printout  the bytes a printout of every chapter sends the printer: in the book's\n"
     "            code page, CR LF line ends, form feeds and the left margin it stores\n"
     "  html      its chapters as a web page, row for row as quire shows them\n"
     "  web       a web page that is the reader itself\n"},
    {"info", "info BOOK\n", "Shows BOOK's configuration fields, its chapters and what its checks find.\n"},
};

constexpr const char* usage_notes =
    "A SOURCE ending in .qbook, or whose text begins with a directive (@title, @chapter,\n"
    "@#, ...), is quire's plain source; one ending in .md or .markdown Markdown; .html,\n"
    ".htm or .xhtml HTML (or a text that begins as a page does); .epub an EPUB (or any\n"
    "file that begins as one does); any other plain text. - is standard input. OUT - is\n"
    "standard output.\n"
    "A BOOK is an image, a DOS executable or a program that quire-bind made.\n";

// Needs the exact name. The result points into the constant table, so it stays valid throughout;
// null means no such command.
const CommandUsage* command_named(const std::string& name) {
  for (const CommandUsage& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

// One command's usage and help, or the usage of all.
std::string usage_of(const CommandUsage* command) {
  if (command) return std::string("Usage: quire-bind ") + command->synopsis + command->help;
  std::string out;
  // Later lines begin with seven blanks, the width of "Usage: ", so the synopses line up.
  for (const CommandUsage& c : commands) out += std::string(out.empty() ? "Usage: " : "       ") + "quire-bind " + c.synopsis;
  return out + usage_notes;
}

// One line, and where the usage is told in full.
int usage_fault(const std::string& message, const std::string& command = {}) {
  // An unknown or empty command has no help of its own, so the message then points to the general
  // --help.
  std::cerr << "quire-bind: " << message << " (see quire-bind " << (command_named(command) ? command + " " : "")
            << "--help)\n";
  return usage_error;
}

// Returns the exit status, so that a command can report and leave in one statement.
int fault(const std::string& message) {
  std::cerr << "quire-bind: " << message << "\n";
  return book_problem;
}

struct Arguments {
  std::string command;
  std::string input;
  // Unset means the option was not given, which is kept apart from an empty value. An option given
  // twice keeps its last value.
  std::optional<std::string> out, format, reader, as, from, chapter_regex, chapters, encoding, code_page;
  bool split = false;
  bool strict = false;
  bool help = false;
  std::string error;
};

// The options that take a value, and what the value is, for a message that it is missing.
struct ValueOption {
  const char* name;
  // The member of Arguments that takes the value, so one statement in parse_arguments can store
  // any of these options.
  std::optional<std::string> Arguments::*slot;
  const char* value;
};

// A row here is enough for an option to be parsed and to be recognised by is_option; its help text
// stands apart, in commands.
constexpr ValueOption value_options[] = {
    {"-o", &Arguments::out, "a file"},
    {"--format", &Arguments::format, "image, exe or program"},
    {"--reader", &Arguments::reader, "a quire program"},
    {"--as", &Arguments::as, "text, printout, html or web"},
    {"--from", &Arguments::from, "plain, markdown or text"},
    {"--chapter-regex", &Arguments::chapter_regex, "a pattern"},
    {"--chapters", &Arguments::chapters, "a heading level from 1 to 6"},
    {"--encoding", &Arguments::encoding, "utf-8, windows-1252 or latin-1"},
    {"--code-page", &Arguments::code_page, "auto, 437, 850, 852, 866 or 737"},
};

const ValueOption* value_option(const std::string& arg) {
  for (const ValueOption& o : value_options)
    if (arg == o.name) return &o;
  return nullptr;
}

// Must know each flag that parse_arguments handles, or that flag would be swallowed as the value
// of the option before it. "-o --split" is refused this way, while "-o -" passes, since - is a
// proper value.
bool is_option(const std::string& arg) {
  return value_option(arg) || arg == "--help" || arg == "-h" || arg == "--split" || arg == "--strict";
}

// Stops at the first fault and returns what was read so far with error set; the comma expressions
// set the message and then return the arguments. The command has to come first, and options and
// the one file may follow in either order.
Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  if (args.empty()) return a.error = "no command given", a;
  a.command = args[0];
  if (a.command.starts_with("-")) return a.error = "unknown option " + a.command, a;
  if (!command_named(a.command)) {
    a.error = "unknown command " + a.command + "; the commands are build, unpack, export and info";
    struct stat st;
    // A file name in the command's place suggests that "build" was left out, so the message shows
    // the command that would make a book of it.
    if (stat(a.command.c_str(), &st) == 0) a.error += " (to make a book of it: quire-bind build " + a.command + " -o OUT)";
    return a;
  }
  for (size_t k = 1; k < args.size(); ++k) {
    const std::string& arg = args[k];
    const ValueOption* option = value_option(arg);
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--split") {
      a.split = true;
    } else if (arg == "--strict") {
      a.strict = true;
    } else if (option) {
      // An option in the value's place means the value was left out.
      if (k + 1 == args.size() || is_option(args[k + 1]))
        return a.error = arg + " needs a value: " + option->value, a;
      // Steps over the value as well, so that the loop does not take it for the input file.
      a.*(option->slot) = args[++k];
    } else if (arg.starts_with("-") && arg != "-") {
      return a.error = "unknown option " + arg, a;
    } else if (a.input.empty()) {
      // An empty argument leaves input empty, and so counts as no file in the check after the
      // loop.
      a.input = arg;
    } else {
      return a.error = a.command + " takes one file; " + a.input + " and " + arg + " are two", a;
    }
  }
  // Help needs no file: "build --help" must get through without an error.
  if (a.input.empty() && !a.help)
    a.error = a.command + " needs a " + (a.command == "build" ? "source file" : "book file") + " (- for standard input)";
  return a;
}

void report(const std::string& input, const std::vector<quire::SourceProblem>& problems, const char* kind = "") {
  std::cerr << quire::problem_lines(input, problems, kind);
}

std::string shown_name(const std::string& input) { return input == "-" ? std::string("standard input") : input; }

// Rounded up, so that a size is never understated: 1,025 bytes are shown as 2 KiB.
std::string kib(size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KiB"; }

// Why OUT may not be written, or nothing, known before any work is done: never a folder,
// never over the source itself, and a book's binary bytes never to a terminal.
std::string refusal_of_out(const std::string& input, const std::string& out, bool binary) {
  struct stat st;
  // stat follows links, so a link to a folder is refused like the folder. A path where nothing
  // stands yet passes, and - is not looked up as a file name.
  if (out != "-" && stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return out + ": is a folder; nothing was written (give a file name)";
  if (quire::is_the_same_file(input, out))
    return out + ": is " + input + " itself; nothing was written (give another name)";
  // Only build sets binary; unpack and export may write to a terminal.
  if (binary && quire::names_a_terminal(out))
    return (out == "-" ? std::string("standard output") : out) +
           " is a terminal, and a book is binary; nothing was written (redirect it to a file or a pipe)";
  return {};
}

// Checks what the arguments alone can tell before the source is read, then lets document_book make
// the images, with check_volumes deciding whether their number is allowed. All volumes are turned
// into files in memory before the first is written, so an error in making one leaves OUT as it
// was.
int build(const Arguments& a) {
  if (!a.out) return usage_fault("build needs -o OUT", a.command);
  if (std::string refusal = refusal_of_out(a.input, *a.out, true); !refusal.empty()) return fault(refusal);
  std::string format = a.format.value_or("image");
  // Must come before the choice of file_kind, which takes anything other than exe and program for
  // an image.
  if (format != "image" && format != "exe" && format != "program")
    return usage_fault("--format is image, exe or program, not " + format, a.command);
  quire::BookFormat file_kind = format == "exe"       ? quire::BookFormat::exe
                                : format == "program" ? quire::BookFormat::program
                                                      : quire::BookFormat::image;
  const bool dos_names = file_kind == quire::BookFormat::exe;
  // quire-bind's own rules for a document larger than an image: volumes only with
  // --split, each named after OUT, and no more than a volume mark can count.
  bool usage = false;
  // A book in one volume goes to OUT itself. check_volumes replaces this list when there are more.
  quire::VolumeFiles targets{{*a.out}, {}};
  quire::DocumentPlan plan;
  plan.dos_program = format == "exe";
  // Returns why the volumes may not be made, or an empty string. It fills targets and usage by
  // reference for the code after document_book. The order of its tests matters: the limit on the
  // count comes before volume_files, so that files are not looked up for a set that is refused
  // anyway.
  plan.check_volumes = [&](const quire::BookWeight& whole, size_t volumes) -> std::string {
    // The size is given both ways: 100,000 bytes are also shown as 98 KiB.
    if (volumes > 1 && !a.split)
      return shown_name(a.input) + ": the book takes " + std::to_string(whole.bytes) + " bytes (" +
             kib(whole.bytes) + "); " + whole.limit + ": give --split to write it as " +
             std::to_string(volumes) + " volumes, or shorten it";
    // Volumes are named after OUT: never beside a device or standard output.
    if (volumes > 1 && !quire::names_a_file(*a.out)) {
      // Remembered for the switch below, because the returned text alone cannot tell a wrong
      // command line, status 2, from a book that is too large, status 1.
      usage = true;
      return "--split writes the files OUT-1, OUT-2, ...: -o must name a file, not " + *a.out;
    }
    if (volumes > quire::largest_volume_count)
      return shown_name(a.input) + ": the book takes " + std::to_string(volumes) + " volumes; at most " +
             std::to_string(quire::largest_volume_count) + " are made";
    if (volumes > 1) targets = quire::volume_files(*a.out, volumes, dos_names, a.input);
    // Still empty for a single volume, whose targets were not replaced.
    return targets.error;
  };
  const quire::DocumentChoices choices{a.from, a.chapters, a.chapter_regex, a.encoding, a.strict, a.code_page};
  // A long build says how far it has come on a terminal, wiped before anything is said.
  quire::ProgressLine progress(stderr, isatty(STDERR_FILENO) != 0);
  // The callback holds a reference to progress, which therefore has to outlive the document_book
  // call.
  plan.progress = [&progress](const std::string& step) { progress.say(step); };
  quire::DocumentBook book = quire::document_book(std::nullopt, choices, a.input, a.input, plan);
  progress.clear();
  // Only none goes on to writing. A wrong choice of options ends with the usage status, an unread
  // source or a bad text with a single message, and problems and layout with a list of what was
  // found in the source.
  switch (book.fault) {
    case quire::DocumentFault::none: break;
    case quire::DocumentFault::choice: return usage_fault(book.error, a.command);
    case quire::DocumentFault::unread:
    case quire::DocumentFault::text: return fault(book.error);
    case quire::DocumentFault::problems:
    case quire::DocumentFault::layout: report(a.input, book.problems); return book_problem;
    // The flag set in check_volumes picks the exit status here.
    case quire::DocumentFault::volumes: return usage ? usage_fault(book.error, a.command) : fault(book.error);
  }
  std::vector<quire::BookFile> files;
  for (const quire::Bytes& image : book.volumes) {
    files.push_back(quire::book_file(image, file_kind, a.reader.value_or(quire::reader_beside_this_program())));
    // Leaves before the writing loop, so no volume has been written yet.
    if (!files.back().error.empty()) return fault(files.back().error);
  }
  // Held back until the files are made, so that a build that fails on the way shows its error
  // alone.
  report(a.input, book.warnings, "warning: ");
  for (size_t v = 0; v < files.size(); ++v) {
    // names and files run in step: names[0] is OUT for a single volume, or volume 1 of the set.
    // Only the program format is marked executable; an exe is meant for DOS.
    std::string error = quire::write_output(targets.names[v], files[v].value, file_kind == quire::BookFormat::program);
    if (!error.empty()) return fault(error);
  }
  if (files.size() > 1)
    std::cerr << "quire-bind: the book is written as " << files.size() << " volumes, " << targets.names.front()
              << " to " << targets.names.back() << "\n";
  // A book that now fits leaves every volume of an earlier split behind.
  if (a.split)
    if (std::string stale = quire::stale_volumes_warning(*a.out, files.size() > 1 ? files.size() : 0, dos_names);
        !stale.empty())
      std::cerr << "quire-bind: warning: " << stale << "\n";
  // Warnings, whether about the source or about volumes left behind, do not change the status.
  return 0;
}

// A book file's image; a file the reader would refuse is no book here either.
std::optional<quire::BookImage> read_book(const std::string& path) {
  // Works in three stages: read the file, find the image in it, check the image. Each failure is
  // reported here, so a caller that gets nothing back only has to return book_problem.
  quire::BookFileBytes file = quire::read_book_file(path);
  if (!file.error.empty()) {
    // A file that cannot be read says why; one read and refused is no book.
    struct stat st;
    // When the path exists and may be read, the trouble lies in its contents, so the message says
    // that it is no book. Otherwise the error stands alone, as for a missing file.
    fault((stat(path.c_str(), &st) == 0 && access(path.c_str(), R_OK) == 0 ? "not a quire book: " : "") + file.error);
    return std::nullopt;
  }
  // A bare image is taken as it is; in any other file, such as a DOS executable, the image has to
  // be searched for.
  quire::ImageSpan found = file.is_image ? quire::ImageSpan{file.bytes, {}} : quire::find_image(file.bytes);
  if (!found.error.empty()) {
    fault("not a quire book: " + path + ": " + found.error);
    return std::nullopt;
  }
  // Copied into a vector of its own, because the file's bytes go away when this function returns.
  quire::BookImage image(std::vector<uint8_t>(found.image.begin(), found.image.end()));
  // unpack, export_book and info all get their image from here, so none of them works on one that
  // failed this check.
  std::string problem = quire::check_image(image);
  if (!problem.empty()) {
    fault("not a quire book: " + path + ": " + problem);
    return std::nullopt;
  }
  return image;
}

int write_output(const std::optional<std::string>& out, const std::string& text) {
  // The qualified name picks the library's function rather than this one. Without OUT the text
  // goes to standard output, and the false keeps a new file from being made executable.
  std::string error = quire::write_output(out.value_or("-"),
                                          std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false);
  return error.empty() ? 0 : fault(error);
}

int unpack(const Arguments& a) {
  // Unlike export, unpack does not fall back to standard output: it has to be asked for with "-o
  // -".
  if (!a.out) return usage_fault("unpack needs -o SOURCE", a.command);
  // Comes before the book is read, so a wrong OUT is reported at once.
  if (std::string refusal = refusal_of_out(a.input, *a.out, false); !refusal.empty()) return fault(refusal);
  std::optional<quire::BookImage> image = read_book(a.input);
  if (!image) return book_problem;
  quire::UnpackedBook source = quire::unpack_book(*image);
  // The whole source is made before OUT is touched, so a book that cannot be unpacked leaves an
  // existing file alone.
  if (!source.error.empty()) return fault(a.input + ": " + source.error);
  return write_output(a.out, source.source);
}

// Exports are written as they are made: a book's printout may be far larger than memory.
int export_book(const Arguments& a) {
  // Settles the four kinds before any file is opened; the last line of produce relies on it,
  // taking whatever is not web, printout or html for text.
  if (!a.as || (*a.as != "text" && *a.as != "printout" && *a.as != "html" && *a.as != "web"))
    return usage_fault("export needs --as text, printout, html or web", a.command);
  // Without -o the output goes to standard output, and there is no path to check.
  if (a.out)
    if (std::string refusal = refusal_of_out(a.input, *a.out, false); !refusal.empty()) return fault(refusal);
  std::optional<quire::BookImage> image = read_book(a.input);
  if (!image) return book_problem;
  // Borrows the arguments and the image, which both live until the write_output call below has
  // returned. Each exporter hands its pieces to write and answers false when it stopped short.
  auto produce = [&](const quire::ByteWriter& write) {
    if (*a.as == "web") return quire::write_book_web(*image, write);
    if (*a.as == "printout") return quire::write_book_printout(*image, write);
    return *a.as == "html" ? quire::write_book_html(*image, write) : quire::write_book_text(*image, write);
  };
  std::string error = quire::write_output(a.out.value_or("-"), produce, false);
  return error.empty() ? 0 : fault(error);
}

int info(const Arguments& a) {
  std::optional<quire::BookImage> image = read_book(a.input);
  if (!image) return book_problem;
  quire::BookInfo described = quire::book_info(*image);
  std::cout << described.text;
  // The description is printed in either case; the status lets a script tell a well-made book from
  // one whose checks found something.
  return described.well_made ? 0 : book_problem;
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out the program's own name, so that args[0] is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  // Handled before parsing, which expects a command first and would call a leading --help an
  // unknown option.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage_of(nullptr);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    // The pieces are joined at compile time, so QUIRE_VERSION_TEXT has to be a string literal.
    std::cout << "quire-bind " QUIRE_VERSION_TEXT "\n";
    return 0;
  }
  Arguments a = parse_arguments(args);
  // Tested before the error, so help wins over a fault that comes after it: "build --help --bogus"
  // prints build's help. With --bogus first, parsing stops before it sees --help, and the fault is
  // reported.
  if (a.help && command_named(a.command)) {
    std::cout << usage_of(command_named(a.command));
    return 0;
  }
  if (!a.error.empty()) return usage_fault(a.error, a.command);
  if (a.command == "build") return build(a);
  if (a.command == "unpack") return unpack(a);
  if (a.command == "export") return export_book(a);
  // parse_arguments lets through only names in commands, so info is what remains. A command added
  // to the table needs a branch above, or it would run info.
  return info(a);
}
