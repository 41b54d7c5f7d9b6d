// The terminal renderer's bytes read by a real terminal emulator (libvterm), in-process:
// after every update the emulator's screen must be the screen memory, cell by cell in
// glyph and colours, with the cursor where the reader put it and the margin around the
// screen blank. Shared by the renderer's table, its random runs and its fuzz target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal/output.h"
#include "screen/screen_memory.h"

struct VTerm;
struct VTermScreen;

namespace quire::testing {

// The terminal descriptions the renderer is checked on: those libvterm emulates.
const std::vector<std::string>& emulated_terminals();

// How the screen's bytes go out: UTF-8 glyphs, or ASCII and the terminal's line-drawing
// set, as under LANG=C.
enum class Glyphs { utf8, ascii_and_lines };

struct RenderSetUp {
  std::string term;
  int lines = 25, columns = 80;
  Glyphs glyphs = Glyphs::utf8;
};

class RenderCheck {
 public:
  // False (with `error`) when the description cannot be read.
  explicit RenderCheck(const RenderSetUp& set_up);
  ~RenderCheck();
  RenderCheck(const RenderCheck&) = delete;
  RenderCheck& operator=(const RenderCheck&) = delete;

  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Draws `screen` (cursor as row << 8 | column, or hidden) and returns where the
  // emulator differs from it, or "".
  std::string show(const ScreenMemory::Bytes& screen, uint16_t cursor, bool hidden);
  // The too-small notice, then what the emulator shows differently, or "".
  std::string show_notice(const std::string& first, const std::string& second);
  // The terminal takes a new size.
  void resize(int lines, int columns);
  // The bytes the last update sent.
  size_t last_bytes() const { return last_bytes_; }

 private:
  void feed(const std::string& bytes);
  std::string compare(const ScreenMemory::Bytes& screen, uint16_t cursor, bool hidden) const;
  std::string compare_notice(const std::string& first, const std::string& second) const;

  RenderSetUp set_up_;
  std::string error_;
  TerminalOutput out_;
  Palette palette_ = Palette::mono;
  std::array<GlyphBytes, 256> glyphs_{};
  bool margin_default_ = true;
  bool cp437_lines_ = false;  // the line-drawing set's bytes are code page 437's
  int top_ = 0, left_ = 0, rows_shown_ = screen_rows;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  size_t last_bytes_ = 0;
};

// A screen of blanks in `attribute`.
ScreenMemory::Bytes blank_screen(uint8_t attribute = 0x07);

// Random screen sequences from `data`, drawn on every emulated terminal at several sizes:
// the first fault found, or "". The fuzz target's body.
std::string check_render_sequence(const uint8_t* data, size_t size);

}  // namespace quire::testing
