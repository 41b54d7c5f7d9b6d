#include "terminal/type.h"

// term.h defines the capabilities as macros (bell, lines, ...): kept to this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace quire {

namespace {

const char* capability(const char* name) {
  const char* s = tigetstr(name);
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

std::string term_name() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

}  // namespace

TerminalType look_up_terminal() {
  TerminalType type;
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) {
    type.refusal = "the terminal type '" + term_name() + "' is not known here (TERM names it)";
    return type;
  }
  // A terminal that cannot put the cursor anywhere (dumb, a printing one) cannot show a
  // screen: quire would only scroll lines past.
  if (!capability("cup") || hard_copy) {
    type.refusal = "the terminal type '" + term_name() + "' cannot move its cursor; quire needs one that can";
  } else {
    type.alternate_screen = capability("smcup") != nullptr;
    // acsc pairs a letter with the byte the terminal draws it with.
    if (const char* acsc = capability("acsc"))
      for (const char* p = acsc; p[0] && p[1]; p += 2)
        if (static_cast<unsigned char>(p[1]) >= 0x80 && static_cast<unsigned char>(p[1]) <= 0x9F)
          type.c1_line_letters += p[0];
  }
  del_curterm(cur_term);
  return type;
}

}  // namespace quire
