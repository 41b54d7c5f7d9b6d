// A small book in colours, for the tests of its web page: quire-bind's plain source.
#pragma once

#include <string>

namespace quire::testing {

// Colour #1 (the text) grey on blue, #4 (the heading) black on cyan, #5 white on red.
inline const std::string coloured_book =
    "@title  Web <Book> \n"
    "@colours 1E 17 1E 17 30 4F 1E 1F 70 74\n"
    "@chapter Colours & more\n"
    "          #4 A HEADING IN CYAN #1\n"
    "\n"
    "Text on blue, #5 white on red #1 and ~E4 yellow on red.\n"
    "@chapter Second\n"
    "\u2591\u2592\u2593 x < y\n";

}  // namespace quire::testing
