#include "bind/documents/text_source.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "bind/documents/chapter_outline.h"
#include "bind/documents/cp437_fallback.h"
#include "bind/documents/reading_progress.h"
#include "bind/documents/source_characters.h"
#include "bind/documents/source_input.h"
#include "bind/documents/read_text_release.h"
#include "bind/documents/source_lines.h"
#include "bind/documents/stored_line.h"
#include "bind/documents/text_headings.h"
#include "bind/documents/word_breaks.h"
#include "host/byte_words.h"
#include "host/utf8.h"

namespace quire {

namespace {

constexpr unsigned tab_stop = 8;
// Read text is given back in pieces of this size at least.
constexpr size_t give_back_bytes = size_t{1} << 20;

using Cells = std::string;  // bytes of the book's code page, one a cell

bool blank(std::string_view cells) { return cells.find_first_not_of(' ') == std::string_view::npos; }

class TextBook {
 public:
  explicit TextBook(const TextLayout& layout) : layout_(layout) {}

  BookSource read(std::string_view text) {
    text = without_byte_order_mark(text);
    // Cells take about a byte for each byte of the text, or fewer.
    lines_.reserve(text.size() + text.size() / 16);
    int number = 0;
    std::optional<ReadingStep> step(std::in_place, 0, 55);
    size_t kept = 0;  // the text before this is given back, when the caller allows
    for (size_t start = 0; start < text.size();) {
      if ((number & 0xFFF) == 0) reading_advanced(start, text.size());
      if (layout_.give_back_read && start - kept >= give_back_bytes) {
        if (layout_.counted) layout_.counted->wait_past(text.data() + start);
        give_back_read_text(text.substr(kept, start - kept));
        kept = start;
      }
      std::string_view line = next_source_line(text, start);
      ++number;
      // A form feed ends a page: what follows it begins the next chapter.
      for (size_t piece = 0;;) {
        size_t feed = line.find('\f', piece);
        std::string_view part = line.substr(piece, feed == std::string_view::npos ? feed : feed - piece);
        if (piece > 0) {
          paged_ = true;
          begin_chapter(number);
        }
        if (!part.empty() || feed == std::string_view::npos) add_line(part, number);
        if (feed == std::string_view::npos) break;
        piece = feed + 1;
      }
    }
    step.emplace(55, 100);
    finish();
    say_character_forms(book_.problems, book_.warnings, refused_, replaced_, layout_.name, layout_.page);
    return std::move(book_);
  }

 private:
  // A chapter is the lines from `first` to `end` of the text's: cutting a text into
  // chapters moves no line.
  struct Chapter {
    int line;
    size_t first, end;
    std::optional<unsigned> depth;  // of the heading it begins with, in the text's outline
  };

  void begin_chapter(int number) { chapters_.push_back({number, lines_.size(), lines_.size(), std::nullopt}); }

  // Line `k`, the last read, is line `number` of the source.
  void note_number(size_t k, int number) {
    const long by = number - static_cast<long>(k + 1);
    if (shifts_.empty() ? by != 0 : by != shifts_.back().by) shifts_.push_back({k, static_cast<int>(by)});
  }
  int number_of(size_t k) const {
    const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), k,
                                        [](size_t line, const NumberShift& s) { return line < s.from; });
    return static_cast<int>(k + 1) + (after == shifts_.begin() ? 0 : std::prev(after)->by);
  }

  void add_line(std::string_view text, int number) {
    if (layout_.chapter_start && layout_.chapter_start->found_in(text))
      begin_chapter(number);
    if (chapters_.empty()) begin_chapter(number);
    cells_of(text, number, cells_);
    lines_.add(cells_);
    if (std::optional<unsigned> division = cjk_division(text)) divisions_.push_back({lines_.size() - 1, *division});
    note_number(lines_.size() - 1, number);
    chapters_.back().end = lines_.size();
  }

  // Where the run of printable ASCII and tabs from `at` ends: eight bytes at a time while
  // they are printable ASCII alone, most of a text.
  static size_t printable_end(std::string_view text, size_t at) {
    using namespace byte_words;
    const auto printable = [](unsigned char b) { return (b >= 0x20 && b < 0x7F) || b == '\t'; };
    for (;;) {
      for (uint64_t w; at + 8 <= text.size(); at += 8) {
        w = load(text.data() + at);
        if (any_high(w) || any_below(w, 0x20) || any_equal(w, 0x7F)) break;
      }
      const size_t stop = std::min(text.size(), at + 8);
      while (at < stop && printable(static_cast<unsigned char>(text[at]))) ++at;
      if (at < stop || at == text.size()) return at;
    }
  }

  // Printable ASCII that no mark composes with is its own cell; the stretches between
  // are read as characters, their columns counted on from where each begins.
  void cells_of(std::string_view text, int number, Cells& out) {
    out.clear();
    const auto printable = [&text](size_t at) {
      const auto b = static_cast<unsigned char>(text[at]);
      return (b >= 0x20 && b < 0x7F) || b == '\t';
    };
    const auto plain = [&](size_t at) { return printable(at) && ascii_stands_alone(text, at); };
    size_t column = 1;  // of text[at]
    for (size_t at = 0; at < text.size();) {
      // A run of printable ASCII stands alone but for its last byte, which a mark after
      // it may compose with: it is taken whole, a tab at a time.
      size_t run = printable_end(text, at);
      if (run > at && run < text.size() && static_cast<unsigned char>(text[run]) >= 0x80) --run;
      column += run - at;
      while (at < run) {
        const size_t tab = std::min(text.find('\t', at), run);
        out.append(text.data() + at, tab - at);
        if (tab < run) out.append(tab_stop - out.size() % tab_stop, ' ');
        at = tab < run ? tab + 1 : run;
      }
      size_t end = at;
      while (end < text.size() && !plain(end)) ++end;
      if (end == at) continue;
      const std::string_view stretch = text.substr(at, end - at);
      ShownText shown(stretch);
      for (ShownCharacter ch; shown.next(ch);) {
        const char32_t c = ch.c;
        if (c == U'\t') {
          out.append(tab_stop - out.size() % tab_stop, ' ');
          continue;
        }
        ShownForm form = shown_form(c, layout_.page);
        if (form_is_a_guess(form)) {
          const int place = static_cast<int>(column - 1 + ch.column);
          if (layout_.strict) refused_.add(book_.problems, {number, strict_refusal(c, layout_.page), place});
          else replaced_.add({number, place}, form.match);
        }
        out += form.bytes;
      }
      column += utf8_length(stretch);
      at = end;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }

  // Rows of at most the width, broken at the last blank that fits; the rows after the
  // first keep the line's indentation, unless it leaves too little room. The rest of the
  // line is a cursor into it behind that indentation, so a row costs its width alone.
  // Each row is given to `row` as its blanks in front and its cells, without a copy.
  template <typename Row>
  void fold(std::string_view line, Row&& row) const {
    const size_t width = layout_.width;
    if (line.size() <= width) return row(0, std::string_view(line));
    size_t indent = line.find_first_not_of(' ');
    if (indent > width / 2) indent = 0;
    // The rest: `pad` blanks, then the line from `at`, its first cell not blank but on
    // the first row.
    size_t pad = 0, at = 0;
    size_t lead = line.find_first_not_of(' ');  // the rest's first cell that is not blank
    while (pad + line.size() - at > width) {
      // The last blank at or before the width, found in the line where the rest has it
      // there; one in the padding is before the lead, as one in the lead is.
      size_t cut = Cells::npos;
      const size_t last = at + (width - pad);
      for (size_t k = last + 1; k-- > at;)
        if (line[k] == ' ') {
          cut = pad + (k - at);
          break;
        }
      if (cut == Cells::npos || cut < lead) cut = break_in_word(line, at, pad, lead);  // a word longer than a row
      row(pad, std::string_view(line).substr(at, cut - pad));
      const size_t next = line.find_first_not_of(' ', at + (cut - pad));
      pad = indent;
      at = next == Cells::npos ? line.size() : next;
      lead = pad;
    }
    if (at < line.size()) row(pad, std::string_view(line).substr(at));
  }

  // Where a row of the rest (`pad` blanks, then the line from `at`) breaks a word that
  // fills it: after the last character a word may break after, else at the width.
  size_t break_in_word(std::string_view line, size_t at, size_t pad, size_t lead) const {
    const size_t width = layout_.width;
    for (size_t cut = width; cut >= lead + 2; --cut)
      if (breaks_after(static_cast<uint8_t>(line[at + cut - 1 - pad]))) return cut;
    return width;
  }

  // Whether eight cells are stored as they stand, as the loop in stored() would take
  // them one by one: ASCII but # and ~, no two blanks together, the last not blank.
  static bool as_is_word(uint64_t w) {
    using namespace byte_words;
    if (any_high(w) || any_equal(w, encoding::markup_escape) || any_equal(w, encoding::attribute_escape)) return false;
    const uint64_t blanks = equal_mask(w, ' ');
    return (blanks & (blanks >> 8)) == 0 && (blanks >> 63) == 0;
  }

  // A row as stored into `out`, as a LineWriter writes it: blanks as runs (none at the
  // end), # and ~ behind #, a byte the encoding reads as a run behind # too. The cells
  // between are copied as they stand.
  static void stored(Bytes& out, size_t pad, std::string_view cells) {
    static constexpr std::array<bool, 256> as_is = [] {
      std::array<bool, 256> plain{};
      for (unsigned b = 0; b < 256; ++b)
        plain[b] = b != ' ' && b != '#' && b != '~' && !encoding::is_run_byte(static_cast<uint8_t>(b));
      return plain;
    }();
    out.clear();
    size_t blanks = pad;
    const auto* b = reinterpret_cast<const uint8_t*>(cells.data());
    const auto* end = b + cells.size();
    for (;;) {
      while (b < end && *b == ' ') ++blanks, ++b;
      if (b == end) break;  // blanks at the end are dropped
      if (blanks > 0) put_blanks(out, static_cast<unsigned>(blanks)), blanks = 0;
      // A stretch stored as it stands: cells as they are, and blanks between them in
      // ones and twos, which are stored as themselves.
      const uint8_t* run = b;
      while (b < end) {
        if (end - b >= 8 && as_is_word(byte_words::load(b))) b += 8;
        else if (as_is[*b]) ++b;
        else if (*b == ' ' && end - b > 1 && as_is[b[1]]) b += 2;
        else if (*b == ' ' && end - b > 2 && b[1] == ' ' && as_is[b[2]]) b += 3;
        else break;
      }
      out.insert(out.end(), run, b);
      if (b < end && *b != ' ') {
        out.push_back(encoding::markup_escape);
        out.push_back(*b++);
      }
    }
  }

  Bytes subject(std::string_view line) const {
    Cells s;
    for (char ch : line)
      if (ch != ' ' || (!s.empty() && s.back() != ' ')) s += ch;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Bytes(s.begin(), s.end());
  }

  // Blank lines around a chapter are no part of it, and a chapter of nothing but blank
  // lines (two form feeds in a row) is none at all.
  void finish() {
    if (!layout_.chapter_start && !paged_ && chapters_.size() == 1) cut_at_headings();
    std::vector<std::optional<unsigned>> heading_depths;
    // At most one for each: a text of many short chapters grows its list once.
    book_.chapters.reserve(chapters_.size());
    heading_depths.reserve(chapters_.size());
    for (Chapter& ch : chapters_) {
      reading_advanced(static_cast<size_t>(&ch - chapters_.data()), chapters_.size());
      size_t first = ch.first, last = ch.end;
      while (first < last && blank(lines_[first])) ++first;
      while (last > first && blank(lines_[last - 1])) --last;
      if (first == last) continue;
      heading_depths.push_back(ch.depth);
      // The subject first: made of a whole line, it is not made beside the rows.
      Bytes chapter_subject = subject(lines_[first]);
      // The rows take about as many bytes as the cells (blank runs fewer, the characters
      // stored behind # and the indentation of folded rows a few more), and a line
      // folds into a row for each width of its cells or so: room for them in one step.
      size_t cells = 0;
      for (size_t l = first; l < last; ++l) cells += lines_[l].size();
      rows_.reserve(cells + cells / 16 + 2 * (last - first), last - first + cells / layout_.width);
      for (size_t l = first; l < last; ++l) {
        const int number = number_of(l);
        fold(lines_[l], [&](size_t pad, std::string_view cells) {
          stored(row_, pad, cells);
          rows_.add(row_, number);
        });
      }
      // A chapter keeps a copy of its rows at their size, which no estimate could give:
      // a text of many small chapters holds no room it does not use. The rows' memory is
      // kept for the next chapter (emptied by a copy of none, which keeps it, where a
      // move would take it), but for a chapter larger than an image, which takes them
      // whole rather than be held twice over.
      if (rows_.text_bytes() <= max_image_size) {
        book_.chapters.push_back({std::move(chapter_subject), number_of(first), rows_, {}});
        rows_ = no_rows_;
      } else {
        book_.chapters.push_back({std::move(chapter_subject), number_of(first), std::move(rows_), {}});
        rows_ = {};
      }
      // Its cells are stored now: the text is not held twice over, nor its line table.
      lines_.give_back_before(ch.end);
    }
    lines_ = {};
    shifts_ = {};
    // Depths as the outline has them: the shallowest heading's at the top, beside the
    // text before the first heading.
    std::vector<unsigned> depths;
    for (const std::optional<unsigned>& d : heading_depths)
      if (d) depths.push_back(*d);
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    std::vector<unsigned> outline(heading_depths.size());
    for (size_t k = 0; k < outline.size(); ++k)
      if (heading_depths[k])
        outline[k] = static_cast<unsigned>(std::lower_bound(depths.begin(), depths.end(), *heading_depths[k]) - depths.begin());
    outline_subjects(book_.chapters, outline, layout_.subject_room);
  }

  // A text that nothing divides into chapters is divided at its plain headings, when it
  // has several.
  void cut_at_headings() {
    const std::vector<PlainHeading> headings = plain_headings(lines_, &divisions_);
    divisions_ = {};
    if (headings.empty()) return;
    chapters_.clear();
    for (size_t l = 0, next = 0; l < lines_.size(); ++l) {
      if (next < headings.size() && headings[next].line == l) {
        chapters_.push_back({number_of(l), l, l, headings[next++].depth});
      } else if (chapters_.empty()) {
        chapters_.push_back({number_of(l), l, l, std::nullopt});
      }
      chapters_.back().end = l + 1;
    }
  }

  const TextLayout& layout_;
  bool paged_ = false;  // a form feed began a chapter
  // The lines, in the order read, in which a Chinese or Japanese division was found as
  // written: few or none, where a list of every line would cost as much as the line.
  std::vector<PlainHeading> divisions_;
  CellLines lines_;           // every line of the text, as cells
  Cells cells_;               // a line's cells as they are made, its memory kept for the next
  // Where a line's number in the source stops being its place among the lines, from 1:
  // from the line at `from` on, it is that place and `by` more (less, after a page that
  // ended in a form feed of its own). A text of form feeds has a few; most texts none.
  struct NumberShift {
    size_t from;
    int by;
  };
  std::vector<NumberShift> shifts_;
  std::vector<Chapter> chapters_;
  BookSource book_;
  FormTally replaced_;     // characters shown in their closest form
  StrictRefusal refused_;  // or, with --strict, refused
  Bytes row_;              // a row as stored, its memory kept for the next
  ChapterLines rows_;      // a chapter's rows as they are stored, their memory kept
  const ChapterLines no_rows_;
};

}  // namespace

BookSource parse_text_source(std::string_view text, const TextLayout& layout) { return TextBook(layout).read(text); }

}  // namespace quire
