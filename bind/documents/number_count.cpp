#include "bind/documents/number_count.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>

#include "host/volume_mark.h"

namespace quire {

namespace {

// A text shorter than this is counted at once: a thread would cost more than it saves.
constexpr size_t counted_beside_bytes = size_t{1} << 20;
// The count says how far it has come after each piece of this size.
constexpr size_t piece_bytes = size_t{64} << 10;

}  // namespace

NumberCount::NumberCount(std::string_view text) : text_(text), hash_(document_number_start) {
  if (text.size() < counted_beside_bytes) {
    count();
    return;
  }
  // Signals are the reader's, taken on the thread that waits for keys: the count's
  // thread is born with them all blocked.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([this] { count(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

NumberCount::~NumberCount() {
  if (thread_.joinable()) thread_.join();
}

void NumberCount::count() {
  for (size_t at = 0; at < text_.size();) {
    const size_t end = std::min(text_.size(), at + piece_bytes);
    hash_ = document_number_over(hash_, text_.substr(at, end - at));
    at = end;
    counted_.store(at, std::memory_order_release);
  }
  counted_.store(text_.size() + 1, std::memory_order_release);  // done: the hash is read
}

void NumberCount::wait_past(const char* end) const {
  const bool inside = end != nullptr && end >= text_.data() && end <= text_.data() + text_.size();
  const size_t needed = inside ? static_cast<size_t>(end - text_.data()) : text_.size() + 1;
  while (counted_.load(std::memory_order_acquire) < needed) std::this_thread::yield();
}

uint32_t NumberCount::number() const {
  wait();
  return document_number_end(hash_);
}

}  // namespace quire
