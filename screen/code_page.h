// The code pages a book's text may be in: the PC's own sets of 256 glyphs, one byte a
// cell. 437 is the PC's first and every book's unless it says otherwise; 850 (Western
// Europe), 852 (Central Europe), 866 (Cyrillic) and 737 (Greek) are the same screen
// with another font. All share the glyphs of 0x00-0x7F; they differ above.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "image/program_image.h"

namespace quire {

// As a book stores it (the configuration block's code_page byte): 0 is 437, so that a
// book made before pages were chosen reads as it always did. New pages go at the end.
enum class CodePage : uint8_t { cp437, cp850, cp852, cp866, cp737 };

inline constexpr std::array<CodePage, 5> code_pages{CodePage::cp437, CodePage::cp850, CodePage::cp852,
                                                   CodePage::cp866, CodePage::cp737};

// The page's number as the PC named it: 437, 850, ...
uint16_t code_page_number(CodePage page);

// The page of that number, if quire has it.
std::optional<CodePage> code_page_numbered(unsigned number);

// The page a stored code_page byte names, if quire has it.
std::optional<CodePage> code_page_stored(uint8_t stored);

// The glyph of a screen byte in the page; NUL shows as a blank.
char32_t code_page_glyph(CodePage page, uint8_t byte);

// The byte whose glyph is `c` in the page, if it has it. Plain ASCII maps to itself.
std::optional<uint8_t> code_page_byte(CodePage page, char32_t c);

// Letters of both cases as one, as Find matches them: the small letter of a capital that
// the page also has in small, every other byte as it is.
uint8_t code_page_fold(CodePage page, uint8_t byte);

// The page a book's text is in: 437 for any value quire does not know (the loader
// refuses those, and the reader stays safe whatever it is given).
inline CodePage book_code_page(const ProgramImage& image) {
  return code_page_stored(image.byte(Field::code_page)).value_or(CodePage::cp437);
}

}  // namespace quire
