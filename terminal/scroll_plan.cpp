#include "terminal/scroll_plan.h"

#include <algorithm>
#include <cstring>

namespace quire {

namespace {

// The bytes a scroll takes, in cells: it must save more than this.
constexpr unsigned scroll_cost = 12;

const uint8_t* row_at(const ScreenMemory::Bytes& b, int r) { return b.data() + r * screen_columns * 2; }

bool rows_equal(const ScreenMemory::Bytes& a, int ra, const ScreenMemory::Bytes& b, int rb) {
  return std::memcmp(row_at(a, ra), row_at(b, rb), screen_columns * 2) == 0;
}

// A few of the row's cells, enough to tell most rows apart; equal hashes are compared whole.
uint64_t row_hash(const ScreenMemory::Bytes& b, int r) {
  const uint8_t* p = row_at(b, r);
  uint64_t h = 0;
  for (int k : {2, 42, 82, 122}) {
    uint64_t w;
    std::memcpy(&w, p + k, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  }
  return h;
}

unsigned cells_differing(const ScreenMemory::Bytes& a, int ra, const ScreenMemory::Bytes& b, int rb) {
  const uint8_t* p = row_at(a, ra);
  const uint8_t* q = row_at(b, rb);
  if (std::memcmp(p, q, screen_columns * 2) == 0) return 0;
  unsigned n = 0;
  for (int k = 0; k < screen_columns; ++k) {
    uint16_t x, y;
    std::memcpy(&x, p + 2 * k, 2);
    std::memcpy(&y, q + 2 * k, 2);
    n += x != y;
  }
  return n;
}

// The longest run of wanted rows that each equal the shown row `distance` below (above)
// them: the rows a scroll would bring where they are wanted.
struct Run {
  int distance = 0, first = 0, length = 0;
};

Run longest_moved_run(const std::array<uint32_t, screen_rows>& shown_as, int rows, bool can_up, bool can_down) {
  Run best;
  for (int far = 1; far < rows; ++far) {
    for (int distance : {far, -far}) {
      if (distance > 0 ? !can_up : !can_down) continue;
      int run = 0;
      for (int r = std::max(0, -distance); r < rows && r + distance < rows; ++r) {
        run = (shown_as[static_cast<size_t>(r)] >> (r + distance)) & 1u ? run + 1 : 0;
        if (run > best.length) best = Run{distance, r - run + 1, run};
      }
    }
  }
  return best;
}

}  // namespace

ScrollPlan plan_scroll(const ShownRows& shown, const ScreenMemory::Bytes& wanted, bool can_up, bool can_down) {
  const int rows = shown.rows;
  auto known = [&](int r) { return shown.known[static_cast<size_t>(r)]; };
  // Rows compared by a hash first: most pairs differ.
  std::array<uint64_t, screen_rows> wanted_hash{}, shown_hash{};
  for (int r = 0; r < rows; ++r) {
    wanted_hash[static_cast<size_t>(r)] = row_hash(wanted, r);
    shown_hash[static_cast<size_t>(r)] = row_hash(shown.cells, r);
  }
  auto equal = [&](int r, int src) {
    return known(src) && wanted_hash[static_cast<size_t>(r)] == shown_hash[static_cast<size_t>(src)] &&
           rows_equal(wanted, r, shown.cells, src);
  };
  std::array<bool, screen_rows> in_place{};
  bool any_change = false;
  for (int r = 0; r < rows; ++r) {
    in_place[static_cast<size_t>(r)] = equal(r, r);
    any_change = any_change || !in_place[static_cast<size_t>(r)];
  }
  if (!any_change) return {};
  // Which rows the terminal shows (bit src) equal each wanted row that changed (r).
  std::array<uint32_t, screen_rows> shown_as{};
  for (int r = 0; r < rows; ++r) {
    if (in_place[static_cast<size_t>(r)]) continue;
    for (int src = 0; src < rows; ++src)
      if (src != r && equal(r, src)) shown_as[static_cast<size_t>(r)] |= 1u << src;
  }
  const Run run = longest_moved_run(shown_as, rows, can_up, can_down);
  if (run.length == 0) return {};
  const int distance = run.distance, run_last = run.first + run.length - 1;

  // The cells each row would draw left where it is, and scrolled by the run's distance.
  std::array<unsigned, screen_rows> staying{}, moving{};
  unsigned cost_unscrolled = 0;
  for (int r = 0; r < rows; ++r) {
    auto i = static_cast<size_t>(r);
    staying[i] = known(r) ? cells_differing(wanted, r, shown.cells, r) : screen_columns;
    int src = r + distance;
    moving[i] = src >= 0 && src < rows && known(src) ? cells_differing(wanted, r, shown.cells, src) : screen_columns;
    cost_unscrolled += staying[i];
  }
  // The cheapest region that holds the run and where it comes from; rows a scroll
  // brings in are drawn whole.
  ScrollPlan plan;
  unsigned best = cost_unscrolled;
  for (int top = 0; top <= (distance < 0 ? run.first + distance : run.first); ++top) {
    for (int bottom = distance > 0 ? run_last + distance : run_last; bottom < rows; ++bottom) {
      unsigned cost = scroll_cost;
      for (int r = 0; r < rows; ++r) {
        auto i = static_cast<size_t>(r);
        if (r < top || r > bottom)
          cost += staying[i];
        else
          cost += r + distance >= top && r + distance <= bottom ? moving[i] : screen_columns;
      }
      if (cost < best) {
        best = cost;
        plan = ScrollPlan{distance, top, bottom};
      }
    }
  }
  return plan;
}

}  // namespace quire
