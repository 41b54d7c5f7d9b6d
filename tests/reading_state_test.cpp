// Where each book was left, kept between runs: the folder it is kept in, the file
// written whole and for the user alone, a bounded number of books, and a file quire did
// not write (or that was cut short or spoilt) taken for none, without a word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image/config_fields.h"
#include "quire/reading_state.h"
#include "support/bind_support.h"
#include "support/run_program.h"
#include "support/test_book.h"

namespace quire {
namespace {

using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

std::string identity(unsigned n) {
  char out[17];
  std::snprintf(out, sizeof out, "%016x", n);
  return out;
}

ReadingPlace place(unsigned top) { return {2, true, 3, 4, static_cast<uint16_t>(top)}; }

bool same(const std::optional<ReadingPlace>& got, const ReadingPlace& want) {
  return got && got->volume == want.volume && got->in_chapter_view == want.in_chapter_view &&
         got->index_top == want.index_top && got->selection_row == want.selection_row &&
         got->chapter_top == want.chapter_top;
}

TEST(ReadingState, EachBookHasItsOwnPlaceTheLastOneKept) {
  ScratchDir dir;
  const std::string folder = dir / "state/quire";  // made, with the folder above it
  EXPECT_FALSE(recall_place(folder, identity(1)));
  ASSERT_TRUE(remember_place(folder, identity(1), place(10)));
  ASSERT_TRUE(remember_place(folder, identity(2), {0, false, 0, 1, 0}));
  ASSERT_TRUE(remember_place(folder, identity(1), place(11)));
  EXPECT_TRUE(same(recall_place(folder, identity(1)), place(11)));
  EXPECT_TRUE(same(recall_place(folder, identity(2)), {0, false, 0, 1, 0}));
  EXPECT_FALSE(recall_place(folder, identity(3)));

  // The user's alone, and nothing left beside it.
  struct stat st{};
  ASSERT_EQ(::stat(places_file(folder).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  size_t files = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);
}

// Numbers of five digits, up to the largest a place holds, read back as written, and
// the entry beside them is read as its own.
TEST(ReadingState, FiveDigitNumbersReadBackBesideAnotherBook) {
  ScratchDir dir;
  const std::string folder = dir / "quire";
  const ReadingPlace far{1, true, 10000, 1, 65535}, near{0, true, 12, 3, 10000};
  ASSERT_TRUE(remember_place(folder, identity(1), far));
  ASSERT_TRUE(remember_place(folder, identity(2), near));
  EXPECT_TRUE(same(recall_place(folder, identity(1)), far));
  EXPECT_TRUE(same(recall_place(folder, identity(2)), near));
}

TEST(ReadingState, TheBooksReadLongestAgoAreDropped) {
  ScratchDir dir;
  const std::string folder = dir.str();
  // A full file, book 0 read last, as quire would have written it book by book.
  std::string full = "quire places 1\n";
  for (unsigned k = 0; k < remembered_books; ++k) full += identity(k) + " 2 1 3 4 " + std::to_string(k) + "\n";
  write_file(places_file(folder), full + "end " + std::to_string(remembered_books) + "\n");
  EXPECT_TRUE(same(recall_place(folder, identity(remembered_books - 1)), place(remembered_books - 1)));
  EXPECT_TRUE(same(recall_place(folder, identity(0)), place(0)));
  // A new book drops the one read longest ago; reading an old one again keeps it.
  ASSERT_TRUE(remember_place(folder, identity(1000), place(1)));
  EXPECT_FALSE(recall_place(folder, identity(remembered_books - 1)));
  ASSERT_TRUE(remember_place(folder, identity(remembered_books - 2), place(7)));
  ASSERT_TRUE(remember_place(folder, identity(1001), place(1)));
  EXPECT_FALSE(recall_place(folder, identity(remembered_books - 3)));
  EXPECT_TRUE(same(recall_place(folder, identity(remembered_books - 2)), place(7)));
  EXPECT_TRUE(same(recall_place(folder, identity(0)), place(0)));
  EXPECT_TRUE(same(recall_place(folder, identity(1000)), place(1)));
}

TEST(ReadingState, AFileQuireDidNotWriteWholeIsNone) {
  ScratchDir dir;
  const std::string folder = dir.str();
  const std::string book = identity(5);
  ASSERT_TRUE(remember_place(folder, book, place(9)));
  const std::string good = read_file(places_file(folder));
  ASSERT_TRUE(same(recall_place(folder, book), place(9)));
  const std::string entry = book + " 2 1 3 4 9\n";
  const std::pair<const char*, std::string> spoilt[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 3)},
      {"cut at a line's end", good.substr(0, good.size() - 6)},
      {"another header", "quire places 2\n" + entry + "end 1\n"},
      {"a count that is not the lines'", "quire places 1\n" + entry + "end 2\n"},
      {"lines after the end", good + entry},
      {"a view that is neither", "quire places 1\n" + book + " 2 7 3 4 9\nend 1\n"},
      {"a number too large", "quire places 1\n" + book + " 2 1 3 4 65536\nend 1\n"},
      {"a signed number", "quire places 1\n" + book + " 2 1 3 -4 9\nend 1\n"},
      {"a field missing", "quire places 1\n" + book + " 2 1 3 4\nend 1\n"},
      {"bytes of no text", std::string("\x1f\x8b\x08\0\0\0\n", 7)},
  };
  for (const auto& [what, bytes] : spoilt) {
    write_file(places_file(folder), bytes);
    EXPECT_FALSE(recall_place(folder, book)) << what;
    // The next place kept writes a whole file again, over the spoilt one.
    ASSERT_TRUE(remember_place(folder, book, place(9))) << what;
    EXPECT_EQ(read_file(places_file(folder)), good) << what;
  }
  // Another user's file, whatever it holds (only root can give a file away).
  if (::chown(places_file(folder).c_str(), 65534, 65534) == 0) {
    EXPECT_FALSE(recall_place(folder, book)) << "another user's file was read";
  }
  std::filesystem::remove(places_file(folder));
  std::filesystem::create_directory(places_file(folder));
  EXPECT_FALSE(recall_place(folder, book));
  std::string why;
  EXPECT_FALSE(remember_place(folder, book, place(9), &why));  // no file can take its name
  EXPECT_EQ(why, places_file(folder) + ": Is a directory");
}

// A run that died between writing its new file and renaming it left the file behind:
// the next run to keep a place removes it, but only quire's own, by name and owner.
TEST(ReadingState, FilesARunLeftHalfWrittenAreRemoved) {
  ScratchDir dir;
  const std::string folder = dir.str();
  const char* left_over[] = {"places.a1B2c3", "places.XXXXXX"};
  const char* not_quires[] = {"places.a1B2c", "places.a1B2c3d", "places.a1-2c3", "places.bak", "notes.a1B2c3"};
  for (const char* name : left_over) write_file(dir / name, "quire places 1\n");
  for (const char* name : not_quires) write_file(dir / name, "kept\n");
  std::filesystem::create_directory(dir / "places.folder");
  std::filesystem::create_symlink(dir / "notes.a1B2c3", dir / "places.Linked");
  write_file(dir / "places.Theirs", "");  // another user's, where only root can give a file away
  const bool given_away = ::chown((dir / "places.Theirs").c_str(), 65534, 65534) == 0;
  ASSERT_TRUE(remember_place(folder, identity(1), place(1)));
  for (const char* name : left_over) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const char* name : not_quires) EXPECT_EQ(read_file(dir / name), "kept\n") << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "places.folder"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "places.Linked"));
  if (given_away) {
    EXPECT_TRUE(std::filesystem::exists(dir / "places.Theirs")) << "another user's file was removed";
  }
  EXPECT_TRUE(same(recall_place(folder, identity(1)), place(1)));
}

// Books left at the same moment each keep their place: one run writes at a time, each
// rewriting what the one before it wrote.
TEST(ReadingState, RunsThatEndTogetherAllKeepTheirPlaces) {
  ScratchDir dir;
  const std::string folder = dir / "state/quire";
  constexpr unsigned runs = 20;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (unsigned k = 0; k < runs; ++k) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char byte;
      while (::read(go[0], &byte, 1) < 0) {
      }  // all start at once, when the pipe closes
      ::_exit(remember_place(folder, identity(k), place(k)) ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (unsigned k = 0; k < runs; ++k) EXPECT_TRUE(same(recall_place(folder, identity(k)), place(k))) << k;
  size_t files = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);
}

// Sets the environment for one test and puts it back afterwards.
class Environment {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The state folder is made below the home folder, never the home folder itself; what
// keeps a place from being kept is said.
TEST(ReadingState, TheHomeFolderIsNeverMade) {
  ScratchDir dir;
  const std::string home = dir / "gone/home";
  Environment env;
  env.set("HOME", home.c_str());
  std::string why;
  EXPECT_FALSE(remember_place(home + "/.local/state/quire", identity(1), place(1), &why));
  EXPECT_EQ(why, "the home folder " + home + " is not there");
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
  std::filesystem::create_directories(home);
  EXPECT_TRUE(remember_place(home + "/.local/state/quire", identity(1), place(1), &why)) << why;
  // A folder quire may not write in.
  if (::geteuid() != 0) {
    std::filesystem::create_directories(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0500);
    EXPECT_FALSE(remember_place(dir / "locked/quire", identity(1), place(1), &why));
    EXPECT_EQ(why, dir / "locked/quire" + ": Permission denied");
  }
}

TEST(ReadingState, TheFolderFollowsTheEnvironment) {
  struct Case {
    const char* state;
    const char* xdg;
    const char* home;
    std::optional<std::string> folder;
  } cases[] = {
      {nullptr, "/x/state", "/home/u", "/x/state/quire"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/state/quire"},
      {nullptr, "", "/home/u", "/home/u/.local/state/quire"},
      {nullptr, "relative/state", "/home/u", "/home/u/.local/state/quire"},
      {"off", "/x/state", "/home/u", std::nullopt},
      {"on", "/x/state", "/home/u", "/x/state/quire"},
      {nullptr, nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    Environment env;
    env.set("QUIRE_STATE", c.state);
    env.set("XDG_STATE_HOME", c.xdg);
    env.set("HOME", c.home);
    EXPECT_EQ(reading_state_folder(), c.folder) << (c.xdg ? c.xdg : "(no XDG_STATE_HOME)");
  }
}

TEST(ReadingState, ABookIsKnownByItsVolumesBytes) {
  std::vector<BookImage> one{testing::make_book(3)};
  std::vector<BookImage> same_bytes{testing::make_book(3)};
  std::vector<BookImage> other{testing::make_book(4)};
  std::vector<BookImage> two{testing::make_book(3), testing::make_book(3)};
  EXPECT_EQ(book_identity(one), book_identity(same_bytes));
  EXPECT_NE(book_identity(one), book_identity(other));
  EXPECT_NE(book_identity(one), book_identity(two));
  EXPECT_EQ(book_identity(one).size(), 16u);
  // Where a run opens the book, and where its reader stands, leave it the same book; the
  // identity places were kept under before is the bytes as loaded.
  std::vector<BookImage> opened_elsewhere{testing::make_book(3)};
  opened_elsewhere[0].set_byte(Field::in_chapter_view, 0);
  opened_elsewhere[0].set_word(Field::index_top, 2);
  opened_elsewhere[0].set_word(Field::chapter_top, 9);
  EXPECT_EQ(book_identity(opened_elsewhere), book_identity(one));
  EXPECT_NE(loaded_identity(opened_elsewhere), loaded_identity(one));
  EXPECT_NE(loaded_identity(one), book_identity(one));
  std::vector<BookImage> retitled{testing::make_book(3)};
  retitled[0].set_byte(Field::title, 'X');
  EXPECT_NE(book_identity(retitled), book_identity(one));
}

// A place kept under a book's old identity is dropped when the book's place is kept
// under its identity now, so that the book has one entry.
TEST(ReadingState, ThePlaceUnderTheOldIdentityGivesWay) {
  ScratchDir dir;
  const std::string folder = dir.str();
  ASSERT_TRUE(remember_place(folder, identity(7), place(3)));
  ASSERT_TRUE(remember_place(folder, identity(8), place(4)));
  ASSERT_TRUE(remember_place(folder, identity(9), place(5), nullptr, identity(7)));
  EXPECT_FALSE(recall_place(folder, identity(7)));
  EXPECT_TRUE(same(recall_place(folder, identity(8)), place(4)));
  EXPECT_TRUE(same(recall_place(folder, identity(9)), place(5)));
}

}  // namespace
}  // namespace quire
