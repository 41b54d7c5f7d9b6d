/*
 * Turns a plain text source into a BookSource in two passes over its lines. The first takes only
 * @code_page, because chapter subjects and text are turned into bytes of book.page as they are
 * met; the second hands directives to directive(), and the other lines, once encoded, go to the
 * last chapter begun. What is wrong is recorded in book.problems with its line number and reading
 * goes on, so one run can report several problems.
 */
#include "bind/documents/plain_source.h"

#include <cstdio>

#include "bind/images/field_values.h"
#include "bind/documents/source_input.h"
#include "bind/documents/source_lines.h"
#include "bind/documents/stored_line.h"
#include "host/utf8.h"
#include "screen/code_page.h"

namespace quire {

namespace {

constexpr unsigned tab_stop = 8;

// Tabs become blanks up to the next multiple of 8 columns, as an editor shows them.
std::u32string expand_tabs(std::string_view text, bool& malformed) {
  // out holds one entry per character, so its size is the column reached: after "ab" a tab adds 8
  // - 2 = 6 blanks, and at column 8 a full 8. An escape counts as it is typed, so a tab after
  // #[41] adds 3.
  std::u32string out;
  for (size_t k = 0; k < text.size();) {
    char32_t c = next_utf8(text, k);
    if (c == bad_utf8) malformed = true;
    if (c == U'\t') out.append(tab_stop - out.size() % tab_stop, U' ');
    else out.push_back(c);
  }
  return out;
}

// The bytes of a #[..] escape, from just past the [ to just past the ].
bool read_escape(const std::u32string& s, size_t& k, Bytes& bytes, std::string& error) {
  // Without a ] k stays just past the [, and the caller reads the rest of the line as ordinary
  // text; once one is found k moves beyond it, even when the bytes are then refused.
  size_t close = s.find(U']', k);
  if (close == std::u32string::npos) {
    error = "#[ without its closing ]";
    return false;
  }
  std::string hex;
  for (size_t j = k; j < close; ++j) hex += s[j] < 0x80 ? static_cast<char>(s[j]) : '?';
  k = close + 1;
  Parsed parsed = parse_hex_bytes(hex);
  if (!parsed.error.empty()) {
    error = "#[" + hex + "]: " + parsed.error;
    return false;
  }
  for (uint8_t b : parsed.value)
    if (b == 0) {
      error = "#[" + hex + "]: a stored line cannot hold a NUL";
      return false;
    }
  bytes = std::move(parsed.value);
  return true;
}


// "@same C" or "@same C FIRST COUNT": the chapter reads chapter C's lines (from 1), all
// of them or COUNT from its line FIRST. A chapter that shares another's is followed to
// the one that stores them.
void same_lines(BookSource& book, std::string_view value, int number) {
  // Records why the directive is refused; here.shares is set only at the very end, so a refused
  // @same leaves the chapter as it was.
  auto problem = [&](const std::string& why) { book.problems.push_back({number, "@same " + std::string(value) + ": " + why}); };
  if (book.chapters.empty()) return problem("no @chapter before it");
  SourceChapter& here = book.chapters.back();
  if (here.shares)
    return problem("the chapter reads chapter " + std::to_string(here.shares->chapter + 1) +
                   "'s lines already (an @same before this one)");
  if (!here.lines.empty()) return problem("the chapter has lines already");
  std::vector<size_t> numbers;
  for (size_t at = 0; at < value.size();) {
    size_t end = std::min(value.find(' ', at), value.size());
    std::string_view word = value.substr(at, end - at);
    size_t n = 0;
    // Two blanks in a row give an empty word, which is refused. Nine digits at most keep a number
    // below 2^32 and the sum of two from overflowing below.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string_view::npos)
      return problem("takes a chapter number, and a first line and a count");
    for (char d : word) n = n * 10 + static_cast<size_t>(d - '0');
    numbers.push_back(n);
    at = end + 1;
  }
  if (numbers.size() != 1 && numbers.size() != 3) return problem("takes a chapter number, and a first line and a count");
  const size_t chapter = numbers[0];
  if (chapter < 1 || chapter >= book.chapters.size()) return problem("names no chapter before this one");
  const SourceChapter& origin = book.chapters[chapter - 1];
  SharedLines shares = origin.shares ? *origin.shares
                                     : SharedLines{static_cast<uint32_t>(chapter - 1), 0,
                                                   static_cast<uint32_t>(origin.lines.size())};
  if (numbers.size() == 3) {
    if (numbers[1] < 1) return problem("lines are counted from 1, not 0");
    if (numbers[1] - 1 + numbers[2] > shares.count)
      return problem("chapter " + std::to_string(chapter) + " has " + std::to_string(shares.count) +
                     (shares.count == 1 ? " line" : " lines"));
    // Both fit: they are within the count checked above.
    shares.first += static_cast<uint32_t>(numbers[1] - 1);
    shares.count = static_cast<uint32_t>(numbers[2]);
  }
  here.shares = shares;
}

void directive(BookSource& book, std::string_view line, int number) {
  const auto [name, value] = read_directive(line);
  if (name.starts_with("#")) return;  // a comment
  if (name == "unpacked") {
    if (!value.empty()) book.problems.push_back({number, "@unpacked takes no value"});
    book.unpacked = true;
  } else if (name == "same") {
    same_lines(book, value, number);
  } else if (name == "code_page") {
    // read before the rest, by read_code_page
  } else if (name == "chapter") {
    Parsed subject = to_code_page(value, book.page);
    if (!subject.error.empty()) book.problems.push_back({number, subject.error});
    // Begun even when the subject has a problem, so the lines after it still have a chapter to go
    // to.
    book.chapters.push_back({subject.value, number, {}, {}});
  } else {
    add_setting(book, name, value, number);
  }
}

}  // namespace

// The line must not be empty: its first character, the @, is dropped unseen. Both parts are views
// into it, and "@title  A" with two blanks gives the value " A".
Directive read_directive(std::string_view line) {
  size_t space = line.find(' ');
  std::string_view name = line.substr(1, space == line.npos ? line.npos : space - 1);
  std::string_view value = space == line.npos ? std::string_view{} : line.substr(space + 1);
  return {name, value};
}

Bytes encode_source_line(std::string_view text, int line, BookSource& book) {
  bool malformed = false;
  std::u32string s = expand_tabs(text, malformed);
  if (malformed) book.problems.push_back({line, "the line is not valid UTF-8"});
  LineWriter out;
  auto byte_of = [&](char32_t c) -> uint8_t {
    std::optional<uint8_t> b = code_page_byte(book.page, c);
    // A character whose byte is 0 counts as not storable, as a stored line cannot hold a NUL. A
    // malformed byte is not reported here, for the line has been reported once already.
    if (b && *b != 0) return *b;
    if (c != bad_utf8)
      book.problems.push_back({line, "the character " + unicode_name(c) + " cannot be stored in code page " +
                                         std::to_string(code_page_number(book.page))});
    return '?';
  };
  for (size_t k = 0; k < s.size();) {
    char32_t c = s[k++];
    if (c == U' ') {
      out.blanks(1);
    } else if (c == U'#' && k < s.size() && s[k] == U'[') {
      ++k;
      Bytes bytes;
      std::string error;
      if (read_escape(s, k, bytes, error)) out.raw(bytes);
      else book.problems.push_back({line, error});
    } else if (c == U'#') {
      // A code and the character after it stay together: a blank behind # is shown,
      // not part of a run.
      Bytes code{'#'};
      // The character taken here is not looked at again, so ##[41] stores ## and then the plain
      // text [41]. A # that ends the line is stored alone.
      if (k < s.size()) code.push_back(s[k] == U' ' ? uint8_t{' '} : byte_of(s[k]));
      if (k < s.size()) ++k;
      out.raw(code);
    } else {
      out.character(byte_of(c));
    }
  }
  return out.finish();
}

// The page a source names with @code_page, wherever the directive stands: the text
// before it is in that page too.
static void read_code_page(BookSource& book, std::string_view source) {
  int number = 0;
  for (size_t start = 0; start < source.size();) {
    std::string_view line = next_source_line(source, start);
    ++number;
    if (!line.starts_with("@code_page")) continue;
    const auto [name, value] = read_directive(line);
    if (name == "code_page") add_setting(book, name, value, number);
  }
}

BookSource parse_plain_source(std::string_view source) {
  source = without_byte_order_mark(source);
  BookSource book;
  read_code_page(book, source);
  int number = 0;
  for (size_t start = 0; start < source.size();) {
    std::string_view line = next_source_line(source, start);
    ++number;
    if (line.starts_with("@@")) {
      // Dropping one @ leaves the text: @@home is stored as @home.
      line.remove_prefix(1);
    } else if (line.starts_with("@")) {
      directive(book, line, number);
      continue;
    }
    if (book.chapters.empty()) {
      if (!line.empty()) book.problems.push_back({number, "text before the first @chapter"});
      continue;
    }
    SourceChapter& chapter = book.chapters.back();
    if (chapter.shares) {
      if (!line.empty()) book.problems.push_back({number, "a chapter that shares another's lines (@same) has none of its own"});
      continue;
    }
    chapter.lines.add(encode_source_line(line, number, book), number);
  }
  return book;
}

}  // namespace quire
