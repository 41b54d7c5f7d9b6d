// The one context of a run: the book image (settings and state), the console, the
// printer ports, and the save area that holds the user's screen while the reader runs.
#pragma once

#include "image/program_image.h"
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

  Canvas canvas() { return {console.screen(), image}; }
  ScreenMemory& screen() { return console.screen(); }
};

// What a view's loop asks for when it ends.
enum class ViewChange { open_chapter, enter_index, exit };

}  // namespace quire
