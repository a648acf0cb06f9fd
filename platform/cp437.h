// Code page 437 to UTF-8, for echoing the text screen to a terminal.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

std::string_view cp437_to_utf8(std::uint8_t byte);

}  // namespace pc
