#include "bind/documents/markdown_chapters.h"

#include <array>

namespace quire {

ChapterPlan plan_chapters(cmark_node* document, int wanted) {
  ChapterPlan plan;
  std::array<int, 7> count{};
  for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n)) {
    if (cmark_node_get_type(n) != CMARK_NODE_HEADING) continue;
    int level = cmark_node_get_heading_level(n);
    if (level < 1 || level > 6) continue;
    if (level == 1) plan.only_top = count[1] == 0 ? n : nullptr;
    ++count[level];
    plan.levels_used |= 1u << level;
  }
  if (wanted > 0) {
    plan.level = wanted;
    plan.chosen = true;
  } else if (count[1] == 1) {
    plan.level = 2;
  } else {
    for (int level = 1; level <= 6 && plan.level == 0; ++level)
      if (count[level] > 1) plan.level = level;
    for (int level = 1; level <= 6 && plan.level == 0; ++level)
      if (count[level] > 0) plan.level = level;
  }
  return plan;
}

int ChapterPlan::deeper_level() const {
  for (int next = level + 1; level > 0 && next <= 6; ++next)
    if (levels_used & (1u << next)) return next;
  return 0;
}

}  // namespace quire
