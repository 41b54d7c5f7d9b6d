// Finding a text in the book: line by line over the text as the chapter view shows it,
// letters matched without regard to case, a match never running from one stored line
// into the next.
#pragma once

#include <optional>
#include <span>

#include "image/program_image.h"
#include "screen/code_page.h"
#include "views/find_memory.h"

namespace quire {

enum class SearchDirection { forward, backward };

// Where a search begins: the first line it looks at, in the direction it goes. A line
// before the chapter's first (-1) or past its last starts with the next chapter that way.
struct SearchStart {
  unsigned chapter;
  long line;
};

// Asked now and then while a search runs, so that long work can be stopped: true ends
// the search at once with nothing found. Once stopped it stays stopped, so that a search
// of several volumes ends too.
class SearchWatch {
 public:
  bool stop_search() { return stopped_ = stopped_ || stop_now(); }
  bool stopped() const { return stopped_; }

 protected:
  virtual bool stop_now() = 0;
  ~SearchWatch() = default;

 private:
  bool stopped_ = false;
};

// The first match from `start` to the end of the book and on from its start (forward),
// or the last one back to the book's start and on from its end (backward); within a
// line, the first match going forward and the last going back. Every stored line is read
// once, however many chapters share it. Nothing when no line holds `text`, or it is empty
// or longer than a search, or `watch` stopped the search.
std::optional<Match> search_book(const ProgramImage& image, std::span<const uint8_t> text,
                                 SearchStart start, SearchDirection direction,
                                 SearchWatch* watch = nullptr);

// Letters of both cases as one, in the book's code page: A to Z and the page's capitals.
uint8_t fold_case(uint8_t c, CodePage page);

}  // namespace quire
