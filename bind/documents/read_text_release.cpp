#include "bind/documents/read_text_release.h"

#include <malloc.h>
#include <chrono>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quire {

void give_back_read_text(std::string_view read) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(read.data());
  const uintptr_t from = (begin + page - 1) / page * page, to = (begin + read.size()) / page * page;
  // Only pages wholly inside the text: the allocator's own bytes around it are kept.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void give_back_free_memory() { malloc_trim(0); }

}  // namespace quire
