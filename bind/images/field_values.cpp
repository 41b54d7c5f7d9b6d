/*
 * Turns the source text of a configuration field into its stored bytes and back. parse_field_value
 * picks a path by the field and its kind and hands the text to the number, hex or code page
 * parser; format_field_value writes a form those parsers accept. Byte lists and texts are padded
 * with zeros to the field's width, and the formatter relies on that padding when it shortens them.
 * Failures travel as an error text in the result, so callers must look at it before using the
 * bytes.
 */
#include "bind/images/field_values.h"

#include <charconv>
#include <cstdio>

#include "host/utf8.h"

namespace quire {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole trimmed text must be the number: "12a" fails because the scan stops before the end,
// and a sign or a value too large for the type fails too. A bare "0x" is too short to count as a
// prefix, so it is read as decimal and fails at the x.
bool parse_number(std::string_view text, unsigned long& value) {
  text = trim(text);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

Parsed to_code_page(std::string_view utf8, CodePage page) {
  Parsed out;
  for (size_t k = 0; k < utf8.size();) {
    char32_t c = next_utf8(utf8, k);
    std::optional<uint8_t> b = c == bad_utf8 ? std::nullopt : code_page_byte(page, c);
    // A zero byte is refused like a character the page lacks, since a stored text ends at its
    // first NUL and the rest would be lost.
    if (!b || *b == 0) {
      out.error = c == bad_utf8 ? "the text is not valid UTF-8"
                                : "the character " + unicode_name(c) + " cannot be stored in code page " +
                                      std::to_string(code_page_number(page));
      return out;
    }
    out.value.push_back(*b);
  }
  return out;
}

std::string from_code_page(std::span<const uint8_t> bytes, CodePage page) {
  std::string out;
  for (uint8_t b : bytes) append_utf8(out, b == ' ' ? U' ' : code_page_glyph(page, b));
  return out;
}

Parsed parse_hex_bytes(std::string_view text) {
  Parsed out;
  size_t k = 0;
  while (true) {
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    if (k == text.size()) break;
    size_t end = text.find_first_of(" \t", k);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(k, end - k);
    unsigned value = 0;
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), value, 16);
    // One or two digits make a byte, so "7" gives 0x07. "007" fails by its length, and "0x" fails
    // because the hex scan takes no prefix and stops at the x.
    if (item.size() > 2 || ec != std::errc() || p != item.data() + item.size()) {
      out.error = "\"" + std::string(item) + "\" is not a hex byte";
      return out;
    }
    out.value.push_back(static_cast<uint8_t>(value));
    k = end;
  }
  return out;
}

std::string hex_bytes(std::span<const uint8_t> bytes) {
  std::string out;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

size_t longest_text(const FieldInfo& field) {
  return field.id == Field::banner ? field.width : field.width - 1u;
}

Parsed parse_field_value(const FieldInfo& field, std::string_view text, bool as_bytes, CodePage page) {
  const std::string name(field.name);
  if (field.id == Field::code_page && !as_bytes) {
    unsigned long number = 0;
    std::optional<CodePage> named = parse_number(text, number) ? code_page_numbered(static_cast<unsigned>(number)) : std::nullopt;
    if (!named) {
      std::string pages;
      for (CodePage known : code_pages) pages += (pages.empty() ? "" : ", ") + std::to_string(code_page_number(known));
      return {{}, "code_page is one of " + pages + ", not " + std::string(trim(text))};
    }
    // What is stored is the enumerator's own value, not the page's number: 850 would not fit in a
    // byte.
    return {Bytes{static_cast<uint8_t>(*named)}, {}};
  }
  if (as_bytes || field.kind == FieldKind::bytes) {
    Parsed out = parse_hex_bytes(text);
    if (out.error.empty() && out.value.size() > field.width)
      out.error = name + " holds " + std::to_string(field.width) + " bytes, not " + std::to_string(out.value.size());
    // The length was checked before this, so the resize cuts bytes off only when an error is
    // already set; otherwise it pads with zeros.
    out.value.resize(field.width, 0);
    return out;
  }
  if (field.kind == FieldKind::text) {
    Parsed out = to_code_page(text, page);
    // The limit leaves room for a NUL, which the padding below then supplies; a banner may fill
    // its field to the last byte.
    if (out.error.empty() && out.value.size() > longest_text(field))
      out.error = name + " holds at most " + std::to_string(longest_text(field)) + " characters, not " +
                  std::to_string(out.value.size());
    out.value.resize(field.width, 0);
    return out;
  }
  unsigned long value = 0;
  unsigned long most = field.kind == FieldKind::byte ? 0xFF : 0xFFFF;
  if (!parse_number(text, value)) return {{}, "the value of " + name + " is not a number"};
  if (value > most) return {{}, name + " holds at most " + std::to_string(most) + ", not " + std::to_string(value)};
  Bytes bytes{static_cast<uint8_t>(value & 0xFF)};
  // Words are stored low byte first: 0x1234 becomes 34 12.
  if (field.kind == FieldKind::word) bytes.push_back(static_cast<uint8_t>(value >> 8));
  return {bytes, {}};
}

std::string format_field_value(const FieldInfo& field, std::span<const uint8_t> stored, bool& as_bytes,
                               CodePage page) {
  as_bytes = false;
  // A stored value that stands for no known page falls through and is written according to the
  // field's kind.
  if (field.id == Field::code_page && !stored.empty())
    if (std::optional<CodePage> known = code_page_stored(stored[0])) return std::to_string(code_page_number(*known));
  if (field.kind == FieldKind::byte || field.kind == FieldKind::word) {
    unsigned value = stored.empty() ? 0 : stored[0];
    if (field.kind == FieldKind::word && stored.size() > 1) value |= stored[1] << 8;
    if (!field.is_position) return std::to_string(value);
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", value);
    return buf;
  }
  if (field.kind == FieldKind::text) {
    size_t end = 0;
    while (end < stored.size() && stored[end] != 0) ++end;
    // A text is written as characters only if parsing it would restore the same length and
    // padding. In a field 8 wide, 7 characters and a NUL pass, but 8 characters without one go out
    // as hex, unless the field is the banner.
    bool clean = end <= longest_text(field);
    for (size_t k = end; k < stored.size(); ++k) clean = clean && stored[k] == 0;
    if (clean) return from_code_page(stored.first(end), page);
    // Set for texts alone: a field of kind bytes is parsed as hex without being told.
    as_bytes = true;
  }
  // Long byte lists lose their padding of zeros, which reading them back restores.
  size_t end = stored.size();
  // A wide field of nothing but zeros becomes an empty string, which parses as no bytes and is
  // padded back to full width.
  if (field.width > 16)
    while (end > 0 && stored[end - 1] == 0) --end;
  return hex_bytes(stored.first(end));
}

}  // namespace quire
