// quire-bind: makes book files from book sources.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bind/plain_source.h"
#include "image/book_loader.h"
#include "image/image_writer.h"

namespace {

int usage() {
  std::cerr << "Usage: quire-bind build SOURCE -o OUT [--format image|exe]\n";
  return 2;
}

// Writes beside OUT and renames, so an existing OUT is never left half-written.
bool write_file(const std::string& path, const quire::Bytes& bytes) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(temp.c_str());
      return false;
    }
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

int build(const std::string& source_path, const std::string& out_path, const std::string& format) {
  std::ifstream in(source_path, std::ios::binary);
  if (!in) {
    std::cerr << "quire-bind: " << source_path << ": cannot be read\n";
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  quire::ParsedBook book = quire::parse_plain_source(source);
  for (const quire::SourceProblem& p : book.problems)
    std::cerr << source_path << ":" << p.line << ": " << p.message << "\n";
  if (!book.problems.empty()) return 1;
  quire::WrittenImage image = quire::write_image(book.head, book.chapters);
  if (!image.error.empty()) {
    std::cerr << source_path << ": " << image.error << "\n";
    return 1;
  }
  std::string problem = quire::check_image(quire::ProgramImage(image.bytes));
  if (!problem.empty()) {
    std::cerr << source_path << ": " << problem << "\n";
    return 1;
  }
  quire::Bytes out = format == "exe" ? quire::dos_executable(image.bytes) : image.bytes;
  if (!write_file(out_path, out)) {
    std::cerr << "quire-bind: " << out_path << ": cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2 || args[0] != "build") return usage();
  std::string source = args[1], out, format = "image";
  for (size_t k = 2; k < args.size(); ++k) {
    if (args[k] == "-o" && k + 1 < args.size()) out = args[++k];
    else if (args[k] == "--format" && k + 1 < args.size()) format = args[++k];
    else return usage();
  }
  if (out.empty() || (format != "image" && format != "exe")) return usage();
  return build(source, out, format);
}
