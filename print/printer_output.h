// The printout: chapters sent one byte at a time to the selected port, with the PRINTING
// box, the retries, the PRINT ERROR prompt and Esc to stop.
#pragma once

#include <cstdint>

#include "print/print_context.h"

namespace quire {

// Chapter i (from 0): rule, heading, rule, an empty line, the lines, and a form feed when
// form_feeds is 1. The chapter view's own chapter and position are left alone.
void print_chapter(PrintContext& ctx, unsigned i);
// Chapter i (from 0) of `volume`, another volume of the book, headed as chapter `number`
// of the whole document, with the settings the printout dialog chose.
void print_chapter(PrintContext& ctx, const ProgramImage& volume, unsigned i, unsigned number);

// One byte of the printout, through the retries and the error prompt, then the stop
// check. Once print_aborted is set nothing more is sent or drawn. While a port waits for
// its target, the keyboard is checked as the stop check does.
void print_char(PrintContext& ctx, uint8_t ch);

// The printout is over: the ports close their targets. A command that has not finished
// with its input is waited for until Esc, or not at all once the printout was stopped.
void end_printout(PrintContext& ctx);

}  // namespace quire
