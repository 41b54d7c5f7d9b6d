// What is to go to the terminal, kept until one write sends it whole, so that a terminal
// never shows half a screen.
#pragma once

#include <cstddef>
#include <string>

namespace quire {

class TerminalBytes {
 public:
  // A description's string; its delays ($<5>) are for terminals slower than any line
  // quire meets, and are left out.
  void put(const std::string& s);
  // Bytes of text, which no delay can be in.
  void put_text(const char* bytes, size_t size);
  // An SGR sequence, joined to one queued just before it: "ESC[1m ESC[33m" as "ESC[1;33m".
  void put_sgr(const std::string& s);

  // Sends what is queued in one write, and forgets it.
  void flush(int fd);
  // What is queued, taken out instead of written.
  std::string take();
  size_t size() const { return queued_.size(); }

 private:
  std::string queued_;
  size_t sgr_end_ = std::string::npos;  // where the last queued SGR sequence ends
};

}  // namespace quire
