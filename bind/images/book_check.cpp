/*
 * Gathers every breach of a well-made book's rules as a list of messages and stops at none of
 * them. Both overloads of check_chapters hand over to check_each, which looks at the configuration
 * block's texts once and then at each chapter's subject, line count and stored lines. The head
 * supplies the limits, text_width and display_flags, so it must carry its final settings before
 * the check.
 */
#include "bind/images/book_check.h"

#include "bind/documents/book_source.h"
#include "bind/images/field_values.h"
#include "host/byte_words.h"
#include "screen/stored_text.h"

namespace quire {

namespace {

constexpr uint8_t no_numbers = 0x02;

// A text field needs a zero byte somewhere inside its fixed width, wherever that byte stands; the
// banner is exempt.
void check_texts(const ProgramImage& head, std::vector<BookProblem>& out) {
  for (const FieldInfo& f : config_fields) {
    if (f.kind != FieldKind::text || f.id == Field::banner) continue;
    std::span<const uint8_t> stored = head.field_bytes(f.id);
    bool ended = false;
    for (uint8_t b : stored) ended = ended || b == 0;
    if (!ended) out.push_back({-1, -1, std::string(f.name) + " has no NUL inside its " + std::to_string(f.width) + " bytes"});
  }
}

// Whether the line is printable ASCII and blanks alone, most of a document's lines: a
// cell a byte, no code in it. Eight bytes are asked at a time.
bool plain_ascii(std::span<const uint8_t> line) {
  using namespace byte_words;
  size_t k = 0;
  for (; k + 8 <= line.size(); k += 8) {
    const uint64_t w = load(line.data() + k);
    if (any_high(w) || any_below(w, ' ') || any_equal(w, encoding::markup_escape) ||
        any_equal(w, encoding::attribute_escape) || any_equal(w, 0x7F))
      return false;
  }
  // The tail that fills no whole word gets the same tests byte by byte: a line of 20 bytes takes
  // two words above and four bytes here.
  for (; k < line.size(); ++k)
    if (line[k] < ' ' || line[k] >= 0x7F || line[k] == encoding::markup_escape || line[k] == encoding::attribute_escape)
      return false;
  return true;
}

void check_line(const ProgramImage& head, std::span<const uint8_t> line, int chapter, int number,
                std::vector<BookProblem>& out) {
  const unsigned width = head.word(Field::text_width);
  // A plain line of 40 bytes is 40 cells with no code left open, so only other lines need the
  // slower measure_stored.
  const StoredExtent extent = plain_ascii(line)
                                  ? StoredExtent{static_cast<unsigned>(line.size()), false, line.size() + 1}
                                  : measure_stored(Text{line}, Encoding::text_line);
  // The width itself is already too much: with a text_width of 80, 79 cells pass and 80 are
  // reported.
  if (extent.cells >= width)
    out.push_back({chapter, number,
                   "the line fills " + std::to_string(extent.cells) + " cells; a line must stay below " +
                       std::to_string(width) + " (text_width)"});
  if (extent.open_code)
    out.push_back({chapter, number, "the line ends in a # or a 0xE0 that would take its end as the code's second byte"});
}

}  // namespace

unsigned longest_subject(const ProgramImage& head) { return head.byte(Field::display_flags) & no_numbers ? 73 : 69; }

namespace {

template <typename Chapter>
std::vector<BookProblem> check_each(const ProgramImage& head, std::span<const Chapter> chapters, bool as_stored) {
  std::vector<BookProblem> out;
  if (!as_stored) check_texts(head, out);
  if (chapters.empty()) out.push_back({-1, -1, "the book has no chapters"});
  const unsigned longest = longest_subject(head);
  for (size_t c = 0; c < chapters.size(); ++c) {
    const int chapter = static_cast<int>(c);
    if (!as_stored && chapters[c].subject.size() > longest)
      out.push_back({chapter, -1,
                     "the subject has " + std::to_string(chapters[c].subject.size()) + " characters; at most " +
                         std::to_string(longest) + " fit its row" +
                         (longest == 69 ? " beside the chapter numbers" : "")});
    // A chapter that shares lines is counted by the lines it reads, since its own list may be
    // empty.
    const size_t lines = chapters[c].shares ? chapters[c].shares->count : chapters[c].lines.size();
    if (lines == 0) out.push_back({chapter, -1, "the chapter has no lines"});
    if (lines > 0xFFFF) out.push_back({chapter, -1, "the chapter has more than 65535 lines"});
    if (as_stored) continue;
    int l = 0;
    // Only lines held by the chapter itself are walked, so a problem in a line shared from another
    // chapter is reported under the chapter that stores it.
    for (std::span<const uint8_t> line : chapters[c].lines) check_line(head, line, chapter, l++, out);
  }
  return out;
}

}  // namespace

std::vector<BookProblem> check_chapters(const ProgramImage& head, std::span<const BookChapter> chapters,
                                        bool as_stored) {
  return check_each(head, chapters, as_stored);
}

std::vector<BookProblem> check_chapters(const ProgramImage& head, std::span<const SourceChapter> chapters,
                                        bool as_stored) {
  return check_each(head, chapters, as_stored);
}

}  // namespace quire
