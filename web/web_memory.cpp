// The few routines the compiler and the C++ library's headers call on their own (copies
// of structures, filled arrays, the length of a string), which a module with no C
// library must bring itself.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  while (n--) *d++ = *s++;
  return to;
}

void* memmove(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (d < s) {
    while (n--) *d++ = *s++;
  } else {
    while (n--) d[n] = s[n];
  }
  return to;
}

void* memset(void* to, int value, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  while (n--) *d++ = static_cast<unsigned char>(value);
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; n; --n, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

// std::string_view measures and searches with these when the compiler cannot fold them.
size_t strlen(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

void* memchr(const void* bytes, int value, size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (; n; --n, ++p)
    if (*p == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p);
  return nullptr;
}

// What the C++ library calls where it would throw (a substring past the end, which
// quire never asks for): stop the module.
[[noreturn]] void abort() { __builtin_trap(); }

// Never called: no object is left abstract. A trap, should one ever be.
void __cxa_pure_virtual() { __builtin_trap(); }

}
