// What a printout works with: the book image (its print settings and the chapters), the
// console (the PRINTING and PRINT ERROR boxes, Esc) and the printer ports. The run's
// wider context (views/context.h) is one of these and more.
#pragma once

#include "image/program_image.h"
#include "print/printer_ports.h"
#include "screen/canvas.h"
#include "screen/console.h"

namespace quire {

struct PrintContext {
  ProgramImage& image;
  Console& console;
  PrinterPorts& ports;

  Canvas canvas() { return {console.screen(), image}; }
  ScreenMemory& screen() { return console.screen(); }
};

}  // namespace quire
