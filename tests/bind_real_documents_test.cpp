// Books of real documents, their chapters as their authors made them: a Markdown changelog
// that writes releases at two heading levels, one whose sections share their names under
// every release, Debian's policy with its underlined chapters, the German Debian
// reference with its table captions and cross-references, and the Debian constitution's
// numbered sections. The excerpts and their licences are in tests/documents/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bind/documents/source_kind.h"
#include "support/run_program.h"

namespace quire {
namespace {

std::string fixture(const std::string& name) {
  return testing::read_file(std::string(QUIRE_SOURCE_DIR) + "/tests/documents/" + name);
}

// The index's subjects of the document, read as quire-bind build reads it.
std::vector<std::string> subjects(const std::string& name, SourceKind kind) {
  MarkdownOptions markdown;
  markdown.name = name;
  const BookSource book = read_book_source(kind, fixture(name), name, SourceOptions{nullptr, markdown});
  EXPECT_TRUE(book.problems.empty()) << name;
  std::vector<std::string> out;
  for (const SourceChapter& ch : book.chapters) out.emplace_back(ch.subject.begin(), ch.subject.end());
  return out;
}

bool holds(const std::vector<std::string>& subjects, const std::string& subject) {
  return std::find(subjects.begin(), subjects.end(), subject) != subjects.end();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// rxjs writes minor releases with # and patch releases with ##: every one is a chapter,
// the patch releases a level deeper.
TEST(RealDocuments, AChangelogOfTwoReleaseLevelsHasAChapterForEveryRelease) {
  const std::vector<std::string> shown = subjects("rxjs-CHANGELOG.md", SourceKind::markdown);
  size_t releases = 0;
  for (const std::string& line : lines_of(fixture("rxjs-CHANGELOG.md"))) {
    const bool minor = line.starts_with("# ["), patch = line.starts_with("## [");
    if (!minor && !patch) continue;
    ++releases;
    const std::string version = line.substr(line.find('[') + 1, line.find(']') - line.find('[') - 1);
    const std::string date = line.substr(line.rfind('(') + 1, 10);
    SCOPED_TRACE(version);
    EXPECT_TRUE(holds(shown, (patch ? "  " : "") + version + " (" + date + ")"));
  }
  EXPECT_GE(releases, 12u);
  EXPECT_EQ(shown.size(), releases);
}

// axios names the sections of every release alike ("Bug Fixes", "New Contributors"), at
// the releases' own level or below them: each carries its release's subject before it.
TEST(RealDocuments, NoIndexRowOfAChangelogIsABareSectionName) {
  const std::vector<std::string> shown = subjects("axios-CHANGELOG.md", SourceKind::markdown);
  size_t sections = 0;
  for (const std::string& subject : shown) {
    SCOPED_TRACE(subject);
    EXPECT_LE(subject.size(), 69u);
    for (const char* section : {"Bug Fixes", "New Contributors", "Maintenance & Chores", "Contributors to this release"}) {
      const size_t at = subject.find(section);
      if (at == std::string::npos) continue;
      ++sections;
      const size_t lead = subject.find(": ");
      EXPECT_NE(lead, std::string::npos);
      EXPECT_LT(lead, at);
      EXPECT_NE(subject.find_first_of("0123456789"), std::string::npos);  // the release's number
    }
  }
  EXPECT_GE(sections, 5u);
  EXPECT_TRUE(holds(shown, "  v1.22.0 - December 2, 2026"));
}

// Policy underlines its chapters with *, its sections with = and - : chapter 2 is a
// chapter of its own, not the end of 1.6, and the sections nest below it.
TEST(RealDocuments, DebianPolicysChaptersAreChapters) {
  const std::vector<std::string> shown = subjects("debian-policy.txt", SourceKind::text);
  for (const char* subject : {"1. About this manual", "  1.6. Translations", "2. The Debian Archive",
                              "  2.1. The Debian Free Software Guidelines", "    2.2.1. The main archive area"})
    EXPECT_TRUE(holds(shown, subject)) << subject;
  // The list of its editors, numbered alone on their lines, is no heading.
  EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), [](const std::string& s) { return s.ends_with("Allbery"); }));
}

TEST(RealDocuments, NoChapterOfTheGermanReferenceIsACaptionOrAReference) {
  const std::vector<std::string> shown = subjects("debian-reference-de.txt", SourceKind::text);
  EXPECT_TRUE(holds(shown, "Kapitel 1. GNU/Linux-Lehrstunde"));
  EXPECT_TRUE(holds(shown, "  1.1. Grundlagen f\x81r die Konsole"));  // ü in code page 437
  EXPECT_GE(shown.size(), 10u);
  for (const std::string& subject : shown) {
    SCOPED_TRACE(subject);
    const std::string text = subject.substr(subject.find_first_not_of(' '));
    EXPECT_FALSE(text.starts_with("Tabelle"));
    EXPECT_FALSE(text.starts_with("* "));
  }
}

// The constitution numbers its sections "1." and "2.1.", with no underline or capitals.
TEST(RealDocuments, ANumberedTextGetsItsSections) {
  const std::vector<std::string> shown = subjects("debian-constitution.txt", SourceKind::text);
  for (const char* subject : {"Constitution for the Debian Project (v1.9)", "1. Introduction",
                              "2. Decision-making bodies and individuals", "  2.1. General rules", "3. Individual Developers",
                              "  3.1. Powers"})
    EXPECT_TRUE(holds(shown, subject)) << subject;
  // Its lists' items ("1. The Developers, by way of ...") stand on consecutive lines.
  EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), [](const std::string& s) { return s.find("The Developers,") != std::string::npos; }));
}

}  // namespace
}  // namespace quire
