#include "bind/documents/epub_archive.h"

#include "bind/documents/zip_library.h"

namespace quire {

namespace {

zip_t* as_zip(void* z) { return static_cast<zip_t*>(z); }

std::string megabytes(zip_uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

}  // namespace

std::unique_ptr<EpubArchive> EpubArchive::open(std::string_view bytes, std::string& error) {
  const ZipLibrary* z = zip_library(error);
  if (!z) return nullptr;
  zip_error_t why;
  z->error_init(&why);
  zip_source_t* source = z->source_buffer_create(bytes.data(), bytes.size(), 0, &why);
  zip_t* zip = source ? z->open_from_source(source, ZIP_RDONLY, &why) : nullptr;
  if (!zip) {
    error = std::string("not an EPUB: ") + z->error_strerror(&why);
    if (source) z->source_free(source);
    z->error_fini(&why);
    return nullptr;
  }
  z->error_fini(&why);
  std::unique_ptr<EpubArchive> archive(new EpubArchive(zip));
  const zip_int64_t entries = z->get_num_entries(zip, 0);
  if (entries < 0 || static_cast<zip_uint64_t>(entries) > most_epub_entries) {
    error = "holds " + std::to_string(entries) + " entries, more than the " + std::to_string(most_epub_entries) +
            " an EPUB is read with";
    return nullptr;
  }
  zip_uint64_t unpacked = 0;
  for (zip_int64_t k = 0; k < entries; ++k) {
    zip_stat_t st;
    z->stat_init(&st);
    if (z->stat_index(zip, static_cast<zip_uint64_t>(k), 0, &st) != 0) continue;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) archive->encrypted_ = true;
    if (!(st.valid & ZIP_STAT_SIZE)) continue;
    unpacked += st.size;
    const zip_uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > 0 ? st.comp_size : 1;
    if (st.size > (1u << 20) && st.size / packed > most_epub_ratio) {
      error = std::string(st.name ? st.name : "an entry") + " unpacks to " + std::to_string(st.size / packed) +
              " times its packed size, as a zip bomb's entries do: not read";
      return nullptr;
    }
    if (unpacked > most_epub_unpacked) {
      error = "unpacks to more than " + megabytes(most_epub_unpacked) + ", more than an EPUB is read with";
      return nullptr;
    }
  }
  return archive;
}

namespace {

// An archive is only ever opened through the library, which stays open.
const ZipLibrary& opened_library() {
  std::string unused;
  return *zip_library(unused);
}

}  // namespace

EpubArchive::~EpubArchive() { opened_library().discard(as_zip(zip_)); }

bool EpubArchive::has(const std::string& name) const {
  const ZipLibrary& z = opened_library();
  return z.name_locate(as_zip(zip_), name.c_str(), 0) >= 0 || z.name_locate(as_zip(zip_), name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> EpubArchive::read(const std::string& name, std::string& error) const {
  const ZipLibrary& z = opened_library();
  zip_t* zip = as_zip(zip_);
  zip_int64_t index = z.name_locate(zip, name.c_str(), 0);
  if (index < 0) index = z.name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    error = name + " is missing";
    return std::nullopt;
  }
  zip_stat_t st;
  z.stat_init(&st);
  if (z.stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error = name + " cannot be read: " + z.strerror(zip);
    return std::nullopt;
  }
  zip_file_t* file = z.fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    error = name + " cannot be read: " + z.strerror(zip);
    return std::nullopt;
  }
  // No more than the size the archive gives, which the bounds were checked against.
  std::string bytes(static_cast<size_t>(st.size), '\0');
  zip_int64_t got = st.size > 0 ? z.fread(file, bytes.data(), st.size) : 0;
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
    error = name + " cannot be read: " + z.file_strerror(file);
    z.fclose(file);
    return std::nullopt;
  }
  z.fclose(file);
  return bytes;
}

}  // namespace quire
