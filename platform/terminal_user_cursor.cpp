#include "platform/terminal_user_cursor.h"

// term.h defines the capabilities as macros (bell, lines, ...): kept to this file.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>

namespace quire {

namespace {

const char* capability(const char* name) {
  const char* s = tigetstr(name);
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

void send(const char* s) {
  tputs(s, 1, std::putchar);
  std::fflush(stdout);
}

}  // namespace

bool save_user_cursor() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return false;
  const char* sc = capability("sc");
  bool can = sc && capability("rc");
  if (can) send(sc);
  del_curterm(cur_term);
  return can;
}

void restore_user_cursor() {
  if (const char* rc = capability("rc")) send(rc);
}

}  // namespace quire
