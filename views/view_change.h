// What a view's loop asks for when it ends; the reader's dispatcher acts on it.
#pragma once

namespace quire {

// show_match opens the chapter of the match in the find memory, at that match's line.
enum class ViewChange { open_chapter, enter_index, show_match, exit };

}  // namespace quire
