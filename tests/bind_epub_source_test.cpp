// An EPUB made into a book: its table of contents as the chapters, nested as the book
// nests them, its documents read as HTML, and an EPUB that cannot be read refused in one
// line that says why.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>

#include "bind/documents/epub_archive.h"
#include "bind/documents/source_kind.h"
#include "support/bind_support.h"

namespace quire {
namespace {

using testing::run_program;
using testing::shell_quote;

using testing::subjects_of;

// Builds small EPUB archives in memory and checks how they become books. zip_of packs a list of
// entries, the constants after it are the parts of a minimal EPUB, and the tests swap or leave out
// parts as they need. The reading tests hand the bytes to read_book_source and look at chapters,
// title and problems; the refusal test writes them to disk and runs the built programs, since
// there the printed message counts. The last two tests need pandoc or an installed manual, and are
// skipped without them. title_of gives an empty string for a book without a title setting.
std::string title_of(const BookSource& book) {
  // The value is a run of bytes that may carry a closing zero: the copy stops at the first one, or
  // takes everything when there is none.
  for (const Setting& s : book.settings)
    if (s.field == Field::title) return std::string(s.value.begin(), std::find(s.value.begin(), s.value.end(), 0));
  return {};
}

// A member of the archive: its path as stored in the zip, so without percent-encoding, and its
// content before packing.
struct Entry {
  std::string name;
  std::string bytes;
};

// A zip of the entries, deflated, in memory.
std::string zip_of(const std::vector<Entry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // A null buffer of size 0 gives libzip an empty memory area that grows as the archive is
  // written, so no temporary file is needed.
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  // The archive opened on this source takes over one reference and drops it in zip_close. The
  // extra reference keeps the buffer alive after that; without it, the reading back below would
  // use freed memory.
  zip_source_keep(out);
  zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  for (const Entry& e : entries) {
    // The closing 0 leaves the bytes with the caller, and libzip does not copy them: it reads them
    // when the archive is written, in zip_close. They must stay in place until then, which holds
    // because entries refers to the caller's list.
    zip_source_t* in = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
    zip_file_add(zip, e.name.c_str(), in, ZIP_FL_OVERWRITE);
  }
  // Packing and writing happen here and not in zip_file_add, so the archive's size can be asked
  // for only after this call.
  zip_close(zip);
  zip_stat_t st;
  zip_source_stat(out, &st);
  std::string bytes(st.size, '\0');
  zip_source_open(out);
  zip_source_read(out, bytes.data(), st.size);
  zip_source_close(out);
  // Gives back the reference kept above, and with it the buffer; the bytes have been copied out by
  // now.
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

const Entry mimetype{"mimetype", "application/epub+zip"};
// Names the package document. Its folder, OPS, is the base for the paths in the manifest:
// text/one.xhtml there is the zip entry OPS/text/one.xhtml.
const Entry container{"META-INF/container.xml",
                      "<?xml version=\"1.0\"?><container version=\"1.0\" "
                      "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                      "<rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/>"
                      "</rootfiles></container>"};
// An EPUB 2 package whose manifest lists neither a navigation document nor an NCX, so a book made
// with it has no table of contents. The second href has to be decoded, %20 to a space, to reach
// its entry in the zip.
const Entry package{"OPS/book.opf",
                    "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
                    "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Small</dc:title>"
                    "<dc:creator>A. Writer</dc:creator></metadata><manifest>"
                    "<item id=\"a\" href=\"text/one.xhtml\" media-type=\"application/xhtml+xml\"/>"
                    "<item id=\"b\" href=\"text/two%20parts.xhtml\" media-type=\"application/xhtml+xml\"/>"
                    "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>"};
// The title and the h1 hold the same words, so this page shows whether a heading that repeats the
// chapter's name is dropped.
const Entry one{"OPS/text/one.xhtml",
                "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>The First</title></head>"
                "<body><h1>The First</h1><p>Words of one.</p></body></html>"};
// There is no heading here, so the chapter's name has to come from the title element.
const Entry two{"OPS/text/two parts.xhtml",
                "<html><head><title>Second</title></head><body><p>Words of two.</p></body></html>"};

// A book without a table of contents: a chapter for each document, named by its title,
// whose own heading is not said twice; its title and author from the metadata.
TEST(EpubSource, ABookWithoutContentsHasAChapterForEachDocument) {
  const std::string epub = zip_of({mimetype, container, package, one, two});
  // The name ends in .bin, so only the content can tell that this is an EPUB.
  EXPECT_EQ(source_kind_of("book.bin", epub).kind, SourceKind::epub);
  BookSource book = read_book_source(SourceKind::epub, epub, "book.epub", {});
  ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
  EXPECT_EQ(subjects_of(book), (std::vector<std::string>{"The First", "Second"}));
  EXPECT_EQ(title_of(book), " Small - A. Writer ");
  EXPECT_EQ(book.chapters[0].lines.size(), 3u);  // the heading, a blank, the words
}

// An EPUB 3's navigation document, written with HTML's entities: its entries begin
// chapters at the start of a page or at the element of their id, one whose id no element
// has after its page, and a page's heading that repeats the entry is not said twice.
// A first screen needs only the book's beginning: its first documents, as many as hold
// the text asked for, read alone and made a book of their own, chapters as the whole has.
TEST(EpubSource, ItsBeginningIsItsFirstDocuments) {
  const std::string epub = zip_of({mimetype, container, package, one, two});
  const BookSource whole = read_book_source(SourceKind::epub, epub, "book.epub", {});
  MarkdownOptions first_only;
  // The first page's paragraph alone has 13 characters, more than the 10 asked for, so the second
  // document is not needed and its chapter must be missing from the result.
  first_only.beginning_only = 10;
  const BookSource beginning = read_book_source(SourceKind::epub, epub, "book.epub", {nullptr, first_only});
  ASSERT_TRUE(beginning.problems.empty()) << beginning.problems[0].message;
  EXPECT_EQ(subjects_of(whole), (std::vector<std::string>{"The First", "Second"}));
  EXPECT_EQ(subjects_of(beginning), (std::vector<std::string>{"The First"}));
  // The title comes from the package's metadata, so leaving out pages must not change it.
  EXPECT_EQ(title_of(beginning), title_of(whole));

  // A long first document: only its first pages, the same lines as the whole's.
  std::string paragraphs;
  // 400 paragraphs of 29 to 31 characters make 12,290 characters of text, about twelve times the
  // 1000 asked for below, so the cut falls well inside this page.
  for (int p = 0; p < 400; ++p) paragraphs += "<p>Paragraph " + std::to_string(p) + " of the long page.</p>\n";
  const Entry long_one{"OPS/text/one.xhtml", "<html><head><title>The First</title></head><body><h1>The First</h1>" +
                                                 paragraphs + "</body></html>"};
  const std::string long_epub = zip_of({mimetype, container, package, long_one, two});
  const BookSource long_whole = read_book_source(SourceKind::epub, long_epub, "book.epub", {});
  first_only.beginning_only = 1000;
  const BookSource long_beginning = read_book_source(SourceKind::epub, long_epub, "book.epub", {nullptr, first_only});
  ASSERT_EQ(subjects_of(long_beginning), (std::vector<std::string>{"The First"}));
  const size_t shown = long_beginning.chapters[0].lines.size();
  // Loose bounds: the beginning must fill more than a few lines, yet stay under a third of the
  // whole chapter. Exactly where the cut falls is left open.
  EXPECT_GT(shown, 10u);
  EXPECT_LT(shown * 3, long_whole.chapters[0].lines.size());
  const std::vector<Bytes> beginning_lines = long_beginning.chapters[0].lines.copies();
  const std::vector<Bytes> whole_lines = long_whole.chapters[0].lines.copies();
  // The last line is not compared, as the cut may leave it different from the whole book's.
  // Writing k + 1 < shown, and not k < shown - 1, keeps an unsigned 0 from wrapping round to a
  // huge bound.
  for (size_t k = 0; k + 1 < shown; ++k) EXPECT_EQ(beginning_lines[k], whole_lines[k]) << k;
}

// Tries four kinds of entry: a whole page, an id within it, an id that does not exist, and a page
// whose name has to be decoded first.
TEST(EpubSource, TheContentsPointIntoThePages) {
  // The nav property marks the EPUB 3 navigation document. It is in the manifest but not in the
  // spine, so it gives the table of contents without being a page of the book.
  const Entry nav_package{
      "OPS/book.opf",
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata><title>Nav</title></metadata>"
      "<manifest><item id=\"n\" href=\"nav.xhtml\" properties=\"nav\" media-type=\"application/xhtml+xml\"/>"
      "<item id=\"a\" href=\"text/one.xhtml\" media-type=\"application/xhtml+xml\"/>"
      "<item id=\"b\" href=\"text/two%20parts.xhtml\" media-type=\"application/xhtml+xml\"/>"
      "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>"};
  // The nesting of the ol lists gives the depth: the entries within Part One's list have two
  // spaces of indent in the expected subjects. Markup inside an entry is dropped, and &nbsp; is
  // expected as a plain space.
  const Entry nav{"OPS/nav.xhtml",
                  "<html xmlns:epub=\"http://www.idpf.org/2007/ops\"><body><nav epub:type=\"toc\"><ol>"
                  "<li><a href=\"text/one.xhtml\">Part&nbsp;One</a><ol>"
                  "<li><a href=\"text/one.xhtml#later\"><span>1.1</span> Later</a></li>"
                  "<li><a href=\"text/one.xhtml#nowhere\">Lost</a></li></ol></li>"
                  "<li><a href=\"text/two%20parts.xhtml\">Second</a></li></ol></nav></body></html>"};
  // The h2 stands inside a div, so the second chapter begins within an open element and not at the
  // top level of the page. Its text, "1.1. Later", has one dot more than the entry's "1.1 Later"
  // and must still count as the same heading.
  const Entry pages{"OPS/text/one.xhtml",
                    "<html><body><h1>Part One</h1><p>Words of one.</p><div><h2 id=\"later\">1.1. Later</h2>"
                    "<p>Later words.</p></div></body></html>"};
  const std::string epub = zip_of({mimetype, container, nav_package, nav, pages, two});
  BookSource book = read_book_source(SourceKind::epub, epub, "nav.epub", {});
  ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
  EXPECT_EQ(subjects_of(book), (std::vector<std::string>{"Part One", "  1.1 Later", "  Lost", "Second"}));
  ASSERT_EQ(book.chapters.size(), 4u);
  EXPECT_EQ(book.chapters[1].lines.size(), 3u);  // its heading, a blank, "Later words."
}

// Each row but fonts.epub must be refused, with a message that joins the file's name and the
// reason.
TEST(EpubSource, RefusedInOneLineThatSaysWhy) {
  testing::ScratchDir dir;
  // With the mimetype entry the list is one longer than the limit: 10000 + 1 gives the 10001 that
  // the message names.
  std::vector<Entry> many{mimetype};
  for (size_t k = 0; k < most_epub_entries; ++k) many.push_back({"e" + std::to_string(k), "x"});
  // 8 MiB of zeros, which deflate packs at close to its greatest ratio, a little over 1000 to 1.
  const std::string zeros(size_t{8} << 20, '\0');
  // The loop includes the limit itself: k from 0 to 256 makes 257 entries of 1 MiB, one past the
  // 256 MB allowed. Zeros pack just as tightly here as in the single large entry, yet it is the
  // total that the message has to name.
  std::vector<Entry> large{mimetype};
  for (size_t k = 0; k <= most_epub_unpacked >> 20; ++k) large.push_back({"m" + std::to_string(k), zeros.substr(0, 1u << 20)});
  // Declares one.xhtml, a page of the book, to be encrypted with AES, so its text cannot be had
  // without a key.
  const Entry drm{"META-INF/encryption.xml",
                  "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                  "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                  "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
                  "<enc:CipherData><enc:CipherReference URI=\"OPS/text/one.xhtml\"/></enc:CipherData>"
                  "</enc:EncryptedData></encryption>"};
  // Has the same entry name, but the algorithm is the IDPF's for embedded fonts, which leaves the
  // pages readable. The presence of encryption.xml alone must therefore not count as DRM.
  const Entry fonts_only{"META-INF/encryption.xml",
                         "<encryption><EncryptedData><EncryptionMethod "
                         "Algorithm=\"http://www.idpf.org/2008/embedding\"/></EncryptedData></encryption>"};
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;  // nullptr: read
  };
  // The rows from nocontainer to nopackage break the way to the pages step by step: first the
  // container, then the package it names. fonts.epub lacks the second page its package lists and
  // is still expected to build. The first 200 bytes of an archive lack the central directory at
  // its end, without which a zip cannot be opened; what follows "not an EPUB: " is left open.
  const std::vector<Case> cases{
      {"bomb.epub", zip_of({mimetype, {"OPS/big.xhtml", zeros}}),
       "OPS/big.xhtml unpacks to 1030 times its packed size, as a zip bomb's entries do: not read"},
      {"many.epub", zip_of(many), "holds 10001 entries, more than the 10000"},
      {"large.epub", zip_of(large), "unpacks to more than 256 MB"},
      {"drm.epub", zip_of({mimetype, container, drm, package, one}), "is encrypted (DRM)"},
      {"fonts.epub", zip_of({mimetype, container, fonts_only, package, one}), nullptr},
      {"nocontainer.epub", zip_of({mimetype, package, one}), "a broken EPUB: META-INF/container.xml is missing"},
      {"badcontainer.epub", zip_of({mimetype, {container.name, "<container><rootfiles/>"}, package}),
       "a broken EPUB: META-INF/container.xml is not XML"},
      {"emptycontainer.epub", zip_of({mimetype, {container.name, "<container/>"}, package}),
       "a broken EPUB: META-INF/container.xml names no package document"},
      {"nopackage.epub", zip_of({mimetype, container, one}), "a broken EPUB: the package document OPS/book.opf is missing"},
      {"truncated.epub", zip_of({mimetype, container, package, one}).substr(0, 200), "not an EPUB: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file(dir / c.name, c.bytes);
    const testing::ProgramResult r = run_program(shell_quote(testing::bind_tool()) + " build " + shell_quote(dir / c.name) +
                                                 " -o " + shell_quote(dir / "out.img"));
    // Has to come before the message check: says is null in this row, and joining a null pointer
    // to a string is undefined.
    if (!c.says) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(std::string(c.name) + ": " + c.says), std::string::npos) << r.err;
  }
  // quire itself says the same, in the same one line, before any screen.
  const testing::ProgramResult r = run_program("cd " + shell_quote(dir.str()) + " && " +
                                               shell_quote(testing::reader_tool()) + " --keys '' drm.epub");
  // The file is the one the loop left in the scratch directory, named without a path because of
  // the cd. Here the status is fixed at 2, while for quire-bind above any status but 0 will do.
  EXPECT_EQ(r.status, 2);
  // Holds only if the first line end is also the last character. With no line end at all, npos + 1
  // wraps to 0, and the empty piece differs from any message.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), r.err);
  EXPECT_NE(r.err.find("drm.epub: is encrypted (DRM)"), std::string::npos) << r.err;
}

// pandoc's EPUB 3 (a navigation document) and EPUB 2 (an NCX) of a Markdown fixture: the
// chapters are the fixture's headings, nested as they are, after the title page.
TEST(EpubSource, PandocsBooksHaveTheFixturesHeadingsAsChapters) {
  if (!testing::have_program("pandoc")) GTEST_SKIP() << "pandoc is not installed";
  testing::ScratchDir dir;
  testing::write_file(dir / "book.md",
                      "---\ntitle: The Fixture Book\nauthor: Ada Writer\n---\n\n# First Chapter\n\nSome *text* and a "
                      "[link](https://example.org/).\n\n## A Section\n\nMore.\n\n### Deeper Still\n\nDeep.\n\n"
                      "# Second Chapter\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n# Third Chapter\n\n```\ncode   kept\n```\n");
  for (const char* format : {"epub3", "epub2"}) {
    SCOPED_TRACE(format);
    const std::string epub = dir / (std::string(format) + ".epub");
    // The fixture's headings go down to level 3, so the contents are asked for at that depth; with
    // fewer levels "Deeper Still" would have no entry to become a chapter.
    ASSERT_EQ(run_program("pandoc --toc-depth=3 " + shell_quote(dir / "book.md") + " -t " + format + " -o " +
                          shell_quote(epub))
                  .status,
              0);
    // By content, whatever the name.
    std::filesystem::rename(epub, epub + ".zip");
    // The file's name now ends in .zip, so the kind has to be found in the bytes, here and when
    // the reader program is given the same file below.
    const std::string bytes = testing::read_file(epub + ".zip");
    BookSource book = read_book_source(source_kind_of(epub + ".zip", bytes).kind, bytes, epub, {});
    ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
    // Each level below the first adds two spaces: a level 2 heading has two, a level 3 heading
    // four.
    EXPECT_EQ(subjects_of(book), (std::vector<std::string>{"The Fixture Book", "First Chapter", "  A Section",
                                                           "    Deeper Still", "Second Chapter", "Third Chapter"}));
    EXPECT_EQ(title_of(book), " The Fixture Book - Ada Writer ");
    const testing::ProgramResult r = run_program(shell_quote(testing::reader_tool()) + " --keys '' " +
                                                 shell_quote(epub + ".zip"));
    EXPECT_EQ(r.status, 0) << r.err;
    // No key is sent, so the indented entry has to be on the screen the book opens with.
    EXPECT_NE(r.out.find("  A Section"), std::string::npos) << r.out;
  }
}

// A manual Debian ships as an EPUB: its table of contents is the index, three levels deep.
TEST(EpubSource, ReadsADebianManual) {
  const std::string path = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (live-manual-epub)";
  const std::string bytes = testing::read_file(path);
  BookSource book = read_book_source(SourceKind::epub, bytes, path, {});
  ASSERT_TRUE(book.problems.empty()) << book.problems[0].message;
  const std::vector<std::string> subjects = subjects_of(book);
  EXPECT_GT(subjects.size(), 100u);
  // Gives the length of the list for a subject that is not there, which the comparisons below rely
  // on.
  auto at = [&](const std::string& s) { return std::find(subjects.begin(), subjects.end(), s) - subjects.begin(); };
  // The chain proves order and presence together. A missing subject gets the greatest index and so
  // fails on the left of a less-than, and each of the three subjects stands on the left once, the
  // last of them against the list's length.
  EXPECT_LT(at("    1. About this manual"), at("      1.1 For the impatient"));
  EXPECT_LT(at("      1.1 For the impatient"), at("        1.4.1 Applying changes"));
  EXPECT_LT(at("        1.4.1 Applying changes"), static_cast<long>(subjects.size()));
  // The 21 characters are the title with the space on either side; whatever follows it is left
  // open.
  EXPECT_EQ(title_of(book).substr(0, 21), " Live Systems Manual ");
}

}  // namespace
}  // namespace quire
