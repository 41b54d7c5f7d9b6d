// What a printout must hold, written out independently of the printer output.
#pragma once

#include <string>
#include <vector>

#include "support/screen_text.h"

namespace quire::testing {

struct PrintLayout {
  std::string title = " Test Book ";  // as printed: codes already left out
  unsigned margin = 1;
  bool form_feed = true;
  unsigned rule = 78;
};

// One chapter as the printer must receive it; `lines` are the printed forms.
inline std::string expected_chapter(const PrintLayout& l, unsigned number,
                                    const std::vector<std::string>& lines) {
  std::string m(l.margin, ' ');
  std::string rule = m + std::string(l.rule, '=') + "\r\n";
  std::string out = rule + m + l.title + "   Chapter " + std::to_string(number) + "\r\n" + rule + "\r\n";
  for (const std::string& line : lines) out += m + line + "\r\n";
  if (l.form_feed) out += '\f';
  return out;
}

// The lines make_book gives chapter `number` (from 1).
inline std::vector<std::string> book_lines(unsigned number, unsigned count) {
  std::vector<std::string> lines;
  for (unsigned k = 1; k <= count; ++k)
    lines.push_back("c" + std::to_string(number) + " l" + std::to_string(k));
  return lines;
}

}  // namespace quire::testing
