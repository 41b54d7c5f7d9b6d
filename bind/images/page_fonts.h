// The code pages' 8x16 fonts as the build made them (web/page_font.cpp), 4,096 bytes
// each, carried in quire-bind for the DOS programs of books in another page than 437.
#pragma once

#include <string_view>

namespace quire::page_fonts {

std::string_view cp850();
std::string_view cp852();
std::string_view cp866();
std::string_view cp737();

}  // namespace quire::page_fonts
