// The zip archive an EPUB is, opened in memory within bounds: so many entries, so many
// bytes unpacked in all, and no entry that unpacks to far more than it packs, as a zip
// bomb's do; an archive past one is refused before anything is unpacked.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quire {

inline constexpr size_t most_epub_entries = 10000;
inline constexpr size_t most_epub_unpacked = size_t{256} << 20;
// An entry of more than a megabyte that unpacks to more than this many times its packed
// size is a zip bomb's: text packs to a fifth or a tenth.
inline constexpr size_t most_epub_ratio = 100;

class EpubArchive {
 public:
  // The archive of `bytes`, which must outlive it, or `error` says in a line why not.
  static std::unique_ptr<EpubArchive> open(std::string_view bytes, std::string& error);
  ~EpubArchive();
  EpubArchive(const EpubArchive&) = delete;
  EpubArchive& operator=(const EpubArchive&) = delete;

  bool has(const std::string& name) const;
  // The bytes of the entry `name` (matched without regard to case where no entry has
  // the name exactly), or nothing with `error` saying why.
  std::optional<std::string> read(const std::string& name, std::string& error) const;
  // Whether an entry is encrypted in the archive itself.
  bool any_encrypted() const { return encrypted_; }

 private:
  explicit EpubArchive(void* zip) : zip_(zip) {}
  void* zip_;
  bool encrypted_ = false;
};

}  // namespace quire
