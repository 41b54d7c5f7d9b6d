// The one context of a run: the book image (settings and state), the console, the
// printer ports, the save area that holds the user's screen while the reader runs, what
// finding remembers between keys, and where the open chapter's lines start. The
// printout is the first thing that needs a whole run, so the context stands here, below
// the views that pass it on.
#pragma once

#include "image/line_starts.h"
#include "image/program_image.h"
#include "print/find_memory.h"
#include "print/printer_ports.h"
#include "screen/canvas.h"
#include "screen/console.h"

namespace quire {

struct SaveArea {
  ScreenMemory::Bytes cells{};
};

struct Context {
  ProgramImage& image;
  Console& console;
  PrinterPorts& ports;
  SaveArea& save_area;
  FindMemory find{};
  LineStarts line_starts{};  // of the open chapter

  Canvas canvas() { return {console.screen(), image}; }
  ScreenMemory& screen() { return console.screen(); }
};

}  // namespace quire
