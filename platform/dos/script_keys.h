// The keys of a scripted run: QUIRE_KEYS holds a key list, or @PATH names a file that
// holds one. Read as the reader takes them, so that a list of any length costs only a
// small buffer; the keys not yet taken are the keys waiting in the keyboard buffer.
#pragma once

#include <cstdint>

#include "platform/dos/dos_file.h"
#include "platform/dos/environment.h"
#include "platform/key_stream.h"

namespace quire::dos {

// The list's bytes, from the environment or from a file.
class ListSource {
 public:
  explicit ListSource(FarText text) : text_(text), file_(DosFile::none()), from_file_(false) {}
  explicit ListSource(DosFile file) : file_(static_cast<DosFile&&>(file)), from_file_(true) {}
  int next();
  void rewind();

 private:
  FarText text_;
  DosFile file_;
  bool from_file_;
  uint16_t at_ = 0;
  uint16_t have_ = 0;
  uint8_t buffer_[64];
};

class ScriptKeys {
 public:
  explicit ScriptKeys(ListSource& source) : source_(source), stream_(source) {}
  // Reads the whole list once: false, with the item refused, when it names a key that
  // is none. The keys are then taken from its start.
  bool check(char* bad_item, uint16_t size);
  bool any_left();
  KeyEvent take();

 private:
  ListSource& source_;
  KeyStream<ListSource> stream_;
  KeyEvent key_;
  uint32_t left_ = 0;
};

}  // namespace quire::dos
