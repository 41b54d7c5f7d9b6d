#include "bind/documents/gzip_stream.h"

#include <zlib.h>

namespace quire {

bool is_gzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

Result<std::string> gunzip(std::string_view bytes, size_t limit) {
  Result<std::string> out;
  z_stream z{};
  // 16 + the largest window: a gzip header and trailer, checked.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return out.error = "cannot unpack gzip", out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  char chunk[1 << 16];
  int status = Z_OK;
  while (status != Z_STREAM_END || z.avail_in > 0) {
    if (status == Z_STREAM_END) {
      // gzip allows members one after another; each holds more of the same text.
      if (!is_gzip({reinterpret_cast<const char*>(z.next_in), z.avail_in})) break;
      inflateReset(&z);
    }
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      out.error = status == Z_BUF_ERROR ? "the gzip stream is cut short" : "the gzip stream is damaged";
      break;
    }
    out.value.append(chunk, sizeof chunk - z.avail_out);
    if (out.value.size() > limit) {
      out.error = "holds more than " + std::to_string(limit >> 20) + " MiB, too large for a book source";
      break;
    }
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      out.error = "the gzip stream is cut short";
      break;
    }
  }
  inflateEnd(&z);
  if (!out.ok()) out.value.clear();
  return out;
}

}  // namespace quire
