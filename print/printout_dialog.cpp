#include "print/printout_dialog.h"

namespace quire {

void printout_dialog(Context& ctx) { ctx.image.set_byte(Field::redraw_level, 5); }

}  // namespace quire
