// The kinds of book source quire-bind reads, which one a file is, and the defaults a
// book of each kind starts from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bind/documents/book_source.h"
#include "bind/documents/chapter_pattern.h"
#include "bind/documents/markdown_text.h"
#include "bind/documents/number_count.h"

namespace quire {

enum class SourceKind { plain, markdown, text, html, epub, info, man };

// --from's word for a kind.
std::optional<SourceKind> source_kind_named(std::string_view name);

// By the name's extension: .qbook is quire's plain source, .md and .markdown are
// Markdown, .html, .htm and .xhtml are HTML, .epub an EPUB, .info and .info-N an info
// manual, and any other name (.txt, none at all, standard input) is plain text.
SourceKind source_kind_of(const std::string& path);

// What a source is read as without --from, now that its text is known: a text that
// begins with one of quire's directives is quire's plain source whatever its name (an
// unpacked book kept under another name); one that begins as an EPUB does is one,
// whatever its name, and one that holds an info manual's nodes is that manual; one that
// begins as an HTML page is HTML, and a manual page (its roff source, or formatted) a
// manual page, where the name says plain text; else the name says.
// `warning` says which
// kind was taken when the name's extension is one quire-bind does not know.
struct ChosenKind {
  SourceKind kind;
  std::string warning;
};
ChosenKind source_kind_of(const std::string& path, std::string_view text);

struct SourceOptions {
  const ChapterPattern* chapter_start = nullptr;  // plain text only
  MarkdownOptions markdown{};                 // Markdown only
  // Plain text and Markdown: the caller owns the text and reads it no more, so that its
  // memory may be given back as it is read, once `counted` (if any) has passed it.
  bool give_back_read = false;
  const NumberCount* counted = nullptr;
};

// The name's last part without the extension of a document (.md, .txt, ...): "notes"
// for notes.md, "GPL-3" for /usr/share/common-licenses/GPL-3, and "Apache-2.0" as it is,
// whose ".0" is no extension.
std::string name_without_extension(const std::string& path);

// The title a book of `path` has unless the document gives one: its name without the
// extension, and "Book" for standard input, whatever the kind.
std::string title_of_name(const std::string& path);

// The book `text` describes, read as `kind`. `path` names it (a text's title comes from
// its name); "-" is standard input.
BookSource read_book_source(SourceKind kind, std::string_view text, const std::string& path,
                            const SourceOptions& options);

}  // namespace quire
