/*
 * Loads libzip at run time and looks up by name the functions quire calls, all or none. The first
 * call does the work; its outcome, a full table or an error text, is kept and answers later calls.
 */
#include "bind/documents/zip_library.h"

#include <dlfcn.h>

namespace quire {

namespace {

struct Opened {
  ZipLibrary functions{};
  bool ready = false;
  std::string error;
};

// F is deduced from the field being filled, whose type comes from libzip's own declaration, so no
// signature is repeated here.
template <typename F>
bool find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

Opened open_library() {
  Opened out;
  // RTLD_NOW binds the library's functions here, so an unresolved one fails at this call and not
  // in the middle of a book.
  void* library = dlopen(QUIRE_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    out.error = std::string("libzip, which reads an EPUB, cannot be opened: ") + (why ? why : QUIRE_LIBZIP_SONAME);
    return out;
  }
  ZipLibrary& z = out.functions;
  // The chain stops at the first name not found and leaves the later fields null, so the table may
  // be used only when `ready` is true.
  out.ready = find(library, "zip_error_init", z.error_init) && find(library, "zip_error_fini", z.error_fini) &&
              find(library, "zip_error_strerror", z.error_strerror) &&
              find(library, "zip_source_buffer_create", z.source_buffer_create) &&
              find(library, "zip_source_free", z.source_free) &&
              find(library, "zip_open_from_source", z.open_from_source) && find(library, "zip_discard", z.discard) &&
              find(library, "zip_get_num_entries", z.get_num_entries) && find(library, "zip_stat_init", z.stat_init) &&
              find(library, "zip_stat_index", z.stat_index) && find(library, "zip_name_locate", z.name_locate) &&
              find(library, "zip_strerror", z.strerror) && find(library, "zip_fopen_index", z.fopen_index) &&
              find(library, "zip_fread", z.fread) && find(library, "zip_file_strerror", z.file_strerror) &&
              find(library, "zip_fclose", z.fclose);
  if (!out.ready) out.error = "libzip, which reads an EPUB, lacks a function quire uses: " + std::string(QUIRE_LIBZIP_SONAME);
  // The library stays open for the rest of the run.
  return out;
}

}  // namespace

const ZipLibrary* zip_library(std::string& error) {
  // A failure is kept too: the library is not tried again in this run.
  static const Opened opened = open_library();  // once, whichever thread asks first
  if (!opened.ready) {
    error = opened.error;
    return nullptr;
  }
  return &opened.functions;
}

}  // namespace quire
