// The characters a source's text shows, one at a time, as code page 437 is asked for
// them: composed (a letter and the accent typed after it are the one letter, so "Cafe"
// and U+0301 is "Café"), and without the characters that show nothing at all (zero-width
// spaces and joiners, direction marks and embeddings, a byte-order mark inside the
// text, variation selectors, the soft hyphen, an emoji's skin tone and the keycap drawn
// around a digit). Each knows the source bytes it came from
// and their column, counted as the text is read, so that a long line costs no more
// than a short one for each character.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quire {

struct ShownCharacter {
  char32_t c;               // bad_utf8 for a byte that is no UTF-8
  std::string_view source;  // the bytes it came from (a composed letter: all of them)
  size_t column;            // of the source's first character, in characters from 1
  std::string_view cluster;  // the source of the letter it belongs to and its marks
};

// Whether the ASCII byte at `at` stands as itself, no mark after it composing with it:
// most of any text, which a reader may then take as its bytes without a ShownText. A
// ShownText of the stretch between such bytes gives what a ShownText of the whole would.
inline bool ascii_stands_alone(std::string_view s, size_t at) {
  return static_cast<unsigned char>(s[at]) < 0x80 &&
         (at + 1 == s.size() || static_cast<unsigned char>(s[at + 1]) < 0x80);
}

class ShownText {
 public:
  explicit ShownText(std::string_view utf8) : text_(utf8) {}

  // The next character, or false at the text's end.
  bool next(ShownCharacter& out);

 private:
  void read_cluster();
  void compose();

  std::string_view text_;
  size_t at_ = 0;      // the next source byte to read
  size_t column_ = 1;  // the column of text_[at_]
  // The cluster read last (a character and the marks that compose with it), not yet
  // all given out.
  std::vector<ShownCharacter> cluster_;
  size_t given_ = 0;
};

}  // namespace quire
