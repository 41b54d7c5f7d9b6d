/*
 * Reads a source's bytes whole, up to a limit, and turns single-byte, UTF-16 and UTF-32 text into
 * UTF-8. The functions share no state; a caller chains them, the bytes of read_source going on to
 * the decoders. Text with a wide byte-order mark has to pass utf8_of_wide_text before find_nul or
 * decode_text, since its ASCII characters hold NUL bytes and its mark is not UTF-8. What is wrong
 * comes back as a value, a message or a SourceProblem with its line, for the caller to report.
 */
#include "bind/documents/source_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <optional>

#include "host/utf8.h"

namespace quire {

SourceText read_source(const std::string& path, size_t limit) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? std::string("standard input") : path;
  // Zeroed, so that when stat fails or is not called S_ISREG below is false and no room is
  // reserved.
  struct stat st {};
  if (!standard_input && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return {{}, path + ": is a folder, not a book source"};
  std::FILE* in = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) return {{}, path + ": cannot be read: " + std::strerror(errno)};
  SourceText out;
  // A file says how large it is: read into its room straight away. A pipe or a device
  // grows the text a piece at a time.
  if (!standard_input && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<size_t>(st.st_size) <= limit)
    out.value.reserve(static_cast<size_t>(st.st_size) + 1);
  size_t n = 0;
  do {
    // At least 64 KiB is free before each fread, so it is never asked for 0 bytes, whose answer of
    // 0 would look like the end of the text.
    if (out.value.capacity() - out.value.size() < (1 << 16)) out.value.reserve(out.value.size() * 2 + (1 << 16));
    const size_t at = out.value.size();
    // The spare room is made part of the string for fread to write into, then cut back to what
    // came.
    out.value.resize(out.value.capacity());
    n = std::fread(out.value.data() + at, 1, out.value.size() - at, in);
    out.value.resize(at + n);
  } while (n > 0 && out.value.size() <= limit);
  bool failed = std::ferror(in) != 0;
  // Kept before fclose, which may change errno.
  int error = errno;
  if (!standard_input) std::fclose(in);
  if (failed) return {{}, name + ": cannot be read: " + std::strerror(error)};
  if (out.value.size() > limit) return {{}, name + ": " + too_large(limit)};
  return out;
}

std::string too_large(size_t limit) {
  // Whole MiB, rounded down: 33554432 gives 32.
  return "more than " + std::to_string(limit >> 20) + " MiB is too large for a book source";
}

std::optional<SourceProblem> find_nul(std::string_view text) {
  size_t at = text.find('\0');
  if (at == std::string_view::npos) return std::nullopt;
  size_t line_start = text.rfind('\n', at);
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  int line = 1;
  for (size_t k = 0; k < line_start; ++k) line += text[k] == '\n';
  size_t column = utf8_length(text.substr(line_start, at - line_start)) + 1;
  return SourceProblem{line, "a NUL byte at column " + std::to_string(column) + "; a book source is text"};
}

namespace {

// Windows-1252's characters at 0x80 to 0x9F; the five it leaves undefined read as U+FFFD,
// which shows as ? with the rest of what code page 437 lacks.
constexpr char32_t windows_1252_high[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string from_single_bytes(std::string_view text, bool windows_1252) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t k = 0; k < text.size();) {
    size_t ascii = k;  // ASCII is the same in UTF-8: taken a run at a time
    while (ascii + 8 <= text.size() && ascii_word(text.data() + ascii)) ascii += 8;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    out.append(text.data() + k, ascii - k);
    if (ascii == text.size()) break;
    const auto b = static_cast<unsigned char>(text[ascii]);
    // A Latin-1 byte is its own Unicode number, and Windows-1252 differs only from 0x80 to 0x9F:
    // 0x80 becomes U+20AC by the table and U+0080 as Latin-1, while 0xE9 is U+00E9 in both.
    append_utf8(out, windows_1252 && b < 0xA0 ? windows_1252_high[b - 0x80] : char32_t{b});
    k = ascii + 1;
  }
  return out;
}

// The first byte that is not UTF-8: its line and its column in characters, from 1. The
// lines are counted only when one is found; ASCII, most of any text and always UTF-8, is
// passed over eight bytes at a time.
std::optional<SourceProblem> first_bad_byte(std::string_view text) {
  for (size_t k = 0; k < text.size();) {
    if (k + 8 <= text.size() && ascii_word(text.data() + k)) {
      k += 8;
      continue;
    }
    // next_utf8 moves k on, so the place of a bad byte is kept here.
    const size_t at = k;
    if (static_cast<unsigned char>(text[k]) < 0x80) {
      ++k;
      continue;
    }
    if (next_utf8(text, k) != bad_utf8) continue;
    const std::string_view before = text.substr(0, at);
    const int line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
    const size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[at]));
    const int column = static_cast<int>(utf8_length(text.substr(line_start, at - line_start)) + 1);
    return SourceProblem{line, std::string("the text is not valid UTF-8 (byte ") + hex + ")", column};
  }
  return std::nullopt;
}

}  // namespace

std::optional<TextEncoding> text_encoding_named(std::string_view name) {
  if (name == "utf-8" || name == "UTF-8" || name == "utf8") return TextEncoding::utf8;
  if (name == "windows-1252" || name == "cp1252") return TextEncoding::windows_1252;
  if (name == "latin-1" || name == "latin1" || name == "iso-8859-1") return TextEncoding::latin_1;
  return std::nullopt;
}

DecodedText decode_text(std::string text, TextEncoding encoding, bool strict) {
  return decode_text_taking(text, encoding, strict);
}

DecodedText decode_text_taking(std::string& text, TextEncoding encoding, bool strict) {
  if (encoding == TextEncoding::windows_1252 || encoding == TextEncoding::latin_1)
    return {from_single_bytes(text, encoding == TextEncoding::windows_1252)};
  if (encoding == TextEncoding::utf8) return {std::move(text)};
  std::optional<SourceProblem> bad = first_bad_byte(text);
  if (!bad) return {std::move(text)};
  // A refused text is moved out with its problem; one read as Windows-1252 stays in the caller's
  // string, from which a new one is made.
  if (strict) {
    bad->message += "; --encoding windows-1252 or latin-1 reads it as such";
    return {std::move(text), *bad};
  }
  bad->message += "; read as Windows-1252 (--encoding chooses another)";
  bad->reader_sees = true;
  return {from_single_bytes(text, true), *bad};
}

namespace {

struct WideForm {
  size_t unit;  // 2 or 4 bytes
  bool big_endian;
};

// UTF-32's little-endian mark begins as UTF-16's does: it is looked for first.
std::optional<WideForm> wide_form(std::string_view bytes) {
  // The length is given because the mark holds NULs: as a plain literal it would end at the first
  // and match UTF-16's mark.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return WideForm{4, false};
  if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return WideForm{4, true};
  if (bytes.starts_with("\xFF\xFE")) return WideForm{2, false};
  if (bytes.starts_with("\xFE\xFF")) return WideForm{2, true};
  return std::nullopt;
}

}  // namespace

bool has_wide_byte_order_mark(std::string_view bytes) { return wide_form(bytes).has_value(); }

std::string utf8_of_wide_text(std::string bytes) {
  const std::optional<WideForm> form = wide_form(bytes);
  if (!form) return bytes;
  // The most significant byte is taken first: little-endian 41 00 reads byte 1, then byte 0, for
  // 0x0041.
  const auto unit_at = [&](size_t at) {
    char32_t v = 0;
    for (size_t k = 0; k < form->unit; ++k) {
      const auto b = static_cast<unsigned char>(bytes[at + (form->big_endian ? k : form->unit - 1 - k)]);
      v = v << 8 | b;
    }
    return v;
  };
  constexpr char32_t replacement = 0xFFFD;
  std::string out;
  out.reserve(bytes.size());
  size_t at = form->unit;  // past the mark
  for (; at + form->unit <= bytes.size(); at += form->unit) {
    char32_t c = unit_at(at);
    if (form->unit == 2 && c >= 0xD800 && c < 0xDC00 && at + 4 <= bytes.size()) {
      const char32_t low = unit_at(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra 2 here and the loop's own
        // 2 pass both units.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    // A surrogate left at this point has no partner; only it is replaced, and the unit after it is
    // read on its own.
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = replacement;
    append_utf8(out, c);
  }
  // Seven bytes of UTF-16 are the mark, two units and one byte over; whatever is left gives one
  // U+FFFD.
  if (at < bytes.size()) append_utf8(out, replacement);  // a last unit cut short
  return out;
}

std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace quire
