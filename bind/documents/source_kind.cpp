/*
 * Settles which kind of source an input is and hands its text to the parser for that kind. The
 * choice goes from strong signs in the text, to the name's extension, to weaker signs in the text
 * that count only where the name says plain text. Reading takes the chosen kind as given and does
 * not test the text again. Books of every kind but quire's plain source get a zero display_flags
 * setting in front of their others; plain text also gets its layout from the default image head
 * and its title from the path.
 */
#include "bind/documents/source_kind.h"

#include <algorithm>

#include "bind/images/book_check.h"
#include "bind/documents/cp437_fallback.h"
#include "bind/images/image_head.h"
#include "bind/documents/epub_source.h"
#include "bind/documents/info_source.h"
#include "bind/documents/laid_text.h"
#include "bind/documents/man_source.h"
#include "bind/documents/html_source.h"
#include "bind/documents/markdown_source.h"
#include "bind/documents/plain_source.h"
#include "bind/documents/source_characters.h"
#include "bind/documents/source_input.h"
#include "bind/documents/stored_line.h"
#include "bind/documents/text_source.h"

namespace quire {

namespace {

// A path that ends in a slash gives an empty name, which title_of_name turns into "Book".
std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension of a name, its dot included; a name that begins with its only dot has
// none.
std::string extension(const std::string& path) {
  // The directories go first, so that a dot in one of them is not taken for the name's:
  // "v1.2/README" has no extension.
  std::string name = base_name(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// A book a reader opens from a document shows its chapter numbers and its line
// indicator; quire's own source keeps the image's documented defaults.
void set_display_default(BookSource& book) {
  book.settings.insert(book.settings.begin(), Setting{Field::display_flags, Bytes{0}, 0});
}

// " GPL-3 ": a text's title, from its name without the extension, in the book's page.
void title_from_name(BookSource& book, const std::string& path) {
  // The name is turned into bytes of the book's page first and escaped as markup after, since the
  // escapes are for those bytes. "GPL-3" becomes 7 bytes with its two blanks, then zeros up to the
  // field's width.
  std::string name = title_of_name(path);
  Bytes letters_shown;
  ShownText letters(name);
  // One character may come out as several bytes, hence the inner loop.
  for (ShownCharacter ch; letters.next(ch);)
    for (char b : shown_form(ch.c, book.page).bytes) letters_shown.push_back(static_cast<uint8_t>(b));
  Bytes title{' '};
  Bytes shown = as_markup(letters_shown);
  title.insert(title.end(), shown.begin(), shown.end());
  // Counts the blank in front and the escapes, so 75 bytes are left for the name; the closing
  // blank comes on top.
  constexpr size_t longest_title = 76;
  if (title.size() > longest_title) title.resize(longest_title);
  title.push_back(' ');
  title.resize(field_info(Field::title).width, 0);
  book.settings.push_back({Field::title, std::move(title), 0});
}

}  // namespace

std::string name_without_extension(const std::string& path) {
  std::string name = base_name(path);
  std::string ext = extension(path);
  // Only a copy of the extension is lowered, and only A to Z, so its length still fits the name
  // and the name keeps its case: "Notes.MD" gives "Notes".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  for (const char* known : {".md", ".markdown", ".mdown", ".mkd", ".txt", ".text", ".qbook", ".book", ".img", ".exe", ".html",
                            ".htm", ".xhtml", ".epub", ".info"})
    if (ext == known) return name.substr(0, name.size() - ext.size());
  return name;
}

std::string title_of_name(const std::string& path) {
  // "-" is caught here because name_without_extension would return it as a name.
  std::string name = path == "-" ? std::string() : name_without_extension(path);
  return name.empty() ? "Book" : name;
}

std::optional<SourceKind> source_kind_named(std::string_view name) {
  if (name == "plain") return SourceKind::plain;
  if (name == "markdown") return SourceKind::markdown;
  if (name == "text") return SourceKind::text;
  if (name == "html") return SourceKind::html;
  if (name == "epub") return SourceKind::epub;
  if (name == "info") return SourceKind::info;
  if (name == "man") return SourceKind::man;
  return std::nullopt;
}

SourceKind source_kind_of(const std::string& path) {
  std::string ext = extension(path);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (ext == ".qbook") return SourceKind::plain;
  if (ext == ".md" || ext == ".markdown") return SourceKind::markdown;
  if (ext == ".html" || ext == ".htm" || ext == ".xhtml") return SourceKind::html;
  if (ext == ".epub") return SourceKind::epub;
  if (names_an_info_file(path)) return SourceKind::info;
  // Also the answer for an extension nobody knows; the overload that sees the text tells the two
  // apart and warns.
  return SourceKind::text;
}

namespace {

// The first line names a directive of quire's plain source: a comment, a chapter, or
// a configuration field.
bool begins_with_a_directive(std::string_view text) {
  text = without_byte_order_mark(text);
  if (!text.starts_with('@')) return false;
  if (text.starts_with("@#")) return true;
  // With no delimiter found, the count is npos - 1, which substr cuts to the rest of the text. In
  // "@chapter One" the blank is at 8, so 7 letters are taken.
  const std::string_view name = text.substr(1, text.find_first_of(" :\r\n") - 1);
  for (std::string_view own : {"chapter", "unpacked", "jump", "code"})
    if (name == own) return true;
  return find_field(name).has_value();
}

// Names of plain text that say so, or say nothing: "notes.txt", "GPL-3", and the
// version numbers of "Apache-2.0".
bool names_plain_text(const std::string& ext) {
  if (ext.empty() || ext == ".txt" || ext == ".text") return true;
  // The search starts behind the dot: ".0" holds digits alone and passes, ".7z" fails at its z.
  return ext.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The text begins as an HTML page does, past blanks and an XML declaration: with a
// <!DOCTYPE html> or an <html> tag.
bool begins_as_html(std::string_view text) {
  // The limit keeps the lowered copy small however long the text is; a tag that begins past it is
  // not seen.
  text = without_byte_order_mark(text).substr(0, 1024);
  std::string head;
  for (char c : text) head.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  size_t at = head.find_first_not_of(" \t\r\n");
  if (at != std::string::npos && head.compare(at, 5, "<?xml") == 0) at = head.find('<', at + 1);
  // Comments may stand one after another before the tag. One that does not close within the
  // stretch leaves `at` at npos, and the text is not HTML.
  while (at != std::string::npos && head.compare(at, 4, "<!--") == 0) {
    size_t end = head.find("-->", at);
    at = end == std::string::npos ? end : head.find_first_not_of(" \t\r\n", end + 3);
  }
  if (at == std::string::npos) return false;
  // The doctype is compared without its closing >, as more may follow "html"; the tag needs a > or
  // a blank, so that "<htmlx" does not match.
  return head.compare(at, 14, "<!doctype html") == 0 || head.compare(at, 6, "<html>") == 0 ||
         head.compare(at, 6, "<html ") == 0;
}

}  // namespace

ChosenKind source_kind_of(const std::string& path, std::string_view text) {
  if (begins_with_a_directive(text)) return {SourceKind::plain, {}};
  if (begins_as_epub(text)) return {SourceKind::epub, {}};
  if (looks_like_info(text)) return {SourceKind::info, {}};
  const SourceKind kind = source_kind_of(path);
  // Asked only where the name says text, so a .md file that opens with an <html> tag stays
  // Markdown.
  if (kind == SourceKind::text && begins_as_html(text)) return {SourceKind::html, {}};
  if (kind == SourceKind::text && (is_roff_page(text) || looks_like_formatted_page(text))) return {SourceKind::man, {}};
  std::string ext = extension(path);
  // A kind other than text came from an extension that is known, so there is nothing to warn of.
  if (kind != SourceKind::text || names_plain_text(ext)) return {kind, {}};
  return {kind, "the name's extension " + ext + " is not one quire-bind knows: read as plain text (--from chooses)"};
}

BookSource read_book_source(SourceKind kind, std::string_view text, const std::string& path,
                            const SourceOptions& options) {
  if (kind == SourceKind::plain) return parse_plain_source(text);
  if (kind == SourceKind::info) {
    BookSource book = book_of_laid_text(read_info_manual(text), {path, options.markdown.strict, options.markdown.page});
    set_display_default(book);
    return book;
  }
  if (kind == SourceKind::man) {
    BookSource book = read_manual_page(text, {path, options.markdown.strict, options.markdown.page});
    set_display_default(book);
    return book;
  }
  if (kind == SourceKind::markdown) {
    // A copy, since the options are const; the path serves as name only where the caller gave
    // none.
    MarkdownOptions markdown = options.markdown;
    if (markdown.name.empty()) markdown.name = path;
    markdown.give_back_read = options.give_back_read;
    // Markdown gives back stretches of its text as it reads them: the document's number
    // is counted over the whole first.
    if (options.counted) options.counted->wait();
    BookSource book = parse_markdown_source(text, markdown);
    set_display_default(book);
    return book;
  }
  if (kind == SourceKind::html || kind == SourceKind::epub) {
    MarkdownOptions markdown = options.markdown;
    if (markdown.name.empty()) markdown.name = path;
    BookSource book = kind == SourceKind::html ? parse_html_source(text, markdown) : parse_epub_source(text, markdown);
    set_display_default(book);
    return book;
  }
  // Holds the default setting apart, because the parsed book's settings are replaced as a whole
  // below.
  BookSource defaults;
  set_display_default(defaults);
  BookImage head = default_image_head();
  // Cleared before the layout is measured, so that longest_subject sees the head with the flags
  // this book will carry.
  head.set_byte(Field::display_flags, 0);
  TextLayout layout{static_cast<unsigned>(head.word(Field::text_width) - 1), longest_subject(head),
                    options.chapter_start, path, options.markdown.strict, options.markdown.page,
                    options.give_back_read, options.counted};
  BookSource book = parse_text_source(text, layout);
  // This must come before the code page and the title are added, or it would wipe them out; the
  // page must be set before title_from_name, which converts the name by it.
  book.settings = std::move(defaults.settings);
  book.page = options.markdown.page;
  if (book.page != CodePage::cp437) book.settings.push_back({Field::code_page, Bytes{static_cast<uint8_t>(book.page)}, 0});
  title_from_name(book, path);
  return book;
}

}  // namespace quire
