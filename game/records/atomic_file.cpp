#include "game/records/atomic_file.h"

#include <string_view>

#include "game/records/user_file.h"

namespace game {

// The rename replaces the old file in one operation, so the old file is never removed first: a
// crash between the two would leave no save at all.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return writeUserFileAtomic(path, view);
}

}  // namespace game
