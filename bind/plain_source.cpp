/*
 * Reads plain book source line by line into a head and chapters, turning UTF-8 into code page 437.
 * Titles and subjects keep their blanks as single bytes, while chapter lines have tabs expanded
 * and blanks packed into runs. Either encoder stops at the first character it cannot store and
 * returns the bytes so far with an error. The parser records that under the line's number and goes
 * on, so one pass gathers the problems of many lines.
 */
#include "bind/plain_source.h"

#include <charconv>

#include "screen/cp437.h"

namespace quire {

namespace {

constexpr uint8_t run_lead = 0xE0;
constexpr unsigned tab_stop = 8;
// The longest run one two-byte form holds.
constexpr unsigned max_run = 0xFF - 0x30;

// Decodes one UTF-8 character at `k`; returns 0xFFFFFFFF on a malformed sequence.
char32_t next_utf8(std::string_view s, size_t& k) {
  // At least one byte is consumed even when the sequence is malformed, so the callers' loops come
  // to an end.
  auto b = static_cast<unsigned char>(s[k++]);
  if (b < 0x80) return b;
  // A continuation byte (0x80 to 0xBF) in the lead's place gives -1 and is refused below.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || k + extra > s.size()) return 0xFFFFFFFF;
  // The mask keeps the lead's payload bits. For 0xC3 0xA9 it is 0x1F, leaving 3, and the loop
  // makes 3 << 6 | 0x29 = 0xE9.
  char32_t c = b & (0x3F >> extra);
  for (int n = 0; n < extra; ++n) {
    auto cb = static_cast<unsigned char>(s[k++]);
    if ((cb & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = c << 6 | (cb & 0x3F);
  }
  return c;
}

// Five blanks become 0xE5, ten become 0xE0 0x3A, and 210 become 0xE0 0xFF and 0xE3. put_blanks()
// writes the same forms, and unpacking compares stored runs with those, so the two must stay
// alike.
void put_run(Bytes& out, unsigned blanks) {
  while (blanks > 0) {
    unsigned n = blanks > max_run ? max_run : blanks;
    if (n <= 2) out.insert(out.end(), n, ' ');
    else if (n <= 7) out.push_back(static_cast<uint8_t>(run_lead + n));
    else {
      out.push_back(run_lead);
      out.push_back(static_cast<uint8_t>(0x30 + n));
    }
    blanks -= n;
  }
}

}  // namespace

EncodedLine encode_plain_text(std::string_view utf8) {
  EncodedLine text;
  for (size_t k = 0; k < utf8.size();) {
    char32_t c = next_utf8(utf8, k);
    std::optional<uint8_t> b = c == 0xFFFFFFFF ? std::nullopt : cp437_from_unicode(c);
    // A zero byte is refused too, since NUL ends a stored text.
    if (!b || *b == 0) {
      text.error = "a character that cannot be stored in code page 437";
      return text;
    }
    text.bytes.push_back(*b);
  }
  return text;
}

EncodedLine encode_text_line(std::string_view utf8) {
  EncodedLine line;
  unsigned column = 0;
  unsigned blanks = 0;
  for (size_t k = 0; k < utf8.size();) {
    char32_t c = next_utf8(utf8, k);
    if (c == U'\t') {
      // The tab goes to the next multiple of 8: at column 3 it adds 5 blanks. They only join the
      // pending count, so tabs and spaces side by side make one run.
      unsigned to = (column / tab_stop + 1) * tab_stop;
      blanks += to - column;
      column = to;
      continue;
    }
    if (c == U' ') {
      ++blanks;
      ++column;
      continue;
    }
    std::optional<uint8_t> b = cp437_from_unicode(c);
    if (c == 0xFFFFFFFF || !b || *b == 0) {
      line.error = "a character that cannot be stored in code page 437";
      return line;
    }
    // Pending blanks have to go out before the character that ends them.
    put_run(line.bytes, blanks);
    blanks = 0;
    // A byte that the line encoding reads as a space run is shown through #.
    if (*b >= run_lead && *b <= run_lead + 8) line.bytes.push_back('#');
    line.bytes.push_back(*b);
    ++column;
  }
  // Blanks at the end of the line are stored as well.
  put_run(line.bytes, blanks);
  return line;
}

ParsedBook parse_plain_source(std::string_view source) {
  ParsedBook book{default_image_head(), {}, {}};
  int number = 0;
  for (size_t start = 0; start < source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    // Lines may end in CR LF; the CR is no part of the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto problem = [&](std::string message) { book.problems.push_back({number, std::move(message)}); };

    // A doubled @ stands for text that begins with @: "@@home" goes on as "@home".
    if (line.starts_with("@@")) line.remove_prefix(1);
    else if (line.starts_with("@")) {
      size_t space = line.find(' ');
      // The name starts at 1, hence space - 1: in "@title My Book" the space is at 6 and the name
      // has 5 characters. Only that one space is dropped; further ones belong to the value.
      std::string_view name = line.substr(1, space == line.npos ? line.npos : space - 1);
      std::string_view value = space == line.npos ? std::string_view{} : line.substr(space + 1);
      if (name == "chapter") {
        EncodedLine subject = encode_plain_text(value);
        if (!subject.error.empty()) problem(subject.error);
        // Added even when the subject had an error, so the lines that follow still have a chapter
        // to go to.
        book.chapters.push_back({subject.bytes, {}});
      } else if (name == "title") {
        EncodedLine title = encode_plain_text(value);
        if (!title.error.empty()) problem(title.error);
        set_title(book.head, title.bytes);
      } else if (auto field = find_field(name)) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // A value that is no number leaves the field at its default.
        if (ec != std::errc()) problem("the value of " + std::string(name) + " is not a number");
        else if (field_info(*field).kind == FieldKind::word) book.head.set_word(*field, static_cast<uint16_t>(v));
        else book.head.set_byte(*field, static_cast<uint8_t>(v));
      } else {
        problem("unknown directive @" + std::string(name));
      }
      continue;
    }
    if (book.chapters.empty()) {
      // Empty lines may stand before the first chapter.
      if (!line.empty()) problem("text before the first @chapter");
      continue;
    }
    EncodedLine encoded = encode_text_line(line);
    if (!encoded.error.empty()) problem(encoded.error);
    book.chapters.back().lines.push_back(std::move(encoded.bytes));
  }
  return book;
}

}  // namespace quire
