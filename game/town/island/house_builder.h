#pragma once
// The house builder's own records: its tools, the two material tables, and the state of build
// mode (camera, storey, drag and hover). Build mode is presentation and input only: it lives in
// the frame, never in the fixed step.
#include <cstdint>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;

enum class HouseTool : std::int32_t { Floor = 0, Wall = 1, Door = 2, Window = 3, Stairs = 4, Eraser = 5 };
inline constexpr int kHouseToolCount = 6;
inline constexpr const char* kHouseToolNames[kHouseToolCount] = {"Podłoga", "Ściana",  "Drzwi",
                                                                 "Okno",    "Schody", "Gumka"};
inline constexpr const char* kHouseToolHelp[kHouseToolCount] = {
    "Przeciągnij prostokąt podłogi.",
    "Przeciągnij ścianę po liniach siatki.",
    "Kliknij istniejącą ścianę, aby wstawić drzwi.",
    "Kliknij istniejącą ścianę, aby wstawić okno.",
    "Kliknij kratkę: schody prowadzą piętro wyżej.",
    "Przeciągnij, aby usunąć wszystko w prostokącie.",
};
inline constexpr const char* kStairsDirectionTexts[4] = {"Kierunek: na południe", "Kierunek: na wschód",
                                                         "Kierunek: na północ", "Kierunek: na zachód"};

struct HouseMaterial {
    const char* name;
    glm::vec3 colour;
};

// Rows 1..4 at indices 0..3.
inline constexpr int kHouseMaterialCount = 4;
inline constexpr HouseMaterial kFloorMaterials[kHouseMaterialCount] = {
    {"Dębowe deski", {0.46f, 0.30f, 0.17f}},
    {"Kamienne płyty", {0.62f, 0.62f, 0.60f}},
    {"Jasny marmur", {0.90f, 0.86f, 0.82f}},
    {"Czerwony dywan", {0.62f, 0.16f, 0.16f}},
};
inline constexpr HouseMaterial kWallMaterials[kHouseMaterialCount] = {
    {"Biały tynk", {0.86f, 0.82f, 0.74f}},
    {"Kamienny mur", {0.58f, 0.56f, 0.52f}},
    {"Ciemne drewno", {0.38f, 0.25f, 0.16f}},
    {"Błękitna farba", {0.55f, 0.70f, 0.86f}},
};

// The table row of a stored material value: 0 counts as 1, values above 4 as 4.
inline int houseMaterialRow(int value) { return value < 1 ? 0 : (value > 4 ? 3 : value - 1); }

struct HouseBuildState {
    std::uint8_t on = 0;
    HouseTool tool = HouseTool::Floor;
    std::int32_t floor = 0;  // the storey being edited, 0..2
    std::int32_t floorMaterial = 1;
    std::int32_t wallMaterial = 1;
    std::int32_t stairsDirection = 0;  // 0 +z, 1 +x, 2 -z, 3 -x
    // The orbit camera: the point it looks at (world x, z), its turn, distance and pitch (degrees),
    // and the smoothed values it shows (smoothing starts once and is never cleared).
    glm::vec2 focus{0.0f, 0.0f};
    float yaw = 0.0f;
    float distance = 36.0f;
    float pitch = 58.0f;
    glm::vec3 smoothFocus{0.0f};
    float smoothDistance = 36.0f;
    std::uint8_t smoothing = 0;
    std::int32_t dragMode = 0;  // 0 none, 1 build drag (left button), 2 erase drag (right button)
    std::uint8_t orbiting = 0;
    glm::ivec2 dragStart{0, 0};  // cells, or grid points for the wall tool
    glm::ivec2 dragEnd{0, 0};
    std::uint8_t pointerOverPanel = 0;
    std::uint8_t hoverValid = 0;
    glm::vec2 hoverPoint{0.0f, 0.0f};  // local metres of the grid
    // The wall edge under the pointer for the door and window tools.
    std::uint8_t wallAlongX = 1;
    std::int32_t wallLine = 0;
    std::int32_t wallCell = 0;
    std::uint8_t wallExists = 0;
    // The stairs start cell under the pointer and whether a run fits there.
    glm::ivec2 stairsCell{0, 0};
    std::uint8_t stairsValid = 0;
    std::int32_t viewIndex = 0;  // the view whose camera was asked for last
};

// What the mouse and keys did this frame, as the builder reads them (interface units).
struct HouseBuildKeys {
    bool textFocus = false;  // a text field has the keyboard
    bool toggle = false;     // B pressed
    bool forward = false, back = false, left = false, right = false;  // W/Up, S/Down, A/Left, D/Right
    bool turnLeft = false, turnRight = false;                          // Q, R held
    bool middleDown = false, altDown = false, leftDown = false, rightDown = false;
    glm::vec2 mouseDelta{0.0f, 0.0f};
    float wheel = 0.0f;
    bool pageUp = false, pageDown = false;
};

// The pointer over the world as the mouse tools read it in one frame.
struct HousePointer {
    bool picked = false;       // the ray met the edited storey's plane (and not over the panel)
    glm::vec2 point{0.0f};     // where, in local metres of the grid
    bool leftClicked = false, rightClicked = false;
    bool leftDown = false, rightDown = false;
};

// The builder's orbit camera over the plot for the local view while build mode is on.
void houseBuildCamera(Game& game, int view, glm::vec3& eye, glm::vec3& target, float& fov, float dt);

}  // namespace game
