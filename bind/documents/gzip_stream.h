// Most documents under /usr/share/doc come gzipped: quire reads them as what they hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bind/result.h"

namespace quire {

// The bytes begin as a gzip stream does.
bool is_gzip(std::string_view bytes);

// What the gzip stream (one member or several, one after another) holds, refused as soon
// as it would grow past `limit` bytes, so that a small file that unpacks to gigabytes is
// never unpacked whole. Bytes after the last member are left out.
Result<std::string> gunzip(std::string_view bytes, size_t limit);

// A file's bytes, or standard input's for "-", unpacked as they are read when they are
// gzipped: the bound is on the bytes unpacked (and on those read), so that an endless
// gzip on a pipe is refused as soon as it holds too much, not once it was read whole.
struct UnpackedInput {
  std::string bytes;
  bool gzipped = false;
  bool cut = false;     // a beginning: there is more after `bytes`
  size_t trailing = 0;  // bytes after the last gzip member, left out
  std::string error;    // one line naming the input and what kept it from being read
};
// `read_before`: the bytes of standard input read already, which come first.
UnpackedInput read_unpacked(const std::string& path, size_t limit, std::string_view read_before = {});

// The first `bytes` bytes of what read_unpacked gives, no more read or unpacked than they
// need: `cut` when there is more. A file too short for them is read whole.
UnpackedInput read_unpacked_beginning(const std::string& path, size_t bytes);

// The one line that says bytes after the last member were left out.
std::string trailing_bytes_warning(size_t trailing);

}  // namespace quire
