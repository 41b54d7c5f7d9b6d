#include "bind/documents/epub_source.h"

#include <algorithm>

#include "bind/documents/epub_archive.h"
#include "bind/documents/epub_nav.h"
#include "bind/documents/epub_package.h"
#include "bind/documents/html_markdown.h"
#include "bind/documents/html_source.h"
#include "bind/documents/markdown_source.h"
#include "bind/documents/source_input.h"

namespace quire {

namespace {

constexpr int deepest_heading = 6;

BookSource refused(std::string why) {
  BookSource book;
  book.problems.push_back({0, std::move(why)});
  return book;
}

std::string heading(int depth, std::string_view label) {
  return std::string(static_cast<size_t>(std::clamp(depth, 1, deepest_heading)), '#') + " " + markdown_escaped(label);
}

std::string file_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The book's Markdown, made of its documents in reading order with the headings of its
// table of contents where the table points.
struct EpubText {
  std::string markdown;
  std::vector<SourceProblem> warnings;
};

EpubText book_text(const EpubArchive& archive, const EpubPackage& package, const std::vector<TocEntry>& toc,
                   int depth, size_t enough) {
  EpubText out;
  std::vector<std::string> read;
  bool toc_begun = false;
  for (const std::string& path : package.spine) {
    if (enough > 0 && out.markdown.size() >= enough) break;
    if (std::find(read.begin(), read.end(), path) != read.end()) continue;
    read.push_back(path);
    std::string error;
    std::optional<std::string> bytes = archive.read(path, error);
    if (!bytes) {
      out.warnings.push_back({0, error + ": left out"});
      continue;
    }
    // A beginning wants only the first pages of a long document: the rest of its bytes,
    // after a tag's end, is left to the whole book.
    if (enough > 0) {
      const size_t wanted = 4 * (enough - out.markdown.size());
      const size_t tag_end = bytes->size() > wanted ? bytes->rfind('>', wanted) : std::string::npos;
      if (tag_end != std::string::npos) bytes->resize(tag_end + 1);
    }
    HtmlReading reading;
    reading.heading_shift = depth;
    reading.only_links_out = true;
    for (const TocEntry& entry : toc)
      if (entry.path == path) reading.headings_at[entry.fragment].push_back(heading(entry.depth, entry.label));
    // A document the table of contents names no part of is a chapter of its own where
    // the table names none (a title page before it, a book without one).
    if (reading.headings_at.empty() && !toc_begun) {
      reading.title_heading = 1;
      reading.untitled = file_name(path);
    }
    toc_begun = toc_begun || !reading.headings_at.empty();
    HtmlAsMarkdown html = html_as_markdown(decode_text(std::move(*bytes), TextEncoding::automatic, false).utf8, reading);
    if (html.too_deep_at > 0) {
      out.warnings.push_back({0, path + ": its elements nest more than " + std::to_string(deepest_html) +
                                     " deep, deeper than quire reads: left out"});
      continue;
    }
    out.markdown += html.markdown + "\n";
    // A heading whose id no element has ends its document.
    for (const auto& [fragment, headings] : reading.headings_at)
      for (const std::string& h : headings)
        if (!fragment.empty() && html.markdown.find(h + "\n") == std::string::npos) out.markdown += h + "\n\n";
  }
  return out;
}

// "Title - Author", short enough that a volume's number still fits the frame beside it.
std::string book_title(const EpubPackage& package) {
  constexpr size_t longest = 60;
  std::string title = package.title;
  if (!package.author.empty() && title.size() + 3 + package.author.size() <= longest) title += " - " + package.author;
  if (title.size() <= longest) return title;
  size_t cut = longest - 3;
  while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;  // not within a character
  return title.substr(0, cut) + "...";
}

std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The entries that point into the reading order, which alone can begin chapters; one
// that names a page by a path the archive does not have is taken for the page of its
// file's name, where the reading order has one alone (the books some tools make point
// from a folder other than their own). A table most of whose entries point nowhere
// is no table: each page is a chapter then.
std::vector<TocEntry> in_reading_order(std::vector<TocEntry> toc, const std::vector<std::string>& spine) {
  const size_t entries = toc.size();
  for (TocEntry& e : toc) {
    if (std::find(spine.begin(), spine.end(), e.path) != spine.end()) continue;
    const std::string name = file_name_of(e.path);
    const auto named = [&](const std::string& p) { return file_name_of(p) == name; };
    if (std::count_if(spine.begin(), spine.end(), named) == 1) e.path = *std::find_if(spine.begin(), spine.end(), named);
  }
  std::erase_if(toc, [&](const TocEntry& e) { return std::find(spine.begin(), spine.end(), e.path) == spine.end(); });
  if (toc.size() * 2 < entries) toc.clear();
  return toc;
}

}  // namespace

bool begins_as_epub(std::string_view bytes) {
  constexpr std::string_view type = "mimetypeapplication/epub+zip";
  if (bytes.size() < 30 || !bytes.starts_with("PK\x03\x04")) return false;
  const size_t name_length = static_cast<uint8_t>(bytes[26]) | static_cast<uint8_t>(bytes[27]) << 8;
  const size_t extra = static_cast<uint8_t>(bytes[28]) | static_cast<uint8_t>(bytes[29]) << 8;
  if (name_length != 8 || bytes.size() < 30 + 8 + extra + 20) return false;
  return bytes.substr(30, 8) == type.substr(0, 8) && bytes.substr(38 + extra, 20) == type.substr(8);
}

BookSource parse_epub_source(std::string_view bytes, MarkdownOptions options) {
  std::string error;
  std::unique_ptr<EpubArchive> archive = EpubArchive::open(bytes, error);
  if (!archive) return refused(error);
  const std::string locked =
      "is encrypted (DRM): its text is locked to the reading programs its seller chose, and quire cannot read it";
  if (archive->any_encrypted()) return refused(locked);
  std::optional<std::string> container = archive->read("META-INF/container.xml", error);
  if (!container) return refused("a broken EPUB: " + error);
  std::optional<std::string> package_at = package_path(*container, error);
  if (!package_at) return refused("a broken EPUB: " + error);
  if (archive->has("META-INF/encryption.xml")) {
    std::optional<std::string> encryption = archive->read("META-INF/encryption.xml", error);
    if (!encryption || encrypts_text(*encryption)) return refused(locked);
  }
  std::optional<std::string> opf = archive->read(*package_at, error);
  if (!opf) return refused("a broken EPUB: the package document " + error);
  std::optional<EpubPackage> package = read_package(*opf, *package_at, error);
  if (!package) return refused("a broken EPUB: " + error);

  std::vector<TocEntry> toc;
  for (const std::optional<std::string>& table : {package->nav, package->ncx}) {
    if (!table || !toc.empty()) continue;
    std::optional<std::string> xml = archive->read(*table, error);
    if (xml) toc = in_reading_order(table == package->nav ? toc_of_nav(*xml, *table) : toc_of_ncx(*xml, *table),
                                    package->spine);
  }
  int depth = 1;
  for (const TocEntry& e : toc) depth = std::max(depth, std::min(e.depth, deepest_heading));

  EpubText text = book_text(*archive, *package, toc, depth, options.beginning_only);
  if (!package->title.empty()) options.title = book_title(*package);
  options.chapter_level = depth;
  const std::vector<int> no_lines;  // the places of characters are in no line of the file
  options.source_lines = &no_lines;
  BookSource book = parse_markdown_source(text.markdown, options);
  place_lines(book, no_lines);
  book.warnings.insert(book.warnings.begin(), text.warnings.begin(), text.warnings.end());
  return book;
}

}  // namespace quire
