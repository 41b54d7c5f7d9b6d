// Where quire-bind writes a file it makes. An ordinary file (or a path not yet there) is
// written whole beside itself and renamed into place, keeping its mode and, where the
// user may, its owner; a symbolic link has the file it points to written so, and stays a
// link; a FIFO, a character device or "-" (standard output) is written directly, in
// order. Anything else (a folder, a socket, a block device) is refused before a byte is
// written: quire-bind never renames over what it does not own.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quire {

// Where output goes piece by piece, so that no output need be held whole in memory:
// false once a piece cannot be written, after which the producer should stop.
using ByteWriter = std::function<bool(std::string_view)>;
// Produces a file's bytes through the writer it is given; false when it stopped short.
using ByteProducer = std::function<bool(const ByteWriter&)>;

// Returns an error message of one line, or an empty string. `executable` makes a new
// file executable, and an existing one executable where it is readable.
std::string write_output(const std::string& path, const ByteProducer& produce, bool executable);
std::string write_output(const std::string& path, std::span<const uint8_t> bytes, bool executable);

// Whether writing `out` would write over `source` (the same file, through any link):
// then nothing may be written, or the source is lost.
bool is_the_same_file(const std::string& source, const std::string& out);

// Whether `path` ("-": standard output) is a terminal, to which a book's binary bytes
// must not go: they could spell any escape sequence.
bool names_a_terminal(const std::string& path);

// Whether `path`, its links followed, is an ordinary file or not there yet: a name
// that other names (volumes) may be made beside.
bool names_a_file(const std::string& path);

}  // namespace quire
