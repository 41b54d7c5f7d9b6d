/*
 * Turns the text of one key-list item, or one character, into a scan code and character.
 * split_repeat takes a count off first; key_of_item then tries a single byte, a UTF-8 character
 * where that is compiled in, a 0x pair and last a name, and gives nullopt when none fits. No state
 * is kept between calls. The item split_repeat returns is a view of the caller's text, which must
 * outlive it.
 */
#include "keys/key_names.h"

#include <array>

namespace quire {

namespace {

// The key is its scan code, then its character, 0 when it types none: up and kp8 share scan code
// 0x48 and differ only in 0 against '8'. The comma has a name because a bare one separates items.
struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

// The element type is named, so that GCC 12 keeps the table among the constants (see
// config_fields).
// clang-format off
constexpr auto named_keys = std::to_array<NamedKey>({
  NamedKey{"esc", {0x01, 0x1B}},       NamedKey{"enter", {0x1C, 0x0D}},
  NamedKey{"kpenter", {0x1C, 0x0D}},   NamedKey{"tab", {0x0F, 0x09}},
  NamedKey{"backspace", {0x0E, 0x08}}, NamedKey{"space", {0x39, 0x20}},
  NamedKey{"comma", {0x33, 0x2C}},
  NamedKey{"f1", {0x3B, 0}}, NamedKey{"f2", {0x3C, 0}}, NamedKey{"f3", {0x3D, 0}},
  NamedKey{"f4", {0x3E, 0}}, NamedKey{"f5", {0x3F, 0}}, NamedKey{"f6", {0x40, 0}},
  NamedKey{"f7", {0x41, 0}}, NamedKey{"f8", {0x42, 0}}, NamedKey{"f9", {0x43, 0}},
  NamedKey{"f10", {0x44, 0}}, NamedKey{"f11", {0x85, 0}}, NamedKey{"f12", {0x86, 0}},
  NamedKey{"ctrl+left", {0x73, 0}},  NamedKey{"ctrl+right", {0x74, 0}},
  NamedKey{"ctrl+end", {0x75, 0}},   NamedKey{"ctrl+pgdn", {0x76, 0}},
  NamedKey{"ctrl+home", {0x77, 0}},  NamedKey{"ctrl+pgup", {0x84, 0}},
  NamedKey{"ctrl+up", {0x8D, 0}},    NamedKey{"ctrl+down", {0x91, 0}},
  NamedKey{"home", {0x47, 0}}, NamedKey{"kp7", {0x47, '7'}},
  NamedKey{"up", {0x48, 0}},   NamedKey{"kp8", {0x48, '8'}},
  NamedKey{"pgup", {0x49, 0}}, NamedKey{"kp9", {0x49, '9'}},
  NamedKey{"kp-", {0x4A, '-'}},
  NamedKey{"left", {0x4B, 0}}, NamedKey{"kp4", {0x4B, '4'}},
  NamedKey{"kp5", {0x4C, '5'}},
  NamedKey{"right", {0x4D, 0}}, NamedKey{"kp6", {0x4D, '6'}},
  NamedKey{"kp+", {0x4E, '+'}},
  NamedKey{"end", {0x4F, 0}},  NamedKey{"kp1", {0x4F, '1'}},
  NamedKey{"down", {0x50, 0}}, NamedKey{"kp2", {0x50, '2'}},
  NamedKey{"pgdn", {0x51, 0}}, NamedKey{"kp3", {0x51, '3'}},
  NamedKey{"ins", {0x52, 0}},  NamedKey{"kp0", {0x52, '0'}},
  NamedKey{"del", {0x53, 0}},  NamedKey{"kp.", {0x53, '.'}},
});

// Scan codes of the US keyboard's keys for the printable characters 0x20 to 0x7E.
constexpr std::array<uint8_t, 95> char_scans{
  0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  //  !"#$%&'()*+,-./
  0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 0-9:;<=>?
  0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // @A-O
  0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // P-Z[\]^_
  0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // `a-o
  0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // p-z{|}~
};
// clang-format on

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (lower(a[k]) != lower(b[k])) return false;
  return true;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<unsigned> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// Exactly four hex digits are required, so both bytes are spelled out: 0x1C0D is scan code 0x1C
// with character 0x0D, the same event as enter.
std::optional<KeyEvent> scan_char_pair(std::string_view item) {
  if (item.size() != 6 || item[0] != '0' || (item[1] != 'x' && item[1] != 'X')) return std::nullopt;
  unsigned value = 0;
  for (char c : item.substr(2)) {
    std::optional<unsigned> d = hex_digit(c);
    if (!d) return std::nullopt;
    value = value << 4 | *d;
  }
  return KeyEvent{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}

// Decimal digits only, no sign, at most 2^32 - 1.
std::optional<uint32_t> repeat_count(std::string_view digits) {
  uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so n is at most 2^32 - 1 before the next multiplication and cannot
    // overflow 64 bits, however many digits come.
    if (n > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(n);
}

}  // namespace

uint8_t letter_scan(char letter) {
  // Setting bit 0x20 folds the case: 'A' (0x41) becomes 0x61 and reads entry 0x41, scan code 0x1E.
  // The index is not checked, so the caller must pass a letter.
  return char_scans[static_cast<unsigned char>(letter | 0x20) - 0x20];
}

std::optional<KeyEvent> key_for_char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u > 0x7E) return std::nullopt;
  return KeyEvent{char_scans[u - 0x20], u};
}

std::optional<KeyEvent> key_by_name(std::string_view name) {
  for (const NamedKey& k : named_keys)
    if (same_name(k.name, name)) return k.key;
  // Ctrl+X and Alt+X for a letter X.
  for (std::string_view prefix : {std::string_view("ctrl+"), std::string_view("alt+")}) {
    // The exact length keeps longer names out and makes back() valid, since the name cannot be
    // empty here.
    if (name.size() == prefix.size() + 1 && same_name(name.substr(0, prefix.size()), prefix) &&
        is_letter(name.back())) {
      char letter = lower(name.back());
      // Ctrl keeps the low five bits of the capital, so Ctrl+C is 0x43 & 0x1F = 3. Alt+C has the
      // same scan code with character 0.
      uint8_t chr = prefix == "ctrl+" ? static_cast<uint8_t>((letter - 'a' + 'A') & 0x1F) : 0;
      return KeyEvent{letter_scan(letter), chr};
    }
  }
  return std::nullopt;
}

RepeatedItem split_repeat(std::string_view item) {
  size_t star = item.rfind('*');
  // The star must have text on both sides: `*5` stays whole, while `**5` is the character `*` five
  // times. When the digits are no valid count, the whole item is returned with count 1. A count of
  // 0 is accepted.
  if (star != std::string_view::npos && star > 0 && star + 1 < item.size())
    if (std::optional<uint32_t> n = repeat_count(item.substr(star + 1))) return {item.substr(0, star), *n};
  return {item, 1};
}

#ifndef QUIRE_ASCII_KEY_LISTS
namespace {

// The one character beyond ASCII that `item` is in UTF-8, if it is one.
std::optional<char32_t> one_character(std::string_view item) {
  const auto lead = static_cast<unsigned char>(item.empty() ? 0 : item[0]);
  const size_t size = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (size == 0 || item.size() != size) return std::nullopt;
  // The shift leaves the lead byte's payload bits, 0x1F for two bytes and 0x0F for three. For C3
  // A9 that gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> size);
  for (size_t k = 1; k < size; ++k) {
    const auto b = static_cast<unsigned char>(item[k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (b & 0x3F);
  }
  return c;
}

}  // namespace
#endif

std::optional<KeyEvent> key_of_item(std::string_view item, CodePage page) {
  if (item.size() == 1) return key_for_char(item[0]);
#ifdef QUIRE_ASCII_KEY_LISTS
  (void)page;
#else
  if (std::optional<char32_t> c = one_character(item)) {
    std::optional<uint8_t> typed = code_page_byte(page, *c);
    // Only the upper half of the code page is typed this way, with scan code 0; ASCII characters
    // come through key_for_char with their scan codes.
    if (typed && *typed >= 0x80) return KeyEvent{0, *typed};
    return std::nullopt;
  }
#endif
  if (auto pair = scan_char_pair(item)) return pair;
  return key_by_name(item);
}

}  // namespace quire
