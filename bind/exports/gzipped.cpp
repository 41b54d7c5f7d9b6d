/*
 * Packs bytes into one gzip stream in memory with a single deflate call, and throws
 * std::runtime_error when zlib fails.
 */
#include "bind/exports/gzipped.h"

#include <zlib.h>

#include <stdexcept>

namespace quire {

std::string gzipped(std::string_view bytes) {
  z_stream z{};
  // 15 bits of window, plus 16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  // Worst-case size for these settings, so one Z_FINISH call has room to end the stream.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Thrown only after deflateEnd, so a failure frees zlib's state too.
  if (done != Z_STREAM_END) throw std::runtime_error("zlib could not pack the book");
  return out;
}

}  // namespace quire
