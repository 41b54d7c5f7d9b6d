/*
 * Reads a whole book source into memory up to a size limit, and offers checks on the text before
 * it is parsed. Failures come back as one line naming the input.
 */
#include "bind/source_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "host/utf8.h"

namespace quire {

SourceText read_source(const std::string& path) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? std::string("standard input") : path;
  struct stat st {};
  // Asked first because opening a folder for reading can succeed, with only the read failing.
  if (!standard_input && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return {{}, path + ": is a folder, not a book source"};
  std::FILE* in = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) return {{}, path + ": cannot be read: " + std::strerror(errno)};
  SourceText out;
  char chunk[1 << 16];
  size_t n = 0;
  // The limit is tested before each read, so at most one chunk beyond it is ever held.
  while (out.value.size() <= largest_source && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    out.value.append(chunk, n);
  bool failed = std::ferror(in) != 0;
  // Kept now, since fclose may change errno.
  int error = errno;
  if (!standard_input) std::fclose(in);
  if (failed) return {{}, name + ": cannot be read: " + std::strerror(error)};
  if (out.value.size() > largest_source)
    return {{}, name + ": more than " + std::to_string(largest_source >> 20) + " MiB is too large for a book source"};
  return out;
}

std::optional<SourceProblem> find_nul(std::string_view text) {
  size_t at = text.find('\0');
  if (at == std::string_view::npos) return std::nullopt;
  size_t line_start = text.rfind('\n', at);
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  int line = 1;
  for (size_t k = 0; k < line_start; ++k) line += text[k] == '\n';
  size_t column = utf8_length(text.substr(line_start, at - line_start)) + 1;
  return SourceProblem{line, "a NUL byte at column " + std::to_string(column) + "; a book source is text"};
}

std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace quire
