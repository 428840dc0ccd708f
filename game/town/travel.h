#pragma once
// Travel between stage, town and island: the transition portal, the stage gates, the town's
// goods, the waiting run set aside during a town visit and the world set aside behind a portal.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/core/hero_state.h"
#include "game/core/lighting.h"
#include "game/core/run_entities.h"
#include "game/town/portal_geometry.h"
#include "game/world/caves.h"
#include "game/world/ground_render.h"
#include "game/world/props.h"
#include "game/world/stage_objects.h"
#include "game/world/terrain.h"

// The teleporter's candidate sites and the fog-of-war / map grids, as value types that swap whole.
namespace game {
inline constexpr int kTeleporterSiteCount = 4;
using TeleporterSites = std::array<glm::vec2, kTeleporterSiteCount>;
using SiteVisitTimes = std::array<float, kTeleporterSiteCount>;
template <class T>
using MapGrid = std::array<T, kMapGridSize * kMapGridSize>;
}  // namespace game

// The state of one world that a portal keeps aside and exchanges whole with the live world,
// written once: X(type, member name, initial value...). The game object and PortalWorld both
// declare exactly these members, and swapping expands the same list.
#define QV_PORTAL_WORLD_FIELDS(X)                 \
    X(Terrain, terrain, )                         \
    X(Lighting, lighting, )                       \
    X(std::vector<PropInstance>, props, )         \
    X(std::vector<PropCollider>, propColliders, ) \
    X(ColliderGrid, colliderGrid, )               \
    X(glm::vec2, teleporterPos, 0.0f, 0.0f)       \
    X(std::uint8_t, teleporterState, 0)           \
    X(float, teleporterCharge, 0.0f)              \
    X(glm::vec2, exitPortalPos, 0.0f, 0.0f)       \
    X(float, exitPortalYaw, 0.0f)                 \
    X(float, portalOpenTime, 0.0f)                \
    X(TeleporterSites, teleporterSites, )         \
    X(SiteVisitTimes, siteVisitTimes, )           \
    X(std::int32_t, siteCount, 0)                 \
    X(bool, teleporterHidden, false)              \
    X(float, hiddenTime, 0.0f)                    \
    X(float, revealDelay, 0.0f)                   \
    X(float, revealTime, -1.0f)                   \
    X(bool, teleporterSeen, false)                \
    X(std::vector<Shrine>, shrines, )             \
    X(std::vector<ShopItem>, shopItems, )         \
    X(bool, inTown, false)                        \
    X(std::int32_t, stage, 1)                     \
    X(bool, finalStage, false)                    \
    X(bool, groundDirty, true)                    \
    X(MapGrid<std::uint8_t>, fogOfWar, )          \
    X(MapGrid<float>, mapHeights, )               \
    X(MapGrid<float>, mapLandDepth, )             \
    X(float, mapHalfSize, 0.0f)                   \
    X(float, mapMinHeight, 0.0f)                  \
    X(float, mapMaxHeight, 1.0f)                  \
    X(std::vector<Cave>, caves, )                 \
    X(std::vector<Barrel>, barrels, )             \
    X(std::vector<Landmark>, landmarks, )         \
    X(std::vector<StageGate>, stageGates, )       \
    X(std::vector<GraveSite>, graveSites, )       \
    X(std::vector<CaveDecor>, caveDecor, )        \
    X(bool, caveDecorDirty, true)

#define QV_DECLARE_WORLD_FIELD(Type, name, ...) Type name{__VA_ARGS__};

namespace game {

// The one walk-through portal between a stage, the town and the next stage; all zero means none.
struct PortalTransition {
    std::uint8_t phase = 0;          // PortalPhase
    std::uint8_t kind = 0;           // TransitionKind
    float timer = 0.0f;              // seconds in the current phase
    float open = 0.0f;               // 0..1
    glm::vec2 position{0.0f, 0.0f};  // P, the side the party enters
    glm::vec2 arrival{0.0f, 0.0f};   // where the party comes out, in the world behind
    float yaw = 0.0f;
    float arrivalYaw = 0.0f;     // yaw + pi
    float ground = 0.0f;         // ground height at P, in the portal's world
    float arrivalGround = 0.0f;  // ground height at the arrival, in the world behind
};

// A stone gate of stages 1 to 3.
struct StageGate {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float size = 1.0f;
};

// One good offered in the town.
struct ShopItem {
    std::uint8_t kind = 0;     // 0 item, 1 healing
    std::uint8_t place = 255;  // islet index, 255 the town square
    glm::vec2 position{0.0f, 0.0f};
    std::int32_t item = 0;  // passive item
    std::int32_t basePrice = 0;
    bool sold = false;
    float flash = 0.0f;           // purchase flash, 1 on a purchase, counted down in seconds
    std::int8_t warnedHero = -1;  // slot shown the pact warning, -1 none
    float pactTimer = 0.0f;       // seconds left to confirm a pact
};

// A seamless portal between the town square and an islet (or the player's island).
struct IsletPortal {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    glm::vec3 colour{1.0f};
    std::int32_t partner = -1;
};

// Where a town figure stands and which trader model it is drawn with.
struct TownNpcSpot {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    std::uint8_t model = 0;
    std::uint8_t traderModel = 0;
};

// The entity lists of one world, kept aside while it waits (and the heroes seen through a portal).
struct RunStash {
    QV_RUN_ENTITY_LISTS(QV_DECLARE_RUN_ENTITY_LIST)
    HeroState heroes[kHeroSlots];
    glm::vec2 heroDrawPositions[kHeroSlots] = {};
};

// The description of the world behind a portal, exchanged whole with the live one. Besides its
// ground renderer it holds exactly the game object's world fields (QV_PORTAL_WORLD_FIELDS).
struct PortalWorld {
    std::unique_ptr<GroundRender> ground;  // null until start-up builds it
    QV_PORTAL_WORLD_FIELDS(QV_DECLARE_WORLD_FIELD)
    std::uint8_t ready = 0;  // built for, or belongs to, the current transition portal
};

// Exchanges every world field of a and b (the game object and a PortalWorld, in either order).
template <class A, class B>
void swapWorldFields(A& a, B& b) {
#define QV_SWAP_FIELD(Type, name, ...) std::swap(a.name, b.name);
    QV_PORTAL_WORLD_FIELDS(QV_SWAP_FIELD)
#undef QV_SWAP_FIELD
}

}  // namespace game
