#include "core/quit_prompt.h"

namespace quire {

bool quit(Context& ctx) {
  (void)ctx;
  return true;
}

}  // namespace quire
