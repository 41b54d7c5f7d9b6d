#include "platform/terminal_type.h"

// term.h defines the capabilities as macros (bell, lines, ...): kept to this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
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
    const char* sc = capability("sc");
    const char* rc = capability("rc");
    if (sc && rc) {
      type.cursor_save = sc;
      type.cursor_restore = rc;
    }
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

void send_to_terminal(const std::string& sequence) {
  if (sequence.empty()) return;
  // Before ncurses has the terminal there is no description to pad by.
  if (cur_term)
    tputs(sequence.c_str(), 1, std::putchar);
  else
    std::fputs(sequence.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace quire
