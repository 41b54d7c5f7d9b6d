// The code pages' glyphs against ICU's converters for the same IBM pages, and the
// capitals Find folds in each.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>

#include "screen/code_page.h"

namespace quire {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// What ICU reads byte `b` as in the IBM page of that number.
char32_t icu_glyph(uint16_t number, uint8_t b) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = "ibm-" + std::to_string(number);
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name.c_str(), &status));
  EXPECT_TRUE(U_SUCCESS(status)) << name;
  if (!converter) return 0;
  const char in[1] = {static_cast<char>(b)};
  const char* from = in;
  return static_cast<char32_t>(ucnv_getNextUChar(converter.get(), &from, in + 1, &status));
}

// Where ICU's IBM tables read a byte otherwise than the pages' Unicode mappings: 437's
// 0xE6 as the Greek mu where quire has always shown the micro sign, and 852's 0xAA,
// the not sign, which ICU's table leaves out.
struct Known {
  CodePage page;
  uint8_t byte;
  char32_t glyph;
};
constexpr Known unlike_icu[] = {{CodePage::cp437, 0xE6, U'\u00B5'}, {CodePage::cp852, 0xAA, U'\u00AC'}};

TEST(CodePage, EveryPageShowsItsUpperHalfAsIcuReadsIt) {
  for (CodePage page : code_pages)
    for (unsigned b = 0x80; b < 0x100; ++b) {
      char32_t expected = icu_glyph(code_page_number(page), static_cast<uint8_t>(b));
      for (const Known& k : unlike_icu)
        if (k.page == page && k.byte == b) expected = k.glyph;
      EXPECT_EQ(code_page_glyph(page, static_cast<uint8_t>(b)), expected)
          << "byte 0x" << std::hex << b << " of code page " << std::dec << code_page_number(page);
    }
}

TEST(CodePage, EveryPageSharesThePcGlyphsBelow0x80AndFindsEachOfItsBytesBack) {
  for (CodePage page : code_pages) {
    for (unsigned b = 0; b < 0x80; ++b)
      EXPECT_EQ(code_page_glyph(page, static_cast<uint8_t>(b)), code_page_glyph(CodePage::cp437, static_cast<uint8_t>(b)));
    // A glyph in both halves (850's § and ¶) is stored as the page's own, above 0x80.
    for (unsigned b = 0x80; b < 0x100; ++b)
      EXPECT_EQ(code_page_byte(page, code_page_glyph(page, static_cast<uint8_t>(b))), b)
          << "byte 0x" << std::hex << b << " of code page " << std::dec << code_page_number(page);
    for (unsigned b = 1; b < 0x80; ++b)
      EXPECT_EQ(code_page_glyph(page, *code_page_byte(page, code_page_glyph(page, static_cast<uint8_t>(b)))),
                code_page_glyph(page, static_cast<uint8_t>(b)));
    EXPECT_EQ(code_page_byte(page, U'A'), 'A');
    EXPECT_EQ(code_page_byte(page, U'\U0001F642'), std::nullopt);
  }
  EXPECT_EQ(code_page_byte(CodePage::cp866, U'\u0416'), 0x86);  // Ж
  EXPECT_EQ(code_page_byte(CodePage::cp437, U'\u0416'), std::nullopt);
}

TEST(CodePage, BooksNameTheirPageByAByteWhoseZeroIs437) {
  EXPECT_EQ(code_page_stored(0), CodePage::cp437);
  EXPECT_EQ(code_page_stored(static_cast<uint8_t>(CodePage::cp866)), CodePage::cp866);
  EXPECT_EQ(code_page_stored(static_cast<uint8_t>(code_pages.size())), std::nullopt);
  for (CodePage page : code_pages) EXPECT_EQ(code_page_numbered(code_page_number(page)), page);
  EXPECT_EQ(code_page_numbered(1252), std::nullopt);
}

TEST(CodePage, FindFoldsTheCapitalsOfEachPage) {
  struct Case {
    CodePage page;
    char32_t capital, small;  // small == capital: the page folds it to nothing else
  };
  const Case cases[] = {
      {CodePage::cp437, U'A', U'a'},           {CodePage::cp437, U'\u00C7', U'\u00E7'},
      {CodePage::cp437, U'\u00D1', U'\u00F1'}, {CodePage::cp437, U'\u03A3', U'\u03A3'},  // 437's sum sign stays
      {CodePage::cp850, U'\u00C3', U'\u00E3'}, {CodePage::cp850, U'\u00D8', U'\u00F8'},
      {CodePage::cp850, U'\u00DE', U'\u00FE'}, {CodePage::cp850, U'\u0131', U'\u0131'},
      {CodePage::cp852, U'\u0150', U'\u0151'}, {CodePage::cp852, U'\u0141', U'\u0142'},
      {CodePage::cp852, U'\u013D', U'\u013E'}, {CodePage::cp852, U'\u017B', U'\u017C'},
      {CodePage::cp866, U'\u0416', U'\u0436'}, {CodePage::cp866, U'\u042F', U'\u044F'},
      {CodePage::cp866, U'\u0401', U'\u0451'}, {CodePage::cp866, U'\u040E', U'\u045E'},
      {CodePage::cp737, U'\u03A3', U'\u03C3'}, {CodePage::cp737, U'\u03C2', U'\u03C3'},
      {CodePage::cp737, U'\u0386', U'\u03AC'}, {CodePage::cp737, U'\u038F', U'\u03CE'},
      {CodePage::cp737, U'\u03AA', U'\u03CA'},
  };
  for (const Case& c : cases) {
    const std::optional<uint8_t> capital = code_page_byte(c.page, c.capital), small = code_page_byte(c.page, c.small);
    ASSERT_TRUE(capital && small);
    EXPECT_EQ(code_page_fold(c.page, *capital), *small) << std::hex << unsigned(c.capital) << " in " << std::dec
                                                        << code_page_number(c.page);
    EXPECT_EQ(code_page_fold(c.page, *small), *small);
  }
  // No page folds a sign or a box line.
  for (CodePage page : code_pages)
    for (char32_t sign : {U'\u2500', U'\u2591', U'\u00B0'})
      if (std::optional<uint8_t> b = code_page_byte(page, sign)) {
        EXPECT_EQ(code_page_fold(page, *b), *b);
      }
}

}  // namespace
}  // namespace quire
