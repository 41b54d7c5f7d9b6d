#include "bind/documents/laid_text.h"

#include "bind/documents/cp437_fallback.h"
#include "bind/documents/markdown_glyphs.h"
#include "bind/documents/source_characters.h"
#include "bind/documents/source_kind.h"
#include "bind/documents/stored_line.h"
#include "bind/images/book_check.h"
#include "bind/images/image_head.h"

namespace quire {

namespace {

constexpr unsigned tab_stop = 8;
constexpr unsigned blanks_a_level = 2;
constexpr size_t longest_title = 76;

bool blank(const Glyphs& cells) {
  for (const Glyph& g : cells)
    if (g.byte != ' ') return false;
  return true;
}

void trim_right(Glyphs& cells) {
  while (!cells.empty() && cells.back().byte == ' ') cells.pop_back();
}

// A book's head as a document's book starts: its chapter numbers and line indicator shown.
BookImage document_head() {
  BookImage head = default_image_head();
  head.set_byte(Field::display_flags, 0);
  return head;
}

class LaidText {
 public:
  explicit LaidText(const LaidLayout& layout)
      : layout_(layout), width_(laid_text_width()), subject_room_(longest_subject(document_head())) {}

  BookSource read(const LaidBook& laid) {
    book_.page = layout_.page;
    for (const LaidChapter& chapter : laid.chapters) add_chapter(chapter);
    set_title(laid.title.empty() ? title_of_name(layout_.name) : laid.title);
    if (layout_.page != CodePage::cp437)
      book_.settings.push_back({Field::code_page, Bytes{static_cast<uint8_t>(layout_.page)}, 0});
    say_character_forms(book_.problems, book_.warnings, refused_, replaced_, layout_.name, layout_.page);
    return std::move(book_);
  }

 private:
  // The characters of `text` in the book's page, each a cell. `line` places a character
  // that has no form of its own; 0 for text that is no line of the source (a subject).
  void add_cells(Glyphs& out, std::string_view text, Look look, int line) {
    ShownText shown(text);
    for (ShownCharacter ch; shown.next(ch);) {
      if (ch.c == U'\t') {
        out.insert(out.end(), tab_stop - out.size() % tab_stop, Glyph{' ', look});
        continue;
      }
      if (ch.c < U' ' || ch.c == 0x7F) continue;  // no control character is text
      ShownForm form = shown_form(ch.c, layout_.page);
      if (form_is_a_guess(form) && line > 0) {
        const int column = static_cast<int>(out.size() + 1);
        if (layout_.strict) refused_.add(book_.problems, {line, strict_refusal(ch.c, layout_.page), column});
        else replaced_.add({line, column}, form.match);
      }
      for (char b : form.bytes) out.push_back({static_cast<uint8_t>(b), look});
    }
  }

  Glyphs cells_of(const LaidLine& line) {
    Glyphs out;
    for (const LaidRun& run : line.runs) add_cells(out, run.text, run.highlighted ? Look::bright : Look::plain, line.line);
    trim_right(out);
    return out;
  }

  // Rows of at most the width, broken at the last blank that fits; the rows after the
  // first keep the line's indentation, unless it leaves too little room.
  std::vector<Glyphs> fold(const Glyphs& line, std::optional<unsigned> hang) const {
    if (line.size() <= width_) return {line};
    size_t indent = 0;
    while (indent < line.size() && line[indent].byte == ' ') ++indent;
    if (hang) indent = *hang;
    if (indent > width_ / 2) indent = 0;
    std::vector<Glyphs> rows;
    Glyphs rest = line;
    while (rest.size() > width_) {
      size_t first = 0;
      while (first < rest.size() && rest[first].byte == ' ') ++first;
      size_t cut = width_;
      while (cut > first && rest[cut].byte != ' ') --cut;
      if (cut <= first) cut = width_;  // a word longer than a row
      Glyphs row(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(cut));
      trim_right(row);
      rows.push_back(std::move(row));
      size_t next = cut;
      while (next < rest.size() && rest[next].byte == ' ') ++next;
      Glyphs after(indent, Glyph{' '});
      after.insert(after.end(), rest.begin() + static_cast<std::ptrdiff_t>(next), rest.end());
      rest = std::move(after);
    }
    if (!blank(rest)) rows.push_back(std::move(rest));
    return rows;
  }

  static Bytes stored(const Glyphs& row) {
    LineWriter w;
    store_glyphs(w, row);
    return w.finish();
  }

  // The subject as the index shows it: its depth in blanks before it, cut to fit.
  Bytes subject(const LaidChapter& chapter) {
    Glyphs cells;
    add_cells(cells, chapter.subject, Look::plain, 0);
    Bytes s(std::min<size_t>(chapter.depth * blanks_a_level, subject_room_ / 2), ' ');
    const size_t lead = s.size();
    for (const Glyph& g : cells)
      if (g.byte != ' ' || (s.size() > lead && s.back() != ' ')) s.push_back(g.byte);
    while (s.size() > lead && s.back() == ' ') s.pop_back();
    if (s.size() > subject_room_) {
      s.resize(subject_room_ > 3 ? subject_room_ - 3 : 0);
      while (s.size() > lead && s.back() == ' ') s.pop_back();
      s.insert(s.end(), 3, '.');
    }
    return s;
  }

  void add_chapter(const LaidChapter& chapter) {
    std::vector<Glyphs> lines;
    std::vector<int> line_at;
    std::vector<std::optional<unsigned>> hang;
    for (const LaidLine& line : chapter.lines) {
      lines.push_back(cells_of(line));
      line_at.push_back(line.line);
      hang.push_back(line.hang);
    }
    size_t first = 0, last = lines.size();
    while (first < last && lines[first].empty()) ++first;
    while (last > first && lines[last - 1].empty()) --last;
    if (first == last) return;  // a chapter of nothing shows nothing
    SourceChapter out{subject(chapter), chapter.line > 0 ? chapter.line : line_at[first], {}, {}};
    for (size_t l = first; l < last; ++l)
      for (const Glyphs& row : fold(lines[l], hang[l])) {
        out.lines.add(stored(row), line_at[l]);
      }
    book_.chapters.push_back(std::move(out));
  }

  // " TMUX(1) ": set off from the frame by a blank each side, as a text's title is.
  void set_title(const std::string& text) {
    Glyphs cells;
    add_cells(cells, text, Look::plain, 0);
    Bytes letters;
    for (const Glyph& g : cells) letters.push_back(g.byte);
    Bytes title{' '};
    Bytes shown = as_markup(letters);
    title.insert(title.end(), shown.begin(), shown.end());
    if (title.size() > longest_title) title.resize(longest_title);
    title.push_back(' ');
    title.resize(field_info(Field::title).width, 0);
    book_.settings.push_back({Field::title, std::move(title), 0});
  }

  const LaidLayout& layout_;
  const unsigned width_;
  const unsigned subject_room_;
  BookSource book_;
  FormTally replaced_;     // characters shown in their closest form
  StrictRefusal refused_;  // or, with --strict, refused
};

}  // namespace

BookSource book_of_laid_text(const LaidBook& laid, const LaidLayout& layout) { return LaidText(layout).read(laid); }

unsigned laid_text_width() { return static_cast<unsigned>(document_head().word(Field::text_width) - 1); }

}  // namespace quire
