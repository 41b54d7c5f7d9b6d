// The whole reader on any book the loader accepts, with any keys: the input is a count
// of keys, that many scan/character pairs, then the book file's bytes. The reader's
// invariants are checked before every key; a fault ends the run as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/book_loader.h"
#include "host/scripted_console.h"
#include "reader/reader.h"
#include "support/reader_invariants.h"
#include "support/test_book.h"

namespace {

class CheckingConsole : public quire::ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void watch(const quire::Context& ctx) { ctx_ = &ctx; }
  quire::KeyEvent read_key() override {
    std::string fault = quire::testing::reader_fault(*ctx_);
    if (!fault.empty()) {
      std::fprintf(stderr, "reader fault: %s\n", fault.c_str());
      std::abort();
    }
    return ScriptedConsole::read_key();
  }

 private:
  const quire::Context* ctx_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t key_bytes = size_t{data[0]} * 2;
  if (size < 1 + key_bytes) return 0;
  std::vector<quire::KeyEvent> keys;
  for (size_t k = 0; k < key_bytes; k += 2) keys.push_back({data[1 + k], data[2 + k]});
  quire::LoadedBook book = quire::load_book_bytes({data + 1 + key_bytes, size - 1 - key_bytes});
  if (!book.error.empty()) return 0;
  CheckingConsole console(std::move(keys));
  quire::testing::FakePorts ports;
  quire::SaveArea save_area;
  quire::Context ctx{{book.image, console, ports}, save_area};
  console.watch(ctx);
  quire::run_reader(ctx, "");
  return 0;
}
