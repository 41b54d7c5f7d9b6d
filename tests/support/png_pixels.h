// Just enough PNG to read back a browser's screenshot: 8-bit RGB or RGBA, not
// interlaced, with a small inflate of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quire::testing {

struct Pixels {
  unsigned width = 0, height = 0;
  std::vector<std::array<uint8_t, 3>> rgb;  // row by row
};

namespace png_detail {

// Takes bits from the low end of each byte upwards. It keeps a reference, so the vector must
// outlive the reader. Asking for a bit past the end yields 0 and sets failed_, which then stays
// set.
class BitReader {
 public:
  explicit BitReader(const std::vector<uint8_t>& in, size_t at) : in_(in), at_(at) {}
  bool failed() const { return failed_; }
  unsigned bits(unsigned n) {
    unsigned v = 0;
    for (unsigned k = 0; k < n; ++k) v |= bit() << k;
    return v;
  }
  unsigned bit() {
    if (at_ >= in_.size()) {
      failed_ = true;
      return 0;
    }
    unsigned b = (in_[at_] >> used_) & 1;
    if (++used_ == 8) {
      used_ = 0;
      ++at_;
    }
    return b;
  }
  void align() {
    if (used_) {
      used_ = 0;
      ++at_;
    }
  }
  size_t at() const { return at_; }
  void skip(size_t n) { at_ += n; }
  uint8_t byte_at(size_t k) const { return k < in_.size() ? in_[k] : 0; }

 private:
  const std::vector<uint8_t>& in_;
  size_t at_;
  unsigned used_ = 0;
  bool failed_ = false;
};

// A canonical Huffman code given by its code lengths.
struct Huffman {
  std::vector<unsigned> count = std::vector<unsigned>(16, 0), symbol;
  explicit Huffman(const std::vector<unsigned>& lengths) {
    for (unsigned l : lengths) ++count[l];
    // Length 0 marks a symbol that has no code; left in the count, these would shift every offset
    // below.
    count[0] = 0;
    std::vector<unsigned> offs(16, 0);
    for (int l = 1; l < 16; ++l) offs[l] = offs[l - 1] + count[l - 1];
    symbol.resize(lengths.size());
    // Orders the symbols by code length, then by value: lengths {2, 1, 3, 3} give {1, 0, 2, 3}.
    for (unsigned s = 0; s < lengths.size(); ++s)
      if (lengths[s]) symbol[offs[lengths[s]]++] = s;
  }
  // Grows the code bit by bit, highest bit first; `first` is the lowest code of the current length
  // and `index` that code's place in `symbol`. With lengths {2, 1, 3, 3}, a first bit of 1 is past
  // the only one-bit code, so `first` becomes 2; a next bit of 0 makes code 2, which gives
  // symbol[1], that is 0. Returns -1 when 15 bits match no code.
  int decode(BitReader& in) const {
    int code = 0, first = 0, index = 0;
    for (int l = 1; l < 16; ++l) {
      code |= static_cast<int>(in.bit());
      int c = static_cast<int>(count[l]);
      if (code - c < first) return static_cast<int>(symbol[index + (code - first)]);
      index += c;
      first = (first + c) << 1;
      code <<= 1;
      if (in.failed()) return -1;
    }
    return -1;
  }
};

// Decodes up to the end-of-block symbol, 256. `out` holds the output of the earlier blocks too,
// because a copy may reach back into them.
inline bool inflate_block(BitReader& in, std::vector<uint8_t>& out, const Huffman& lit, const Huffman& dist) {
  static constexpr unsigned short len_base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr unsigned short len_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr unsigned short dist_base[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                 33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr unsigned short dist_extra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  while (true) {
    int s = lit.decode(in);
    if (s < 0) return false;
    if (s < 256) {
      out.push_back(static_cast<uint8_t>(s));
    } else if (s == 256) {
      return true;
    } else {
      // Symbol 257 is the first table entry. Symbol 266 becomes index 9, base 13 with one extra
      // bit, so a length of 13 or 14.
      s -= 257;
      if (s >= 29) return false;
      unsigned length = len_base[s] + in.bits(len_extra[s]);
      int d = dist.decode(in);
      if (d < 0 || d >= 30) return false;
      size_t back = dist_base[d] + in.bits(dist_extra[d]);
      if (back > out.size()) return false;
      // Copies byte by byte because source and destination may overlap: distance 1 with length 5
      // repeats the last byte five times.
      for (unsigned k = 0; k < length; ++k) out.push_back(out[out.size() - back]);
    }
  }
}

inline bool inflate(const std::vector<uint8_t>& zlib, std::vector<uint8_t>& out) {
  BitReader in(zlib, 2);  // past the zlib header
  unsigned last = 0;
  do {
    last = in.bit();
    unsigned type = in.bits(2);
    if (type == 0) {
      in.align();
      // A stored block starts on a byte boundary with its length, low byte first, and the length's
      // complement; the skip of 4 passes both.
      size_t at = in.at();
      unsigned len = in.byte_at(at) | in.byte_at(at + 1) << 8;
      in.skip(4);
      for (unsigned k = 0; k < len; ++k) out.push_back(in.byte_at(in.at() + k));
      in.skip(len);
    } else if (type == 1) {
      std::vector<unsigned> l(288);
      for (unsigned k = 0; k < 288; ++k) l[k] = k < 144 ? 8 : k < 256 ? 9 : k < 280 ? 7 : 8;
      if (!inflate_block(in, out, Huffman(l), Huffman(std::vector<unsigned>(30, 5)))) return false;
    } else if (type == 2) {
      unsigned nlen = in.bits(5) + 257, ndist = in.bits(5) + 1, ncode = in.bits(4) + 4;
      static constexpr unsigned char order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
      std::vector<unsigned> cl(19, 0);
      for (unsigned k = 0; k < ncode; ++k) cl[order[k]] = in.bits(3);
      Huffman code_lengths(cl);
      std::vector<unsigned> lengths;
      // One sequence holds the lengths of both codes, since a repeat may run from the literal
      // lengths into the distance lengths; it is split only once complete.
      while (lengths.size() < nlen + ndist) {
        int s = code_lengths.decode(in);
        if (s < 0) return false;
        if (s < 16) {
          lengths.push_back(static_cast<unsigned>(s));
        } else {
          // 16 repeats the previous length 3 to 6 times, 17 gives 3 to 10 zeros and 18 gives 11 to
          // 138.
          unsigned repeat = s == 16 ? 3 + in.bits(2) : s == 17 ? 3 + in.bits(3) : 11 + in.bits(7);
          unsigned value = s == 16 ? (lengths.empty() ? 0 : lengths.back()) : 0;
          lengths.insert(lengths.end(), repeat, value);
        }
      }
      std::vector<unsigned> lit(lengths.begin(), lengths.begin() + nlen);
      std::vector<unsigned> dist(lengths.begin() + nlen, lengths.begin() + nlen + ndist);
      if (!inflate_block(in, out, Huffman(lit), Huffman(dist))) return false;
    } else {
      return false;
    }
    if (in.failed()) return false;
  } while (!last);
  return true;
}

// Needs four bytes at `at`; decode_png's loop condition sees to that. The casts stop a char of
// 0x80 or more from sign-extending.
inline uint32_t be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 | static_cast<uint8_t>(s[at + 1]) << 16 |
         static_cast<uint8_t>(s[at + 2]) << 8 | static_cast<uint8_t>(s[at + 3]);
}

// Picks whichever of left, above and upper left is nearest to a + b - c, ties going to a, then b.
// For 10, 20, 12 the estimate is 18 and the distances 8, 2 and 6, so 20 is returned.
inline int paeth(int a, int b, int c) {
  int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace png_detail

inline std::optional<Pixels> decode_png(const std::string& file) {
  using namespace png_detail;
  if (file.size() < 33 || file.compare(1, 3, "PNG") != 0) return std::nullopt;
  Pixels px;
  unsigned channels = 0;
  std::vector<uint8_t> zlib;
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t length = be32(file, at);
    std::string type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) return std::nullopt;
    if (type == "IHDR") {
      px.width = be32(file, at + 8);
      px.height = be32(file, at + 12);
      uint8_t depth = static_cast<uint8_t>(file[at + 16]), colour = static_cast<uint8_t>(file[at + 17]);
      if (depth != 8 || (colour != 2 && colour != 6) || file[at + 20] != 0) return std::nullopt;
      channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // The zlib stream may be split over several IDAT chunks at any byte, so they are joined
      // before inflating.
      zlib.insert(zlib.end(), file.begin() + static_cast<long>(at) + 8, file.begin() + static_cast<long>(at + 8 + length));
    }
    at += 12 + length;
  }
  std::vector<uint8_t> raw;
  if (!channels || !inflate(zlib, raw)) return std::nullopt;
  const size_t stride = size_t{px.width} * channels;
  // Each row is one filter byte followed by `stride` bytes of samples.
  if (raw.size() < (stride + 1) * px.height) return std::nullopt;
  std::vector<uint8_t> prev(stride, 0), row(stride);
  for (unsigned y = 0; y < px.height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    for (size_t x = 0; x < stride; ++x) {
      // Filters work on bytes, so the left neighbour is the same channel of the previous pixel,
      // `channels` bytes back. Left of the first pixel and above the first row, neighbours count
      // as 0.
      int a = x >= channels ? row[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      int f = line[0] == 1 ? a : line[0] == 2 ? b : line[0] == 3 ? (a + b) / 2 : line[0] == 4 ? paeth(a, b, c) : 0;
      // The sum wraps modulo 256: 200 + 100 is stored as 44.
      row[x] = static_cast<uint8_t>(line[1 + x] + f);
    }
    for (unsigned x = 0; x < px.width; ++x) px.rgb.push_back({row[x * channels], row[x * channels + 1], row[x * channels + 2]});
    prev = row;
  }
  return px;
}

}  // namespace quire::testing
