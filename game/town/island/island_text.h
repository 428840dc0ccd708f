#pragma once
// Reading the island file's lines the way the file has always been read: a number is what a
// scanf "%d" takes (blanks skipped, a sign, at least one digit), held to the 32-bit range.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

// Reads a "%d" number from text at `at`, which moves past it; false when none is there.
bool scanIslandNumber(std::string_view text, std::size_t& at, std::int32_t& out);

// The text up to its first NUL byte: what the line's C-string reading sees of it.
std::string_view islandLineText(std::string_view line);

}  // namespace game
