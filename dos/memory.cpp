// The block moves and compares the compiler and the reader call, on the string
// instructions.
// The direction flag is clear from start-up on; memmove sets it only for its own copy.
#include <cstddef>

extern "C" {

void* memcpy(void* dest, const void* src, size_t n) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
  return dest;
}

void* memset(void* dest, int value, size_t n) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(value) : "memory");
  return dest;
}

void* memmove(void* dest, const void* src, size_t n) {
  if (dest <= src || static_cast<const char*>(src) + n <= dest) return memcpy(dest, src, n);
  void* d = static_cast<char*>(dest) + n - 1;
  const void* s = static_cast<const char*>(src) + n - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
  return dest;
}

int memcmp(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

void* memchr(const void* s, int c, size_t n) {
  const auto* p = static_cast<const unsigned char*>(s);
  for (; n > 0; --n, ++p)
    if (*p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
  return nullptr;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// A pure virtual function is never called through a whole object; if it were, the
// reader would stop here rather than run on.
void __cxa_pure_virtual() {
  for (;;) asm volatile("hlt");
}

}

// The C++ library's string_view checks a position it is given and would throw; the
// reader gives none out of range, and has nothing to throw with, so it would stop here.
namespace std {
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
  for (;;) asm volatile("hlt");
}
}  // namespace std
