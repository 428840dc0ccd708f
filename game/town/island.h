#pragma once
// The player's own island: its file state, the house built tile by tile and the altar upgrades.
#include <cstdint>
#include <vector>

namespace game {

// The house, cell by cell.
struct HouseGrid {
    std::vector<std::uint8_t> cells;
};

struct Island {
    bool loaded = false;
    std::int32_t fileVersion = 3;
    std::int32_t visits = 0;
    HouseGrid house;
    std::uint8_t upgrades[8] = {};  // altar upgrade levels
    bool shipOwned = false;
};

// The house builder's editing state.
struct HouseBuilder {
    HouseGrid grid;  // the grid being edited
    std::int32_t cursorX = 0;
    std::int32_t cursorZ = 0;
    std::int32_t brush = 1;
    std::int32_t level = 1;
    float cameraYaw = 36.0f;
    float cameraPitch = 58.0f;
    float cameraDistance = 36.0f;
    std::int32_t piece = 0;
};

}  // namespace game
