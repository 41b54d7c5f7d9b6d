#include "bind/documents/book_source.h"

#include "bind/images/dos_reader.h"
#include "bind/images/field_values.h"
#include "bind/documents/stored_line.h"

namespace quire {

void add_setting(BookSource& book, std::string_view name, std::string_view value, int line) {
  bool as_bytes = name.ends_with(":bytes");
  if (as_bytes) name.remove_suffix(6);
  if (name == "jump" || name == "code") {
    Parsed bytes = parse_hex_bytes(value);
    if (!bytes.error.empty()) return book.problems.push_back({line, "@" + std::string(name) + ": " + bytes.error});
    if (name == "jump") {
      if (bytes.value.size() != 3) return book.problems.push_back({line, "@jump takes three bytes"});
      book.jump = bytes.value;
    } else if (!book.code) {
      book.code = bytes.value;
    } else {
      book.code->insert(book.code->end(), bytes.value.begin(), bytes.value.end());
    }
    return;
  }
  std::optional<Field> field = find_field(name);
  if (!field) return book.problems.push_back({line, "no configuration field is named " + std::string(name)});
  const FieldInfo& info = field_info(*field);
  Parsed parsed = parse_field_value(info, value, as_bytes, book.page);
  if (!parsed.error.empty()) return book.problems.push_back({line, parsed.error});
  if (*field == Field::code_page) book.page = code_page_stored(parsed.value[0]).value_or(book.page);
  // A short list of colours or frame characters is padded with zeros, which shows as
  // black on black or nothing at all: the book is made, and the author told. (Longer
  // byte fields are written without their trailing zeros on purpose.)
  constexpr size_t short_list_field = 16;
  if (!as_bytes && info.kind == FieldKind::bytes && info.width <= short_list_field) {
    size_t given = parse_hex_bytes(value).value.size();
    if (given < info.width)
      book.warnings.push_back({line, std::string(name) + " takes " + std::to_string(info.width) + " bytes; " +
                                         std::to_string(given) + " given, the rest are 00"});
  }
  book.settings.push_back({*field, std::move(parsed.value), line});
}

// A DOS program of a book in another page than 437 carries the page's font too.
size_t image_limit(const BookSource& source) {
  if (!source.dos_program) return max_image_size;
  return dos_image_limit() - (source.page == CodePage::cp437 ? 0 : dos_page_font_bytes);
}

std::string image_limit_text(const BookSource& source) {
  if (!source.dos_program)
    return "an image holds at most " + std::to_string(max_image_size) + " (64 KiB less the program segment prefix)";
  return "a DOS program holds at most " + std::to_string(dos_image_limit()) +
         " (64 KiB less the program segment prefix, the DOS reader's " +
         std::to_string(dos_reader_layout().constants_bytes) + " bytes of constants and " + std::to_string(dos_stack_bytes) +
         " of stack), its start-up code's " + std::to_string(dos_reader_code().size()) + " among them, which leaves " +
         std::to_string(dos_book_room()) + " for the book's own";
}

}  // namespace quire
