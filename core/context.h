// The one context of a run: the book image (settings and state), the console, the
// printer ports, the save area that holds the user's screen while the reader runs, and
// where the open chapter's lines start.
#pragma once

#include "image/line_starts.h"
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
  LineStarts line_starts{};  // of the open chapter

  Canvas canvas() { return {console.screen(), image}; }
  ScreenMemory& screen() { return console.screen(); }
};

// How much a view redraws on its next pass: everything (on entry, after a dialog or a
// declined quit), the index's frame and list, or the chapter's text; 0 after every key.
namespace redraw {
inline constexpr uint8_t all = 5;
inline constexpr uint8_t list = 4;
inline constexpr uint8_t text = 2;
inline constexpr uint8_t none = 0;
}  // namespace redraw

// What a view's loop asks for when it ends.
enum class ViewChange { open_chapter, enter_index, exit };

}  // namespace quire
