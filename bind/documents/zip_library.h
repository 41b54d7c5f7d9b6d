// libzip, opened the first time an ebook is read. Most runs read none, and the library
// with those it needs (a cryptography library among them) would take a third of quire's
// start to load at every one.
#pragma once

#include <zip.h>

#include <string>

namespace quire {

struct ZipLibrary {
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_discard) discard;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_name_locate) name_locate;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_file_strerror) file_strerror;
  decltype(&::zip_fclose) fclose;
};

// The library, opened once; nothing where it cannot be, `error` then saying why.
const ZipLibrary* zip_library(std::string& error);

}  // namespace quire
