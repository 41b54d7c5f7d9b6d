#include "print/printer_output.h"

#include "print/fixed_text.h"
#include "print/printout_layout.h"
#include "screen/draw.h"
#include "screen/keyboard.h"

namespace quire {

namespace {

// Both boxes stand where the quit box does, over the middle of the printout dialog.
constexpr ScreenOffset box_from_anchor = 174;
constexpr uint8_t error_attr = 0x4F;  // white on red whatever the colour table says
constexpr uint8_t tries_per_byte = 3;

constexpr char printing_box[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\0"
    "\xBA  PRINTING   \xBA\0"
    "\xC8 Esc to stop \xBC\0";
constexpr char print_error_box[] =
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\0"
    "\xBA PRINT ERROR \xBA\0"
    "\xC8 Retry/Abort \xBC\0";

bool aborted(const ProgramImage& image) { return image.byte(Field::print_aborted) == 1; }

void show_box(PrintContext& ctx, Text box, uint8_t attr) {
  auto pos = static_cast<ScreenOffset>(ctx.image.word(Field::dialog_anchor) - box_from_anchor);
  write_panel(ctx.canvas(), pos, box, attr);
  // A byte may block on a slow printer: the user must see the box before it does.
  ctx.console.present();
}

void stop_printout(PrintContext& ctx) { ctx.image.set_byte(Field::print_aborted, 1); }

// Keys typed while printing are dropped, except an Esc, which stops the printout and
// leaves whatever was typed behind it waiting. A console that closed stops it too. True
// when the printout is to stop.
bool stop_check(PrintContext& ctx) {
  while (ctx.console.key_waiting()) {
    if (ctx.console.read_key().scan == scan::esc) {
      stop_printout(ctx);
      return true;
    }
  }
  if (ctx.console.closed()) stop_printout(ctx);
  return ctx.console.closed();
}

// A port that waits for its target checks the keyboard between slices of the wait, as
// after every byte. A signal that ends quire is noticed there too: the console's check
// for a key is where the console closes. Once the printout is stopped, nothing of it is waited
// for, not even a command still at work on it.
class StopKeyWait final : public PortWait {
 public:
  explicit StopKeyWait(PrintContext& ctx) : ctx_(ctx) {}
  bool stop_waiting() override { return aborted(ctx_.image) || stop_check(ctx_); }

 private:
  PrintContext& ctx_;
};

// Sends the byte as the port's service would: a printer is tried until it reports
// neither time-out nor I/O error or the tries run out, a serial port once.
bool send_byte(PrintContext& ctx, uint8_t ch) {
  ProgramImage& image = ctx.image;
  StopKeyWait wait(ctx);
  unsigned port = image.word(Field::printer_port);
  if (port >= 2) return (ctx.ports.send(port, ch, wait) & port_status::com_failed) == 0;
  for (;;) {
    uint8_t status = ctx.ports.send(port, ch, wait);
    if ((status & (port_status::lpt_time_out | port_status::lpt_io_error)) == 0) return true;
    if (aborted(image)) return false;  // Esc while the port waited: no more tries
    auto left = static_cast<uint8_t>(image.byte(Field::retries_left) - 1);
    image.set_byte(Field::retries_left, left);
    if (left == 0) return false;
  }
}

}  // namespace

void print_char(PrintContext& ctx, uint8_t ch) {
  ProgramImage& image = ctx.image;
  for (;;) {
    image.set_byte(Field::retries_left, tries_per_byte);
    if (aborted(image)) break;
    show_box(ctx, fixed_text(printing_box), image.colour(4));
    if (send_byte(ctx, ch)) break;
    // The Esc came while the port waited; like the stop check, leave the keys behind it.
    if (aborted(image)) return;
    show_box(ctx, fixed_text(print_error_box), error_attr);
    beep(ctx.console);
    uint8_t answer = ctx.console.read_key().scan;
    if (ctx.console.closed() || answer == scan::esc || answer == scan::key_a) {
      stop_printout(ctx);
      return;
    }
  }
  stop_check(ctx);
}

void end_printout(PrintContext& ctx) {
  StopKeyWait wait(ctx);
  ctx.ports.end_printout(wait);
}

void print_chapter(PrintContext& ctx, unsigned i) { print_chapter(ctx, ctx.image, i, i + 1); }

void print_chapter(PrintContext& ctx, const ProgramImage& volume, unsigned i, unsigned number) {
  emit_chapter(ctx.image, volume, i, number, [&ctx](uint8_t ch) { print_char(ctx, ch); });
}

}  // namespace quire
