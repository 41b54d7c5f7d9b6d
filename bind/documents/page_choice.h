// Which code page a document's book is written in: the one --code-page names, or, left
// to quire, the page that shows most of the document's characters as themselves, 437
// whenever it shows as many as any other (so every document 437 shows whole keeps it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bind/result.h"
#include "screen/code_page.h"

namespace quire {

// --code-page's value: "auto" (nothing: the document chooses) or a page's number.
Result<std::optional<CodePage>> code_page_named(std::string_view value);

// The words --code-page takes, for its usage line and messages: "auto|437|850|...".
std::string code_page_words();

// The page that shows the most characters of `utf8`, counted as often as they stand.
CodePage page_showing_most(std::string_view utf8);

}  // namespace quire
