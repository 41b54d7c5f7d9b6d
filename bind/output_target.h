// Where quire-bind writes a file it makes. An ordinary file (or a path not yet there) is
// written whole beside itself and renamed into place, keeping its mode and, where the
// user may, its owner; a symbolic link has the file it points to written so, and stays a
// link; a FIFO, a character device or "-" (standard output) is written directly, in
// order. Anything else (a folder, a socket, a block device) is refused before a byte is
// written: quire-bind never renames over what it does not own.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quire {

// Returns an error message of one line, or an empty string. `executable` makes a new
// file executable, and an existing one executable where it is readable.
std::string write_output(const std::string& path, std::span<const uint8_t> bytes, bool executable);

// Whether `path`, its links followed, is an ordinary file or not there yet: a name
// that other names (volumes) may be made beside.
bool names_a_file(const std::string& path);

}  // namespace quire
