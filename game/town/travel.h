#pragma once
// Travel between stage, town and island: the transition portal, the stage gates, the town's
// goods, the waiting run set aside during a town visit and the world set aside behind a portal.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"
#include "game/core/hero_state.h"
#include "game/core/lighting.h"
#include "game/core/run_records.h"
#include "game/world/ground_render.h"
#include "game/world/props.h"
#include "game/world/stage_objects.h"
#include "game/world/terrain.h"

namespace game {

// The one walk-through portal between a stage and the town.
struct PortalTransition {
    std::uint8_t phase = 0;       // 0 = none
    std::uint8_t kind = 0;        // 0 = the arrival portal left open, 1 = the exit portal to the town
    float open = 0.0f;            // 0..1
    glm::vec2 position{0.0f, 0.0f};
};

// A stone gate of stages 1 to 3.
struct StageGate {
    glm::vec2 position{0.0f, 0.0f};
    float yaw = 0.0f;
    float size = 1.0f;
};

// One good offered in the town.
struct ShopItem {
    std::uint8_t kind = 0;        // 0 item, 1 healing
    std::uint8_t place = 255;     // islet index, 255 the town square
    glm::vec2 position{0.0f, 0.0f};
    std::int32_t item = 0;        // passive item
    std::int32_t basePrice = 0;
    bool sold = false;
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
    std::vector<EnemyState> enemies;
    std::vector<Corpse> corpses;
    std::vector<Ragdoll> ragdolls;
    std::vector<PlayerProjectile> playerProjectiles;
    std::vector<EnemyProjectile> enemyProjectiles;
    std::vector<BossHazard> bossHazards;
    std::vector<FireZone> fireZones;
    std::vector<WeaponStrike> weaponStrikes;
    std::vector<Totem> totems;
    std::vector<Tornado> tornadoes;
    std::vector<RuneMine> runeMines;
    std::vector<GroundZone> groundZones;
    std::vector<DreadWave> dreadWaves;
    std::vector<CombatEffect> combatEffects;
    std::vector<Pickup> pickups;
    std::vector<PendingBlast> pendingBlasts;
    std::vector<Particle> particles;
    std::vector<XpGem> xpGems;
    HeroState heroes[kHeroSlots];
    glm::vec2 heroDrawPositions[kHeroSlots] = {};
};

// The description of the world behind a portal, exchanged whole with the live one.
struct PortalWorld {
    std::unique_ptr<GroundRender> ground;  // null until start-up builds it
    Terrain terrain;
    Lighting lighting;
    std::vector<PropInstance> props;
    std::vector<PropCollider> propColliders;
    ColliderGrid colliderGrid;
    glm::vec2 teleporterPos{0.0f, 0.0f};
    std::uint8_t teleporterState = 0;
    float teleporterCharge = 0.0f;
    glm::vec2 exitPortalPos{0.0f, 0.0f};
    float exitPortalYaw = 0.0f;
    float portalOpenTime = 0.0f;
    glm::vec2 teleporterSites[4] = {};
    float siteVisitTimes[4] = {};
    std::int32_t siteCount = 0;
    bool teleporterHidden = false;
    float hiddenTime = 0.0f;
    float revealDelay = 0.0f;
    float revealTime = -1.0f;
    bool teleporterSeen = false;
    std::vector<Shrine> shrines;
    std::vector<ShopItem> shopItems;
    bool inTown = false;
    std::int32_t stage = 1;
    bool finalStage = false;
    bool groundDirty = true;
    std::uint8_t fogOfWar[kMapGridSize * kMapGridSize] = {};
    float mapHeights[kMapGridSize * kMapGridSize] = {};
    float mapLandDepth[kMapGridSize * kMapGridSize] = {};
    float mapHalfSize = 0.0f;
    float mapMinHeight = 0.0f;
    float mapMaxHeight = 1.0f;
    std::vector<Cave> caves;
    std::vector<Barrel> barrels;
    std::vector<Landmark> landmarks;
    std::vector<StageGate> stageGates;
    std::vector<GraveSite> graveSites;
    bool caveDecorDirty = true;
    std::uint8_t ready = 0;  // built for, or belongs to, the current transition portal
};

}  // namespace game
