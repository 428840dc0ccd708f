#pragma once
// Travel between stage, town and island: the transition portal, the stage gates, the town's
// goods, the waiting run set aside during a town visit and the world set aside behind a portal,
// and the run's record of them all.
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
#include "game/town/travel/portal_geometry.h"
#include "game/world/caves.h"
#include "game/world/ground_render.h"
#include "game/world/map.h"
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
struct RunStash : RunEntities {
    HeroState heroes[kHeroSlots];
    glm::vec2 heroDrawPositions[kHeroSlots] = {};
};

// One world's state: terrain, lighting, props, the teleporter, the town's goods, stage objects,
// the map and the fog of war. The live world is the simulated run's; a portal keeps another one
// aside in a PortalWorld and the two are exchanged whole.
struct WorldState {
    Terrain terrain{};
    Lighting lighting{};
    std::vector<PropInstance> props{};
    std::vector<PropCollider> propColliders{};
    ColliderGrid colliderGrid{};
    glm::vec2 teleporterPos{0.0f, 0.0f};
    std::uint8_t teleporterState = 0;
    float teleporterCharge = 0.0f;
    glm::vec2 exitPortalPos{0.0f, 0.0f};
    float exitPortalYaw = 0.0f;
    float portalOpenTime = 0.0f;
    TeleporterSites teleporterSites{};
    SiteVisitTimes siteVisitTimes{};
    std::int32_t siteCount = 0;
    bool teleporterHidden = false;
    float hiddenTime = 0.0f;
    float revealDelay = 0.0f;
    float revealTime = -1.0f;
    bool teleporterSeen = false;
    std::vector<Shrine> shrines{};
    std::vector<ShopItem> shopItems{};
    bool inTown = false;
    std::int32_t stage = 1;
    bool finalStage = false;
    bool groundDirty = true;
    MapGrid<std::uint8_t> fogOfWar{};
    MapGrid<float> mapHeights{};
    MapGrid<float> mapLandDepth{};
    float mapHalfSize = 0.0f;
    float mapMinHeight = 0.0f;
    float mapMaxHeight = 1.0f;
    // The heights and land depths above no longer match the map's square: they are filled again
    // when the map is next drawn (nothing in the step reads them).
    bool mapGridsStale = false;
    std::vector<Cave> caves{};
    std::vector<Barrel> barrels{};
    std::vector<Landmark> landmarks{};
    std::vector<StageGate> stageGates{};
    std::vector<GraveSite> graveSites{};
    std::vector<CaveDecor> caveDecor{};
    bool caveDecorDirty = true;
};

// The world behind a portal: its state, exchanged whole with the live world, and its ground
// renderer, exchanged with the live one.
struct PortalWorld {
    std::unique_ptr<GroundRender> ground;  // null until start-up builds it
    WorldState world;
    std::uint8_t ready = 0;  // built for, or belongs to, the current transition portal
};

// Travel in the current run: the other world's entities, the world set aside, the waiting run,
// the transition portal and the stage gates, and the visits to the town.
struct TravelRun {
    RunStash portalEntities;
    PortalWorld portalWorld_;
    std::int32_t openGateIndex = -1;
    std::int32_t waitGateIndex = -1;
    std::int32_t townForStage = -1;
    std::int32_t shopCacheStage = -1;
    std::uint8_t runWaiting = 0;
    RunStash runStash;
    PortalTransition portalTransition;
    std::int32_t portalTransitions = 0;  // transitions executed in this run
    // The gate the waiting run was left by, its checksums, the town's goods kept between the
    // visits of one stage, and the transition's own records.
    glm::vec2 waitGatePosition{0.0f, 0.0f};
    float waitGateYaw = 0.0f;
    std::uint32_t stashChecksum = 0;
    std::uint32_t returnChecksum = 0;
    std::vector<ShopItem> shopCache;
    std::int32_t portalWorldBuilds = 0;  // worlds built behind a transition portal
    std::int32_t gateOpener = -1;        // the hero whose crossing took the party through a gate
    std::int32_t townVisits = 0;         // arrivals in the town in this run (the bot's parity reads it)
    std::int32_t gateTownVisits = 0;     // visits to the town through a stage gate in this run (hashed)
};

}  // namespace game
