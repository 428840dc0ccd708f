#pragma once
// Props: the 26 kinds of static objects that furnish a world, the placed props and the collider
// circles heroes, enemies and the dog are pushed out of.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Game;

enum class PropKind : std::uint8_t {
    GravestoneRound = 0,
    GravestoneCross = 1,
    GravestoneBroken = 2,
    FenceSegment = 3,
    FencePost = 4,
    Crypt = 5,
    LanternPost = 6,
    DeadTree = 7,
    BonePile = 8,
    Candles = 9,
    Coffin = 10,
    Statue = 11,
    RockLarge = 12,
    RocksSmall = 13,
    BrokenColumn = 14,
    DeadBush = 15,
    BurntHouse = 16,
    BurntChapel = 17,
    CharredTree = 18,
    BrokenCart = 19,
    BlacksmithStall = 20,
    AlchemistStall = 21,
    WizardStall = 22,
    FoodStall = 23,
    Fountain = 24,
    TownTree = 25,
};
inline constexpr int kPropKindCount = 26;

// One collider circle in prop space (x, z, radius), before the prop's yaw and scale.
struct PropCircle {
    float x = 0.0f;
    float z = 0.0f;
    float r = 0.0f;
};

// One row of the prop kind table. Sizes are in model units, scaled by the placed prop's scale.
struct PropKindInfo {
    const char* model;      // "models/props/" + name + ".glb"
    float size;             // nominal radius: spacing, slope test and far culling of small props
    float footprintRadius;  // contact shadow
    float colliderHeight;   // collider top above the base; kTallPropHeight can never be stepped on
    float roofSlope;        // top lost per unit of offset along the prop's local x (0 = flat top)
    PropCircle circles[4];  // the first circleCount are used
    std::int32_t circleCount;
};

inline constexpr float kTallPropHeight = 60.0f;

// The row of a kind.
const PropKindInfo& propKindInfo(PropKind kind);

struct PropInstance {
    glm::vec2 position{0.0f, 0.0f};
    float y = 0.0f;         // base height
    float rotation = 0.0f;  // yaw
    float scale = 1.0f;
    std::uint8_t kind = 0;  // PropKind
};

struct PropCollider {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    float top = 0.0f;
    float dirX = 1.0f;  // the prop's local x axis, for the roof slope
    float dirZ = 0.0f;
    float roofSlope = 0.0f;
};

// An 8-unit grid of collider indices over the furnished world.
struct ColliderGrid {
    std::vector<std::vector<std::uint32_t>> cells;  // row-major, columns along x
    std::int32_t cellsPerSide = 0;
    float origin = 0.0f;  // covers [origin, origin + 8 * cellsPerSide) on both axes
};

inline constexpr float kColliderCellSize = 8.0f;
// How far beyond its radius a collider is entered into the grid. A query looks only at the cell
// holding its point, so the margin must reach as far as a collider can matter: the mover's radius
// plus the 0.15 within which a blocking top is still reported. The largest movers are the bosses
// (radius 1.85), so 1.85 + 0.15.
inline constexpr float kColliderGridMargin = 2.0f;

// What pushing a circle out of the colliders found.
struct PropContact {
    std::uint8_t pushed = 0;
    float blockingTop = -1e9f;  // highest top among blocking colliders near the circle
    float standTop = -1e9f;     // highest top low enough to step onto under the circle
};

// Whether Game::collideProps could find anything for this circle at some foot height: a collider
// of its cell within the standing or the blocking reach. When none is, collideProps leaves the
// circle where it is and reports no contact whatever the feet, so a caller may skip what it would
// work out only for the foot height.
bool propsWithinReach(const Game& game, glm::vec2 position, float radius);

// Places one prop (kind, position, yaw, scale) through Game::placeProp. The town makes one and
// hands it on to the builders of its islets and portals.
struct PropPlacer {
    Game* game = nullptr;
    void operator()(PropKind kind, glm::vec2 position, float rotation, float scale) const;
};

// The front of a prop of this yaw (its local z axis): (sin yaw, cos yaw).
glm::vec2 propForward(float yaw);
// The radius of the prop's contact shadow.
float propFootprintRadius(const PropInstance& prop);
// The half extent of a stage's world: 210, 220 and 230 for stages 1 to 3, 62 from stage 4 on.
float stageWorldRadius(std::int32_t stage);

// Appends a prop standing at base height y and its collider circles, in table order. Shared by
// every way of placing a prop; they differ only in how they find y.
void addProp(std::vector<PropInstance>& props, std::vector<PropCollider>& colliders, PropKind kind, glm::vec2 position,
             float rotation, float scale, float y);

// The colour a prop is drawn with in a world style (0 graveyard, 1 ash lands, 2 town).
glm::vec3 propTint(std::uint8_t worldStyle, std::uint8_t kind);

// Loads the prop, shrine, portal frame, trader and teleporter models from below the asset folder
// folder ("" for the game's own), in that order, logging each missing one. Needs the GL context.
void loadPropModelFiles(Game& game, const std::string& folder);

}  // namespace game
