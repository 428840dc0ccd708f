#pragma once
// The player's own island: the house grid that is built on it tile by tile, the edits that change
// the grid, the altar upgrades, and the record kept in the island file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

// ---- The house grid -----------------------------------------------------------------------------

// The four layers of the house, in the order the grid and its codec keep them.
enum class HouseLayer : std::uint8_t { Floor = 0, WallX = 1, WallZ = 2, Stairs = 3 };

inline constexpr int kHouseLayerCount = 4;
inline constexpr int kHouseStoreys = 3;
inline constexpr int kHouseCellsPerSide = 32;  // a plot of 32 x 32 m, one cell per metre
inline constexpr int kHouseGridLines = 33;     // lines 0 and 32 are the plot's edges
// Floor tiles and stairs have one byte per cell (f*1024 + z*32 + x); the walls one per grid line
// and cell (f*1056 + line*32 + cell).
inline constexpr std::size_t kHouseCellLayerSize = kHouseStoreys * kHouseCellsPerSide * kHouseCellsPerSide;  // 3072
inline constexpr std::size_t kHouseWallLayerSize = kHouseStoreys * kHouseGridLines * kHouseCellsPerSide;     // 3168
inline constexpr std::size_t kHouseLayerSizes[kHouseLayerCount] = {kHouseCellLayerSize, kHouseWallLayerSize,
                                                                   kHouseWallLayerSize, kHouseCellLayerSize};
inline constexpr std::size_t kHouseGridSize = 2 * kHouseCellLayerSize + 2 * kHouseWallLayerSize;  // 12480

// High four bits of a wall byte: what stands in the wall; the low four bits are its material.
inline constexpr std::uint8_t kWallDoor = 0x10;
inline constexpr std::uint8_t kWallWindow = 0x20;

// One change of one cell: the layer (a HouseLayer), the storey, the cell's a and b as the layer
// reads them, and the new byte. Five bytes, in this order, also in the run stream.
struct HouseEdit {
    std::uint8_t layer = 0;
    std::uint8_t floor = 0;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t value = 0;

    bool operator==(const HouseEdit&) const = default;
};

// The house, one byte a cell, 0 empty: floor tiles (material 1..4), walls along x (a = z line,
// b = x cell), walls along z (a = x line, b = z cell), each wall byte a material with a door or
// window kind in its high bits, and stairs (direction + 1 at the start cell of a four-cell run).
struct HouseGrid {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kHouseGridSize);  // the four layers in order

    // The byte of a cell, or null when the layer, the storey, a or b lies outside the grid.
    std::uint8_t* cell(int layer, int f, int a, int b);
    const std::uint8_t* cell(int layer, int f, int a, int b) const;
    std::uint8_t* layerCells(int layer);
    const std::uint8_t* layerCells(int layer) const;
    // Non-zero bytes over all four layers.
    std::int32_t countPieces() const;
    void clear();

    // One house line of the island file applied to the grid; a line that is not one, or names a
    // cell outside the grid or a value beyond a byte, changes nothing. A later line for the same
    // cell wins.
    void parseLine(std::string_view text);
    // The house lines of every non-empty cell, in the file's order.
    std::string toText() const;

    bool operator==(const HouseGrid&) const = default;
};

// One stairs run of the live house: its storey, start cell and direction (0 +z, 1 +x, 2 -z, 3 -x).
// A run covers its start cell and the next three cells along the direction and climbs one storey.
struct HouseStair {
    std::int32_t floor = 0;
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t direction = 0;
};

// The step of a stairs direction in (x, z).
inline constexpr int kStairStepX[4] = {0, 1, 0, -1};
inline constexpr int kStairStepZ[4] = {1, 0, -1, 0};

// ---- The altar upgrades -------------------------------------------------------------------------

struct IslandUpgrade {
    const char* key;  // also the key of its line in the island file
    const char* name;
    const char* description;
    std::int32_t maxLevel;
    std::int32_t costs[3];      // souls for the next level, by the current level
    std::int32_t prerequisite;  // the upgrade that must be bought first, -1 none
};

inline constexpr int kIslandUpgradeCount = 4;
inline constexpr IslandUpgrade kIslandUpgrades[kIslandUpgradeCount] = {
    {"statek",
     "Latający statek",
     "Mały statek z balonem przy pomoście. Wsiadasz klawiszem E i latasz nad wyspą, Miastem i wysepkami handlarzy.",
     1,
     {100, 0, 0},
     -1},
    {"silnik",
     "Silnik statku",
     "Szybszy lot: poziom 1 prawie dwa razy, poziom 2 jeszcze szybciej.",
     2,
     {150, 300, 0},
     0},
    {"ogrod", "Ogród z fontanną", "Fontanna i kwitnące rabaty obok domu.", 1, {60, 0, 0}, -1},
    {"kapliczka",
     "Kapliczka bohatera",
     "Posąg bohatera na wyspie: +5% doświadczenia postaci za każdą wyprawę.",
     1,
     {200, 0, 0},
     -1},
};

// ---- The flying ship ---------------------------------------------------------------------------

// The island's flying ship in the current run. It moves inside the fixed step from the pilot's
// step commands, so replays and resumed runs fly it the same way; nothing of it is saved.
struct ShipState {
    std::int32_t pilot = -1;  // the hero slot flying it, -1 none
    bool spawned = false;     // placed at its pier since the last reset
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 prevPosition{0.0f, 0.0f};  // at the start of the step
    glm::vec2 velocity{0.0f, 0.0f};      // m/s, horizontal
    float height = 0.0f;                 // world height of the ship's origin
    float prevHeight = 0.0f;
    float climbSpeed = 0.0f;  // m/s, vertical
    float yaw = 0.0f;         // facing (sin yaw, cos yaw)
    float prevYaw = 0.0f;
    float roll = 0.0f;  // bank, radians
};

// ---- The island record --------------------------------------------------------------------------

// What the island file keeps between runs; copied whole when a test puts it aside.
struct Island {
    bool loaded = false;                              // the file has been read once (also when there was none)
    std::int32_t version = 3;                         // the file's version line, kept only
    std::int32_t visits = 0;                          // times a hero came to the island through its portal
    HouseGrid house;                                  // the saved house
    std::uint8_t upgrades[kIslandUpgradeCount] = {};  // levels, in the order of kIslandUpgrades
    // Changed since the file was last written. The step and the builder only mark a change; the
    // next frame writes the file (and shutdown, so that no change is lost), so a write to disk
    // never lengthens a step.
    bool saveDue = false;
};

}  // namespace game
