// Sources made of one thing many times, as an attacker makes them to cost memory: empty
// headings, one-line chapters, a text of capital headings, a text of nothing but a
// character code page 437 lacks. Each is made into the book it should be: every chapter
// there, in order, and the characters told of in one warning or one problem.
#include <gtest/gtest.h>

#include <string>

#include "bind/documents/document_book.h"
#include "host/book_image.h"

namespace quire {
namespace {

std::string repeated(size_t times, const auto& piece) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += piece(k);
  return out;
}

DocumentBook road(std::string text, const std::string& name, bool strict = false) {
  DocumentChoices choices;
  choices.strict = strict;
  return document_book(std::move(text), choices, name, name);
}

size_t chapters_in(const DocumentBook& book) {
  size_t chapters = 0;
  for (const Bytes& volume : book.volumes) chapters += BookImage(volume).word(Field::chapter_count);
  return chapters;
}

TEST(Floods, EveryChapterOfAFloodIsMade) {
  constexpr size_t many = 20'000;
  struct Case {
    const char* what;
    std::string name, text;
    size_t chapters;
  };
  const Case cases[] = {
      {"empty headings", "empty.md", repeated(many, [](size_t) { return std::string("#\n"); }), many},
      {"one-line chapters", "one-line.md",
       repeated(many, [](size_t k) { return "# c" + std::to_string(k) + "\nx\n"; }), many},
      {"capital headings", "capitals.txt",
       repeated(many, [](size_t k) { return "\nCHAPTER " + std::to_string(k + 1) + "\n\nIts text.\n"; }), many},
  };
  for (const Case& c : cases) {
    const DocumentBook book = road(c.text, c.name);
    ASSERT_EQ(book.fault, DocumentFault::none) << c.what << ": " << book.error;
    EXPECT_GT(book.volumes.size(), 1u) << c.what;
    EXPECT_EQ(chapters_in(book), c.chapters) << c.what;
  }
}

// A megabyte of euro signs: one warning that counts them and names the first five, and
// with --strict one problem at the first that counts them all.
TEST(Floods, ACharacterWithoutAFormIsToldOfOnce) {
  constexpr size_t euros = 350'000;
  const std::string text = repeated(euros, [](size_t) { return std::string("\u20AC"); }) + "\n";
  const DocumentBook shown = road(text, "euro.txt");
  ASSERT_EQ(shown.fault, DocumentFault::none) << shown.error;
  ASSERT_EQ(shown.warnings.size(), 1u);
  EXPECT_EQ(shown.warnings[0].message,
            "350000 characters outside code page 437 shown in the closest form: "
            "euro.txt:1:1, euro.txt:1:2, euro.txt:1:3, euro.txt:1:4, euro.txt:1:5, ...");
  const DocumentBook refused = road(text, "euro.txt", true);
  ASSERT_NE(refused.fault, DocumentFault::none);
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(refused.problems[0].line, 1);
  EXPECT_EQ(refused.problems[0].column, 1);
  EXPECT_EQ(refused.problems[0].message,
            "the character U+20AC has no form in code page 437 (the first of 350000 characters without one)");
}

}  // namespace
}  // namespace quire
