// Where the user left each book, kept between runs: one small file in the user's state
// folder, a line a book, the book last read first. The file is written whole or not at
// all, and one that is missing or not as quire writes it is taken for an empty one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/book_image.h"
#include "reader/reading_place.h"

namespace quire {

inline constexpr size_t remembered_books = 500;

// $XDG_STATE_HOME/quire, or ~/.local/state/quire where XDG_STATE_HOME is unset or not
// an absolute path; nothing when QUIRE_STATE is "off" or there is no home to keep it in.
std::optional<std::string> reading_state_folder();

// A book known by its content, wherever its file lies: 16 hex digits over its volumes'
// bytes as loaded.
std::string book_identity(const std::vector<BookImage>& volumes);

std::optional<ReadingPlace> recall_place(const std::string& folder, const std::string& book);

// Puts `book` first with its place, dropping the books read longest ago beyond
// remembered_books. False when the file could not be written; the old one then stands.
bool remember_place(const std::string& folder, const std::string& book, const ReadingPlace& place);

// The state file in `folder`.
std::string places_file(const std::string& folder);

}  // namespace quire
