// The terminal's current attributes and how to get from them to the ones a cell wants
// in the fewest bytes: SGR sequences sent only where an attribute changes, joined into
// one, and a reset only where an attribute has to be turned off.
#pragma once

#include "terminal/bytes.h"
#include "terminal/description.h"

namespace quire {

// How a cell is drawn: curses colour numbers, -1 the terminal's own.
struct Pen {
  short fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  int line_drawing = 0;  // 1 on, 0 off, -1 not known
  bool known = false;
  bool looks_like(const Pen& o) const {
    return fg == o.fg && bg == o.bg && bold == o.bold && blink == o.blink && reverse == o.reverse;
  }
  // A blank shows its background alone.
  bool draws_blank_as(const Pen& blank) const { return known && !reverse && bg == blank.bg && line_drawing == 0; }
};

// The terminal's own colours and no attribute.
Pen plain_pen();

class TerminalPen {
 public:
  TerminalPen(TerminalDescription& terminal, TerminalBytes& bytes) : terminal_(terminal), bytes_(bytes) {}

  const Pen& now() const { return now_; }
  void set(const Pen& want);
  // Any pen of the blank's background draws or erases it.
  void set_for_blank(const Pen& blank);
  // Turns every attribute off, as at the end of the run.
  void reset();
  // The terminal's attributes may be anything now.
  void forget() { now_ = Pen{}; }

 private:
  TerminalDescription& terminal_;
  TerminalBytes& bytes_;
  Pen now_;
};

}  // namespace quire
