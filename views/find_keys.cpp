#include "views/find_keys.h"

#include <algorithm>
#include <string_view>

#include "image/selection.h"
#include "screen/keyboard.h"
#include "views/book_list.h"
#include "views/book_reading.h"
#include "views/book_search.h"
#include "views/chapter_view.h"
#include "views/prompt_box.h"
#include "views/volumes.h"

namespace quire {

namespace {

constexpr uint8_t bar_colour = 4;
// Five digits, as the PC's box had; a book of more chapters takes as many as its last
// number has.
constexpr unsigned chapter_digits = 5;

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Printable characters: ASCII and the code page's letters and signs, by character code.
std::optional<uint8_t> printable(KeyEvent key) {
  if ((key.chr >= 0x20 && key.chr < 0x7F) || (key.chr >= 0x80 && key.chr < 0xFF)) return key.chr;
  return std::nullopt;
}

// A digit of the top row, by scan code whatever the shift keys make of it.
std::optional<uint8_t> top_row_digit(KeyEvent key) {
  if (key.scan < scan::digit_1 || key.scan > scan::digit_0) return std::nullopt;
  return key.scan == scan::digit_0 ? uint8_t{'0'} : static_cast<uint8_t>('1' + key.scan - scan::digit_1);
}

PromptBox find_box() { return {bytes_of(" Find: "), find_text_capacity, printable}; }
PromptBox chapter_box(const Context& ctx) {
  unsigned digits = 1;
  for (unsigned long last = book_chapters(ctx); last >= 10; last /= 10) ++digits;
  return {bytes_of(" Chapter: "), std::max(chapter_digits, digits), top_row_digit};
}

// Moves the selection one chapter at a time, as Left and Right do, until `chapter` is
// selected.
void select_chapter(ProgramImage& image, unsigned chapter) {
  for (unsigned k = image.word(Field::chapter_count); k > 0 && selected_chapter(image) > chapter; --k)
    selection_up(image);
  for (unsigned k = image.word(Field::chapter_count); k > 0 && selected_chapter(image) < chapter; --k)
    selection_down(image);
}

// The chapter view searches from the line after (or before) the one it shows a match
// on, else its top line; the index from the selected chapter's first line.
SearchStart search_start(const Context& ctx, SearchDirection direction) {
  const ProgramImage& image = ctx.image;
  const unsigned chapter = selected_chapter(image);
  const bool forward = direction == SearchDirection::forward;
  if (image.byte(Field::in_chapter_view) == 0) return {chapter, forward ? 0L : -1L};
  long current = image.word(Field::chapter_top);
  const std::optional<Match>& shown = ctx.find.match;
  if (shown && shown->chapter == chapter && shown->top == image.word(Field::chapter_top))
    current = shown->line;
  return {chapter, forward ? current + 1 : current - 1};
}

// A notice stands until the next key. Esc only puts it away: Esc typed at a notice means
// the notice, and leaving quire for it would lose the place. Any other key is held for
// the view, which takes it as usual once it has redrawn itself.
void show_notice(Context& ctx, std::string_view notice) {
  draw_notice_box(ctx, find_box(), bytes_of(notice));
  // A key typed while the search ran is the next key.
  if (!ctx.find.held_key) ctx.find.held_key = wait_key(ctx.console);
  if (ctx.find.held_key && ctx.find.held_key->scan == scan::esc) ctx.find.held_key.reset();
  ctx.image.set_byte(Field::redraw_level, redraw::all);
}

// A miss: a beep and the notice.
void show_not_found(Context& ctx) {
  beep(ctx.console);
  show_notice(ctx, "Not found");
}

// Keys typed while a search runs, as the printout's stop check takes them: Esc stops the
// search, and so does a console that closed (Ctrl+C, a signal), whose check for a key
// is where it notices. Any other key is held for the view and keeps its place before
// the keys behind it, which wait.
class SearchStopKeys final : public SearchWatch {
 public:
  explicit SearchStopKeys(Context& ctx) : ctx_(ctx) {}

 private:
  bool stop_now() override {
    Console& console = ctx_.console;
    if (console.keys_come_while_working() && console.key_waiting() && !ctx_.find.held_key) {
      KeyEvent key = console.read_key();
      if (key.scan == scan::esc && !console.closed()) return true;
      ctx_.find.held_key = key;
    }
    return console.closed();
  }

  Context& ctx_;
};

std::optional<ViewChange> search(Context& ctx, SearchDirection direction) {
  // A search goes through the whole book, and round: all of it must have come.
  if (!wait_for_chapters(ctx, whole_book)) return std::nullopt;
  SearchStopKeys keys(ctx);
  std::optional<DocumentMatch> found =
      search_document(ctx, ctx.find.last_search.view(), search_start(ctx, direction), direction, &keys);
  if (keys.stopped()) {
    // The view shows again what it showed before the search.
    ctx.image.set_byte(Field::redraw_level, redraw::all);
    if (ctx.console.closed()) ctx.find.held_key.reset();
    return std::nullopt;
  }
  if (!found) {
    show_not_found(ctx);
    return std::nullopt;
  }
  show_volume(ctx, found->volume);
  ctx.find.match = found->match;
  ctx.find.mark_match = true;
  select_chapter(ctx.image, found->match.chapter);
  return ViewChange::show_match;
}

// Enter with nothing typed searches again for the last text, as less does.
std::optional<ViewChange> find_from_box(Context& ctx) {
  TypedText typed;
  BoxAnswer answer = type_in_box(ctx, find_box(), typed);
  ctx.image.set_byte(Field::redraw_level, redraw::all);
  if (answer == BoxAnswer::esc) return std::nullopt;
  if (!typed.empty()) ctx.find.last_search = typed;
  if (ctx.find.last_search.empty()) return std::nullopt;
  return search(ctx, SearchDirection::forward);
}

// The chapter typed, as a number on the command line would choose it: 0 is the index,
// a number past the last chapter the last chapter, which stands in the index's first row.
// The numbers go through every volume of the book.
std::optional<ViewChange> go_to_from_box(Context& ctx, uint8_t first_digit) {
  TypedText digits;
  digits.add(first_digit);
  BoxAnswer answer = type_in_box(ctx, chapter_box(ctx), digits);
  ctx.image.set_byte(Field::redraw_level, redraw::all);
  if (answer == BoxAnswer::esc || digits.empty()) return std::nullopt;
  unsigned long number = 0;
  for (uint8_t d : digits.view()) number = number * 10 + (d - '0');
  if (number == 0) return ViewChange::enter_index;
  if (!wait_for_chapters(ctx, number)) return std::nullopt;
  ProgramImage& image = ctx.image;
  unsigned long chapter = show_numbered_chapter(ctx, number);
  image.set_word(Field::index_top, static_cast<uint16_t>(chapter - 1));
  image.set_word(Field::selection_row, 1);
  return ViewChange::open_chapter;
}

}  // namespace

std::optional<ViewChange> handle_find_key(Context& ctx, KeyEvent key) {
  if (key.chr == '/') return find_from_box(ctx);
  if ((key.chr == 'n' || key.chr == 'N') && !ctx.find.last_search.empty())
    return search(ctx, key.chr == 'n' ? SearchDirection::forward : SearchDirection::backward);
  if (std::optional<uint8_t> digit = top_row_digit(key)) return go_to_from_box(ctx, *digit);
  return std::nullopt;
}

std::optional<KeyEvent> next_view_key(Context& ctx) {
  ctx.console.command_begins(ctx.find.held_key);
  std::optional<KeyEvent> key = ctx.find.held_key ? ctx.find.held_key : wait_key(ctx.console);
  ctx.find.held_key.reset();
  ctx.find.mark_match = false;
  return key;
}

void place_match(Context& ctx) {
  if (!ctx.find.match) return;
  ProgramImage& image = ctx.image;
  Match& match = *ctx.find.match;
  match.top = std::min(match.line, last_chapter_top(image));
  image.set_word(Field::chapter_top, static_cast<uint16_t>(match.top));
}

void mark_match_row(Context& ctx, ScreenOffset row_pos, unsigned line, unsigned row_in_line) {
  const std::optional<Match>& match = ctx.find.match;
  if (!ctx.find.mark_match || !match || match->line != line) return;
  if (match->chapter != selected_chapter(ctx.image)) return;
  const uint8_t attr = ctx.image.colour(bar_colour);
  for (unsigned k = match->first_cell; k < match->first_cell + match->cells; ++k)
    if (k / match->row_cells == row_in_line)
      ctx.screen().put_attr(row_pos + 2u * (k % match->row_cells), attr);
}

}  // namespace quire
