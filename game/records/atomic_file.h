#pragma once
// Writing a whole file so that a reader finds either the old contents or the new ones, never a
// half-written file.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Writes bytes to path + ".tmp" and renames it over path. When not every byte reached the disk
// the temporary file is removed and the old file stays; false on any failure.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace game
