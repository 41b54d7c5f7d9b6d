/*
 * Opens the terminal description only long enough to send sc and copy rc, which the caller keeps
 * and passes back to restore the cursor.
 */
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

std::string save_user_cursor() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return {};
  const char* sc = capability("sc");
  const char* rc = capability("rc");
  // Without rc a saved cursor could not be put back, so sc is not sent either.
  std::string restore = sc && rc ? rc : "";
  if (!restore.empty()) send(sc);
  // Frees the description, so rc had to be copied into restore first.
  del_curterm(cur_term);
  return restore;
}

void restore_user_cursor(const std::string& restore) {
  if (!restore.empty()) send(restore.c_str());
}

}  // namespace quire
