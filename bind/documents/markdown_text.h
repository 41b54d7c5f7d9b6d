// The text of a Markdown document as cells: characters in their code page 437 form,
// inline markup as looks, links as numbered notes, inline HTML without its tags. It
// keeps the tallies that end in one warning each (characters given another form, HTML
// tags dropped) and knows where in the source every character stood.
#pragma once

#include <cmark-gfm.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "screen/code_page.h"
#include "bind/documents/book_source.h"
#include "bind/documents/cp437_fallback.h"
#include "bind/documents/markdown_glyphs.h"
#include "bind/documents/source_characters.h"

namespace quire {

struct MarkdownOptions {
  std::string name;       // the source file as the user named it ("-": standard input)
  int chapter_level = 0;  // the heading level that starts chapters; 0: chosen from the headings
  bool strict = false;    // refuse characters the code page lacks instead of replacing them
  // The name the title comes from when the document gives none, where it is not `name`:
  // a gzipped file's name without .gz.
  std::string title_name = {};
  CodePage page = CodePage::cp437;  // the page the book is written in
  // The book's title given beside the text (an HTML document's <title>, an ebook's
  // metadata): it names the book before any heading does.
  std::optional<std::string> title = std::nullopt;
  // Markdown made of another document: the line of that document each line of the text
  // stands for, from line 1 at [0] (0: none); its places are named by line alone.
  const std::vector<int>* source_lines = nullptr;
  // An ebook's beginning only, for a first screen shown while the whole is read: its
  // first documents, as many as hold this many bytes of text (0: every one).
  size_t beginning_only = 0;
  // A longer document that defines no link references is read by cmark this much at a
  // time (markdown_stretches.h), so that its tree is never of the whole.
  size_t stretch_bytes = size_t{256} << 10;
  // The caller owns the text and reads it no more: what has been read may be given back.
  bool give_back_read = false;
};

class MarkdownText {
 public:
  MarkdownText(std::string_view markdown, const MarkdownOptions& options, BookSource& book);

  // UTF-8 text that starts at byte `byte_column` (from 0) of source line `line`.
  void text(Glyphs& out, std::string_view utf8, Look look, int line, size_t byte_column = 0);

  // One line of a code block: blanks kept, tabs to the next multiple of 8 columns.
  void code(Glyphs& out, std::string_view utf8, int line);

  // The inline content of a paragraph, heading or table cell. Without `notes` (a
  // chapter's subject, the title) links show their text alone.
  Glyphs inlines(cmark_node* block, Look look, bool notes = true);
  // The same into `out`, emptied first, whose memory a reader of many blocks keeps.
  void inlines(Glyphs& out, cmark_node* block, Look look, bool notes = true);

  // The blocks given next were read by cmark from a stretch that begins at the
  // document's `first_line`. Where `stretch`, the stretch's text, is given, places are
  // found in it alone: the text before it may be gone.
  void lines_from(int first_line, std::string_view stretch = {});
  // The document's line of a line cmark numbered in the stretch it read (0, a block
  // cmark knows no line of, stays 0).
  int document_line(int stretch_line) const { return stretch_line > 0 ? stretch_line + line_offset_ : stretch_line; }

  // Inline HTML and HTML blocks: tags dropped at `line`.
  void dropped_html(int line, int tags);

  // The link targets noted since the last call, in the order of their numbers.
  std::vector<std::string> take_notes();

  // The warnings (or, when strict, the problems) of the whole document.
  void finish();

  const MarkdownOptions& options() const { return options_; }

 private:
  void character(Glyphs& out, const ShownCharacter& ch, Look look, int line, size_t byte_column);
  int column_of(int line, size_t from, const ShownCharacter& ch);
  void end_link(Glyphs& out, cmark_node* link, size_t text_from, bool notes);

  std::string_view markdown_;
  std::string_view lines_text_;          // the text places are found in: the source, or a stretch of it
  int lines_first_ = 1;                  // the source line it begins with
  std::vector<std::string_view> lines_;  // its lines, once asked for
  struct LineSearch {
    size_t searched = 0;    // where the next character is looked for
    size_t counted_to = 0;  // the byte up to which characters are counted
    size_t columns = 0;     // how many characters stand before it
    const char* cluster = nullptr;  // the letter looked for last, in the text given
    size_t cluster_at = 0;          // and where it was found
    std::map<std::string, size_t> missing;  // letters not in the line at or after a byte
  };
  std::map<int, LineSearch> searched_;
  MarkdownOptions options_;
  BookSource& book_;
  std::vector<std::string> notes_;
  std::unordered_map<std::string, size_t> note_numbers_;  // the number of each of notes_, by address
  FormTally replaced_;
  StrictRefusal refused_;
  int html_tags_ = 0;
  int html_line_ = 0;
  int line_offset_ = 0;  // the document's line before the stretch cmark read
};

}  // namespace quire
