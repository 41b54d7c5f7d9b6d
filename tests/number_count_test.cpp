// The document's number counted beside the reading: the number of the whole text,
// whether it is counted at once or on a thread, and the one every volume of a long text
// carries, as its text was before it was read (and let go, or read in another encoding).
#include <gtest/gtest.h>

#include <string>

#include "bind/documents/document_book.h"
#include "bind/documents/number_count.h"
#include "host/book_image.h"
#include "host/volume_mark.h"

namespace quire {
namespace {

// Prose of `bytes` bytes, its lines ended, its paragraphs under headings now and then.
std::string prose(size_t bytes, const std::string& word = "word") {
  std::string out;
  for (size_t k = 0; out.size() < bytes; ++k) {
    if (k % 40 == 0) out += "\nSection " + std::to_string(k / 40) + "\n===========\n\n";
    out += "A line of the text, " + word + " " + std::to_string(k) + ", and some more of it to fold.\n";
  }
  out.resize(bytes);
  return out;
}

TEST(NumberCount, CountsTheWholeTextAtOnceOrBesideTheReading) {
  for (size_t bytes : {size_t{0}, size_t{5}, (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{3} << 20) + 17}) {
    const std::string text = prose(bytes);
    NumberCount count(text);
    count.wait_past(text.data() + text.size() / 2);
    EXPECT_EQ(count.number(), document_number(text)) << bytes;
  }
}

TEST(NumberCount, EveryVolumeOfALongDocumentCarriesItsNumber) {
  // Text in UTF-8, and in Windows-1252 (read in another encoding, the text as it came is
  // let go); Markdown, which gives back what it has read too.
  struct Case {
    std::string name, word;
  };
  for (const Case& c : {Case{"long.txt", "word"}, Case{"long.txt", "caf\xE9"}, Case{"long.md", "word"}}) {
    const std::string text = prose(size_t{5} << 20, c.word);
    const DocumentBook book = document_book(text, {}, c.name, c.name);
    ASSERT_EQ(book.fault, DocumentFault::none) << book.error;
    ASSERT_GE(book.volumes.size(), 2u);
    ASSERT_LE(book.volumes.size(), 255u);
    for (const Bytes& volume : book.volumes) {
      const BookImage image(volume);
      EXPECT_EQ(volume_mark(image).document, document_number(text)) << c.name << " " << c.word;
    }
  }
}

}  // namespace
}  // namespace quire
