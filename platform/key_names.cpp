#include "platform/key_names.h"

#include <array>
#include <charconv>
#include <cstring>

namespace quire {

namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

// clang-format off
constexpr std::array named_keys{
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
};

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

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<KeyEvent> scan_char_pair(std::string_view item) {
  if (item.size() != 6 || item[0] != '0' || (item[1] != 'x' && item[1] != 'X')) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(item.data() + 2, item.data() + 6, value, 16);
  if (ec != std::errc() || end != item.data() + 6) return std::nullopt;
  return KeyEvent{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}

std::optional<KeyEvent> parse_item(std::string_view item) {
  if (item.size() == 1) return key_for_char(item[0]);
  if (auto pair = scan_char_pair(item)) return pair;
  return key_by_name(item);
}

}  // namespace

uint8_t letter_scan(char letter) {
  return char_scans[static_cast<unsigned char>(letter | 0x20) - 0x20];
}

std::optional<KeyEvent> key_for_char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u > 0x7E) return std::nullopt;
  return KeyEvent{char_scans[u - 0x20], u};
}

std::optional<KeyEvent> key_by_name(std::string_view name) {
  std::string n = lower(name);
  for (const NamedKey& k : named_keys)
    if (k.name == n) return k.key;
  // Ctrl+X and Alt+X for a letter X.
  for (std::string_view prefix : {"ctrl+", "alt+"}) {
    if (n.size() == prefix.size() + 1 && n.compare(0, prefix.size(), prefix) == 0 &&
        is_letter(n.back())) {
      uint8_t scan_code = letter_scan(n.back());
      uint8_t chr = prefix == "ctrl+" ? static_cast<uint8_t>((n.back() - 'a' + 'A') & 0x1F) : 0;
      return KeyEvent{scan_code, chr};
    }
  }
  return std::nullopt;
}

KeyList parse_key_list(std::string_view list) {
  KeyList out;
  size_t start = 0;
  while (start <= list.size() && !list.empty()) {
    size_t comma = list.find(',', start);
    std::string_view item = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
    unsigned repeat = 1;
    size_t star = item.rfind('*');
    if (star != std::string_view::npos && star > 0 && star + 1 < item.size()) {
      std::string_view digits = item.substr(star + 1);
      unsigned n = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      if (ec == std::errc() && end == digits.data() + digits.size()) {
        repeat = n;
        item = item.substr(0, star);
      }
    }
    std::optional<KeyEvent> key = parse_item(item);
    if (!key) {
      out.error = "unknown key '" + std::string(item) + "' in --keys";
      out.runs.clear();
      return out;
    }
    out.runs.push_back({*key, repeat});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace quire
