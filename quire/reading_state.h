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

// A book known by its content, wherever its file lies and however it was opened: 16 hex
// digits over its volumes' bytes, less the fields a run's start and the reader write.
std::string book_identity(const std::vector<BookImage>& volumes);

// The identity places were kept under before: over the bytes as loaded, so that a
// document opened at another start was another book. Still read, never written.
std::string loaded_identity(const std::vector<BookImage>& volumes);

std::optional<ReadingPlace> recall_place(const std::string& folder, const std::string& book);

// Puts `book` first with its place, dropping the books read longest ago beyond
// remembered_books and the entry `also_drop` names (the same book's under its old
// identity). Runs that end at once each keep their place: one writes at a time. False
// when the file could not be written, `why` then saying why in a few words; the old file
// then stands. quire never makes the home folder, only the folders below it.
bool remember_place(const std::string& folder, const std::string& book, const ReadingPlace& place,
                    std::string* why = nullptr, const std::string& also_drop = {});

// The state file in `folder`.
std::string places_file(const std::string& folder);

}  // namespace quire
