/*
 * Keeps the terminal's attributes in step with the pen wanted for the next glyph, sending only the
 * strings for what changes and remembering the result in now_.
 */
#include "terminal/pen.h"

namespace quire {

Pen plain_pen() {
  Pen p;
  p.line_drawing = 0;
  p.known = true;
  return p;
}

void TerminalPen::set(const Pen& want) {
  // Attributes are added one at a time but dropped only together: going from bold red to plain red
  // resets, then sends red again.
  bool reset = !now_.known || (now_.bold && !want.bold) || (now_.blink && !want.blink) ||
               (now_.reverse && !want.reverse) || (want.fg < 0 && now_.fg >= 0) || (want.bg < 0 && now_.bg >= 0);
  if (reset) {
    // Whether sgr0 also leaves the line-drawing set differs between terminals.
    int line_drawing = now_.known && now_.line_drawing == 0 ? 0 : -1;
    bytes_.put_sgr(terminal_.attributes_off);
    now_ = Pen{};
    now_.known = true;
    now_.line_drawing = line_drawing;
  }
  if (want.bold && !now_.bold) bytes_.put_sgr(terminal_.bold);
  if (want.blink && !now_.blink) bytes_.put_sgr(terminal_.blink);
  if (want.reverse && !now_.reverse) bytes_.put_sgr(terminal_.reverse);
  if (want.fg >= 0 && want.fg != now_.fg) bytes_.put_sgr(terminal_.foreground(want.fg));
  if (want.bg >= 0 && want.bg != now_.bg) bytes_.put_sgr(terminal_.background(want.bg));
  if (want.line_drawing != now_.line_drawing && !(want.line_drawing == 0 && terminal_.line_set_off.empty()))
    bytes_.put(want.line_drawing ? terminal_.line_set_on : terminal_.line_set_off);
  now_ = want;
}

void TerminalPen::set_for_blank(const Pen& blank) {
  if (now_.draws_blank_as(blank)) return;
  set(blank);
}

void TerminalPen::reset() {
  bytes_.put(terminal_.attributes_off);
  if (now_.line_drawing != 0) bytes_.put(terminal_.line_set_off);
  // An unknown pen makes the next set() start from a full reset.
  now_ = Pen{};
}

}  // namespace quire
