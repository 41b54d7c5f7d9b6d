// Books too large for one image: volumes are whole books of whole chapters, fair shares,
// checked first, marked, DOS-named, and the stale ones named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <sys/stat.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <csignal>
#include <sys/wait.h>

#include "bind/images/book_builder.h"
#include "bind/images/output_target.h"
#include "bind/documents/source_kind.h"
#include "bind/images/volume_split.h"
#include "host/book_loader.h"
#include "host/volume_mark.h"
#include "bind/documents/plain_source.h"
#include "bind/exports/plain_unpack.h"
#include "support/bind_support.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::bytes_of;
using testing::file_type;
using testing::run_program;
using testing::ScratchDir;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Chapters of `lines` lines each of about 60 bytes.
BookSource book_of(std::vector<size_t> lines) {
  BookSource book;
  add_setting(book, "title", "  Big Book ", 1);
  for (size_t c = 0; c < lines.size(); ++c) {
    SourceChapter ch{bytes_of("Chapter " + std::to_string(c + 1)), static_cast<int>(c + 2), {}, {}};
    for (size_t l = 0; l < lines[c]; ++l) {
      ch.lines.add(bytes_of("chapter " + std::to_string(c + 1) + " line " + std::to_string(l + 1) + std::string(40, 'x')),
                   static_cast<int>(l));
    }
    book.chapters.push_back(std::move(ch));
  }
  return book;
}

std::string title_of(const ProgramImage& image) {
  return reinterpret_cast<const char*>(image.field_bytes(Field::title).data());
}

TEST(VolumeSplit, VolumesAreWholeBooksOfWholeChapters) {
  // Chapter 3 alone takes three images.
  const BookSource source = book_of({300, 500, 3000, 10, 400});
  ASSERT_GT(book_bytes(source), max_image_size);
  std::vector<BookSource> volumes = split_volumes(source);
  ASSERT_GE(volumes.size(), 4u);
  std::vector<std::string> subjects, lines;
  for (size_t v = 0; v < volumes.size(); ++v) {
    BuiltBook built = build_book(volumes[v]);
    ASSERT_TRUE(built.problems.empty()) << built.problems.front().message;
    EXPECT_LE(built.image.size(), max_image_size);
    EXPECT_TRUE(load_book_bytes(built.image).error.empty());
    BookImage image(built.image);
    EXPECT_EQ(title_of(image),
              "  Big Book (" + std::to_string(v + 1) + "/" + std::to_string(volumes.size()) + ") ");
    for (const SourceChapter& ch : volumes[v].chapters) {
      subjects.push_back(std::string(ch.subject.begin(), ch.subject.end()));
      for (const Bytes& l : ch.lines.copies()) lines.emplace_back(l.begin(), l.end());
    }
  }
  std::vector<std::string> all_lines;
  for (const SourceChapter& ch : source.chapters)
    for (const Bytes& l : ch.lines.copies()) all_lines.emplace_back(l.begin(), l.end());
  EXPECT_EQ(lines, all_lines);  // every line once, in order
  ASSERT_GE(subjects.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(subjects.begin(), subjects.begin() + 3),
            (std::vector<std::string>{"Chapter 1", "Chapter 2", "Chapter 3 (1)"}));
  EXPECT_EQ(subjects[subjects.size() - 3].substr(0, 11), "Chapter 3 (");
  EXPECT_EQ(std::vector<std::string>(subjects.end() - 2, subjects.end()),
            (std::vector<std::string>{"Chapter 4", "Chapter 5"}));
  struct Named {
    std::string out, second;
  };
  for (const Named& n : std::vector<Named>{{"book.img", "book-2.img"}, {"dir.d/book", "dir.d/book-2"},
                                           {"a/.hidden", "a/.hidden-2"}, {"gpl", "gpl-2"}})
    EXPECT_EQ(volume_name(n.out, 2), n.second);
  // A book that fits is itself.
  std::vector<BookSource> one = split_volumes(book_of({10}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(build_book(one[0]).image, build_book(book_of({10})).image);
}

// A title as long as a frame holds gives way to its volume's number, never the frame's
// corners: the title shortened, the number whole.
TEST(VolumeSplit, ALongTitleGivesWayToTheVolumesNumber) {
  BookSource source = book_of({300, 500, 3000, 10, 400});
  const std::string title = " " + std::string(74, 'T') + " ";
  add_setting(source, "title", title, 1);
  std::vector<BookSource> volumes = split_volumes(source);
  ASSERT_GE(volumes.size(), 4u);
  for (size_t v = 0; v < volumes.size(); ++v) {
    BookImage image(build_book(volumes[v]).image);
    const std::string shown = title_of(image);
    SCOPED_TRACE(shown);
    EXPECT_LE(shown.size(), 77u);
    EXPECT_TRUE(shown.ends_with("... (" + std::to_string(v + 1) + "/" + std::to_string(volumes.size()) + ") "));
    EXPECT_TRUE(shown.starts_with(" TTTT"));
  }
}

std::string many_pages(int pages) {
  std::string text;
  for (int p = 1; p <= pages; ++p) {
    text += "Page " + std::to_string(p) + "\n";
    for (int l = 0; l < 60; ++l) text += "words on a line of page " + std::to_string(p) + " and nothing more\n";
    text += "\f";
  }
  return text;
}

TEST(VolumeSplit, TheCommandRefusesOrWritesVolumes) {
  ScratchDir dir;
  testing::write_file(dir / "long", many_pages(40));
  testing::ProgramResult r = run_program(testing::bind_tool() + " build " + (dir / "long") + " -o " + (dir / "long.img"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bytes"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--split"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "long.img"));
  r = run_program(testing::bind_tool() + " build " + (dir / "long") + " --split -o " + (dir / "long.img"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "long-1.img"));
  EXPECT_TRUE(fs::exists(dir / "long-2.img"));
  EXPECT_FALSE(fs::exists(dir / "long.img"));
  // Volumes are never named after a device or standard output.
  for (std::string out : {"/dev/null", "-"}) {
    r = run_program(testing::bind_tool() + " build " + (dir / "long") + " --split -o " + out);
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_NE(r.err.find("must name a file"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out + "-1"));
  }
  for (const char* volume : {"long-1.img", "long-2.img"}) {
    LoadedBook book = load_book_file(dir / volume);
    EXPECT_TRUE(book.error.empty()) << book.error;
    r = run_program(testing::reader_tool() + " --book " + (dir / volume) + " --keys Esc");
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // Volumes of a name without an extension, and of a Markdown book.
  std::string markdown;
  for (int c = 1; c <= 30; ++c) {
    markdown += "# Part " + std::to_string(c) + "\n\n";
    for (int p = 0; p < 60; ++p) markdown += "A paragraph of words that fill a few lines in the book.\n\n";
  }
  testing::write_file(dir / "long.md", markdown);
  r = run_program(testing::bind_tool() + " build " + (dir / "long.md") + " --split -o " + (dir / "md"));
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* volume : {"md-1", "md-2"}) {
    LoadedBook book = load_book_file(dir / volume);
    ASSERT_TRUE(book.error.empty()) << book.error;
    EXPECT_NE(title_of(book.image).find("(" + std::string(1, volume[3]) + "/"), std::string::npos) << title_of(book.image);
  }
}

// A small chapter beside one that takes two images: the cut chapter's parts are even
// and share their volumes with the small one, so no volume is a scrap; chapters that
// fit a volume are never cut.
// Chapters of one size, split in two, come out as even as whole chapters let them: the
// two volumes' chapters differ by one at most.
TEST(VolumeSplit, EqualChaptersMakeVolumesThatDifferByOneChapterAtMost) {
  for (size_t count : {4u, 5u, 8u, 9u, 13u}) {
    const BookSource source = book_of(std::vector<size_t>(count, 1600 / count));  // about 1.5 images
    std::vector<BookSource> volumes = split_volumes(source);
    ASSERT_EQ(volumes.size(), 2u) << count << " chapters";
    const size_t first = volumes[0].chapters.size(), second = volumes[1].chapters.size();
    EXPECT_EQ(first + second, count);
    EXPECT_LE(std::max(first, second) - std::min(first, second), 1u) << first << " and " << second;
  }
}

TEST(VolumeSplit, VolumesAreFairSharesAndFittingChaptersStayWhole) {
  struct Case {
    std::vector<size_t> lines;
  };
  for (const Case& c : std::vector<Case>{{{2, 1600}}, {{800, 800, 800, 3}}, {{900, 20, 900, 20, 900}}}) {
    const BookSource source = book_of(c.lines);
    std::vector<BookSource> volumes = split_volumes(source);
    ASSERT_GE(volumes.size(), 2u);
    size_t smallest = SIZE_MAX, largest = 0;
    for (const BookSource& v : volumes) {
      smallest = std::min(smallest, book_bytes(v));
      largest = std::max(largest, book_bytes(v));
      EXPECT_LE(book_bytes(v), max_image_size);
      for (const SourceChapter& ch : v.chapters) {
        const std::string subject(ch.subject.begin(), ch.subject.end());
        const size_t number = std::stoul(subject.substr(8));
        const bool fits = book_bytes(book_of({c.lines[number - 1]})) <= max_image_size;
        EXPECT_EQ(subject.find('(') == std::string::npos, fits) << subject;
      }
    }
    EXPECT_GT(smallest * 2, largest) << c.lines.size() << " chapters: " << smallest << " beside " << largest;
  }
}

struct DosName {
  std::string out;
  size_t volumes;
  std::string first;  // "" when refused
};

TEST(VolumeSplit, DosVolumesKeepToEightAndThree) {
  for (const DosName& n : std::vector<DosName>{{"SYSENV.EXE", 3, "SYSENV1.EXE"},
                                               {"dir.d/GUIDE.EXE", 12, "dir.d/GUIDE1.EXE"},
                                               {"ABCDEFG.EXE", 9, "ABCDEFG1.EXE"},
                                               {"ABCDEFG.EXE", 10, ""},
                                               {"ENVIRONM.EXE", 2, ""},
                                               {"BOOK.EXEC", 2, ""},
                                               {"MY BOOK.EXE", 2, ""},
                                               {"BOOK", 2, "BOOK1"}}) {
    EXPECT_EQ(dos_volume_name(n.out, 1, n.volumes), n.first) << n.out;
    EXPECT_EQ(dos_volume_refusal(n.out, n.volumes).empty(), !n.first.empty()) << n.out;
  }
  ScratchDir dir;
  testing::write_file(dir / "long", many_pages(40));
  testing::ProgramResult r =
      run_program(testing::bind_tool() + " build " + (dir / "long") + " --split --format exe -o " + (dir / "LONGBOOK.EXE"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("8 characters"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  r = run_program(testing::bind_tool() + " build " + (dir / "long") + " --split --format exe -o " + (dir / "LONG.EXE"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "LONG1.EXE"));
  EXPECT_TRUE(fs::exists(dir / "LONG2.EXE"));
}

// Every volume's place is checked before any is written: a folder or a FIFO among them
// leaves the earlier volumes as they were, and a FIFO is never opened, so never waited
// on. Each volume says which of how many it is of which document, through unpack and
// build again; volumes of an earlier, longer split are named.
TEST(VolumeSplit, VolumesAreCheckedFirstMarkedAndStaleOnesNamed) {
  ScratchDir dir;
  const std::string text = many_pages(70);
  testing::write_file(dir / "long", text);
  const std::string build = "timeout 60 " + testing::bind_tool() + " build " + (dir / "long") + " --split -o " + (dir / "vol.img");
  testing::write_file(dir / "vol-1.img", "an older volume");
  ASSERT_EQ(mkfifo((dir / "vol-2.img").c_str(), 0600), 0);
  testing::ProgramResult r = run_program(build);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("vol-2.img: is a FIFO"), std::string::npos) << r.err;
  EXPECT_EQ(file_type(dir / "vol-2.img"), "fifo");
  fs::remove(dir / "vol-2.img");
  fs::create_directory(dir / "vol-2.img");
  r = run_program(build);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("vol-2.img: is a folder"), std::string::npos) << r.err;
  EXPECT_EQ(testing::read_file(dir / "vol-1.img"), "an older volume");
  fs::remove(dir / "vol-2.img");

  for (const char* stale : {"vol-4.img", "vol-5.img"}) testing::write_file(dir / stale, "of an earlier split");
  r = run_program(build);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + (dir / "vol-4.img") + " to " + (dir / "vol-5.img") + " are left"),
            std::string::npos)
      << r.err;
  std::vector<VolumeMark> marks;
  for (int v = 1; fs::exists(dir / ("vol-" + std::to_string(v) + ".img")) && v <= 3; ++v) {
    const std::string name = dir / ("vol-" + std::to_string(v) + ".img");
    LoadedBook book = load_book_file(name);
    ASSERT_TRUE(book.error.empty()) << book.error;
    marks.push_back(volume_mark(book.image));
    // Unpacked and built again, the volume is itself, its mark kept.
    UnpackedBook source = unpack_book(book.image);
    ASSERT_EQ(source.error, "");
    BuiltBook again = build_book(parse_plain_source(source.source));
    EXPECT_EQ(again.image, Bytes(book.image.bytes().begin(), book.image.bytes().end())) << name;
  }
  ASSERT_EQ(marks.size(), 3u);
  for (size_t v = 0; v < marks.size(); ++v) {
    EXPECT_EQ(marks[v].number, v + 1);
    EXPECT_EQ(marks[v].count, 3);
    EXPECT_EQ(marks[v].document, document_number(text));
    EXPECT_TRUE(marks[v].same_split(marks[0]));
  }
  // A book that fits is no volume, and leaves the whole earlier split behind.
  testing::write_file(dir / "short", many_pages(2));
  r = run_program(testing::bind_tool() + " build " + (dir / "short") + " --split -o " + (dir / "vol.img"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + (dir / "vol-1.img") + " to " + (dir / "vol-5.img") + " are left"), std::string::npos)
      << r.err;
  EXPECT_FALSE(volume_mark(load_book_file(dir / "vol.img").image).is_volume());
}

}  // namespace
}  // namespace quire
