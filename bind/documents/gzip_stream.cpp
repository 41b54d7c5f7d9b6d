#include "bind/documents/gzip_stream.h"

#include "bind/documents/source_input.h"

#include <zlib.h>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace quire {

bool is_gzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

namespace {

std::string holds_too_much(size_t limit) {
  return "holds more than " + std::to_string(limit >> 20) + " MiB, too large for a book source";
}

// A gzip stream unpacked as its bytes come, member after member. After a member's end
// the next bytes are another member only when they begin as one; else they and all after
// them are trailing bytes, counted and left out.
class Inflater {
 public:
  // `cut_at_limit`: the bytes past the limit are not wanted, rather than too many.
  explicit Inflater(size_t limit, bool cut_at_limit = false) : limit_(limit), cut_at_limit_(cut_at_limit) {
    // 16 + the largest window: a gzip header and trailer, checked.
    if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) error_ = "cannot unpack gzip";
    else ready_ = true;
  }
  ~Inflater() {
    if (ready_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // False once the stream cannot go on: error() says why.
  bool feed(std::string_view bytes) {
    if (!error_.empty()) return false;
    if (trailing_ > 0) {
      trailing_ += bytes.size();
      return true;
    }
    std::string joined;
    if (between_members_) {
      // Whether another member follows shows in its first two bytes.
      pending_.append(bytes);
      if (pending_.size() < 2) return true;
      if (!is_gzip(pending_)) {
        trailing_ = pending_.size();
        pending_.clear();
        return true;
      }
      inflateReset(&z_);
      between_members_ = false;
      joined.swap(pending_);
      bytes = joined;
    }
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z_.avail_in = static_cast<uInt>(bytes.size());
    char chunk[1 << 16];
    while (z_.avail_in > 0) {
      z_.next_out = reinterpret_cast<Bytef*>(chunk);
      z_.avail_out = sizeof chunk;
      const int status = inflate(&z_, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) {
        error_ = "the gzip stream is damaged";
        return false;
      }
      text_.append(chunk, sizeof chunk - z_.avail_out);
      if (text_.size() > limit_) {
        if (cut_at_limit_) {
          text_.resize(limit_);
          cut_ = true;
        } else {
          error_ = holds_too_much(limit_);
        }
        return false;
      }
      if (status == Z_STREAM_END) {
        between_members_ = true;
        const std::string rest(reinterpret_cast<const char*>(z_.next_in), z_.avail_in);
        return rest.empty() || feed(rest);
      }
    }
    return true;
  }

  // The stream's end: false when a member was cut short.
  bool finish() {
    if (!error_.empty()) return false;
    if (cut_) return true;
    if (!between_members_ && trailing_ == 0) {
      error_ = "the gzip stream is cut short";
      return false;
    }
    trailing_ += pending_.size();
    return true;
  }

  std::string& text() { return text_; }
  const std::string& error() const { return error_; }
  bool cut() const { return cut_; }
  size_t trailing() const { return trailing_; }

 private:
  z_stream z_{};
  bool ready_ = false;
  size_t limit_;
  bool cut_at_limit_ = false, cut_ = false;
  std::string text_, pending_, error_;
  bool between_members_ = false;
  size_t trailing_ = 0;
};

}  // namespace

Result<std::string> gunzip(std::string_view bytes, size_t limit) {
  Inflater inflater(limit);
  Result<std::string> out;
  if (!inflater.feed(bytes) || !inflater.finish()) return out.error = inflater.error(), out;
  out.value = std::move(inflater.text());
  return out;
}

std::string trailing_bytes_warning(size_t trailing) {
  return std::to_string(trailing) + (trailing == 1 ? " byte" : " bytes") + " after the gzip stream's end, left out";
}

namespace {

// read_unpacked, or with `beginning` only the first `limit` bytes; `before` came first.
UnpackedInput read_input(const std::string& path, size_t limit, bool beginning, std::string_view before = {}) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? std::string("standard input") : path;
  UnpackedInput out;
  struct stat st {};
  if (!standard_input && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return out.error = path + ": is a folder, not a book source", out;
  std::FILE* in = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) return out.error = path + ": cannot be read: " + std::strerror(errno), out;
  // A file says how large it is: its bytes go straight into their room.
  if (!standard_input && S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<size_t>(st.st_size) <= limit)
    out.bytes.reserve(static_cast<size_t>(st.st_size));
  std::optional<Inflater> inflater;
  size_t read = 0;
  bool first = true;
  // Takes the next bytes read; false when no more are wanted.
  const auto take = [&](std::string_view got) {
    read += got.size();
    // fread fills the chunk unless the input ends: its first bytes say what it is.
    if (first && is_gzip(got)) inflater.emplace(limit, beginning);
    first = false;
    if (beginning && !inflater && read > limit) {
      out.bytes.append(got.substr(0, got.size() - (read - limit)));
      out.cut = true;
      return false;
    }
    if (read > limit && !beginning) {
      out.error = name + ": " + (inflater ? holds_too_much(limit) : too_large(limit));
      return false;
    }
    if (!inflater) {
      out.bytes.append(got);
    } else if (!inflater->feed(got)) {
      if (!inflater->cut()) out.error = name + ": " + inflater->error();
      return false;
    }
    return true;
  };
  bool more = before.empty() || take(before);
  char chunk[1 << 16];
  for (size_t n = 0; more && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) more = take(std::string_view(chunk, n));
  const bool failed = out.error.empty() && std::ferror(in) != 0;
  const int error = errno;
  if (!standard_input) std::fclose(in);
  if (failed) out.error = name + ": cannot be read: " + std::strerror(error);
  if (out.error.empty() && inflater) {
    if (!inflater->finish()) {
      out.error = name + ": " + inflater->error();
    } else {
      out.gzipped = true;
      out.cut = inflater->cut();
      out.trailing = inflater->trailing();
      out.bytes = std::move(inflater->text());
    }
  }
  if (!out.error.empty()) out.bytes.clear();
  return out;
}

}  // namespace

UnpackedInput read_unpacked(const std::string& path, size_t limit, std::string_view read_before) {
  return read_input(path, limit, false, read_before);
}

UnpackedInput read_unpacked_beginning(const std::string& path, size_t bytes) { return read_input(path, bytes, true); }

}  // namespace quire
