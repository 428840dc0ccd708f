#pragma once
// The simulated run: everything the state hash, replays, run saves and lockstep depend on. The
// fixed step reads and writes it; drawing only reads it. Its live entity lists are its RunEntities
// base, so a waiting run's stash exchanges them as one record, and the live world is one
// WorldState, exchanged whole with the world kept behind a portal.
#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

#include "engine/math/spatial_grid.h"
#include "game/combat/boss_arena.h"
#include "game/combat/combat_records.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_update.h"
#include "game/combat/squads.h"
#include "game/core/hero_state.h"
#include "game/core/run_entities.h"
#include "game/core/run_records.h"
#include "game/core/screen.h"
#include "game/core/input_command.h"
#include "game/town/island/island.h"
#include "game/town/island/training_meter.h"
#include "game/town/travel/travel.h"
#include "game/world/stage_setup.h"

namespace game {

struct SimRun : RunEntities {
    std::uint8_t heroClasses[kHeroSlots] = {};
    // Menu state.
    std::int32_t requestedSeed = 0;
    SimMode simMode = SimMode::Running;
    SimMode pausedSimMode = SimMode::Running;
    HeroState heroes[kHeroSlots];
    MovementTuning movement;
    EnemySquad squads[kSquadCount];
    BossIntro bossIntro;
    BossArena bossArena;
    float ragdollClock = 0.0f;  // the ragdolls' sub-step accumulator (s); never reset
    std::int32_t currentWeapon = -1;
    std::int32_t attackingHero = -1;
    HitContext hitContext;
    InputCommand stepInputs[kHeroSlots];
    float fireSpreadTimer = 0.0f;      // accumulates the step time toward the next spread pass
    std::uint32_t fireSpreadTick = 0;  // spread passes run in this run; an input of the spread roll
    float hitStop = 0.0f;
    bool extraLifeScheduled = true;
    // The extra lives of the run: owed, due and waiting for a kill near a hero, and the extra-life
    // clock value at which the next owed life falls due.
    std::int32_t livesScheduled = 0;
    std::int32_t livesPending = 0;
    float nextLifeTime = 0.0f;
    float dropCooldown = 0.0f;  // seconds before an ordinary enemy may drop a pickup again
    bool bombActive = false;    // a bomb is exploding: its kills drop nothing
    LevelUpOffers levelUpOffers[kHeroSlots];
    std::int32_t levelUpCursor[kHeroSlots] = {};  // the highlighted card of each hero
    std::int32_t levelUpHero = 0;                 // whose cards are shown or were last chosen
    float runTime = 0.0f;
    float extraLifeClock = 0.0f;  // runs with the run time: only on a stage and not during a boss intro
    float nextEventTime = 0.0f;
    WorldEventState worldEvents;
    bool kingSpawned = false;
    float kingArrivalTime = 0.0f;  // seconds the final lair has counted toward the king
    bool victory = false;
    std::uint8_t unlocks[4] = {};
    bool townRun = false;  // the run belongs to the town hub
    bool onIsland = false;
    bool startedInTown = false;
    // The town stands only as the backdrop of the menus: its islets and portals do nothing.
    std::uint8_t menuBackdrop = 0;
    TrainingIslet training;  // the training islet's dummy and meters
    std::int32_t townVisits = 0;      // arrivals in the town in this run (the bot's parity reads it)
    std::int32_t gateTownVisits = 0;  // visits to the town through a stage gate in this run (hashed)
    std::vector<std::uint8_t> runAchievements;
    // The island's part of the run: the house walked and edited in it, and the altar upgrade
    // levels that act in it (the island file's, or a replay's own).
    HouseGrid liveHouse;
    // Derived from the live house after every change (Game::rebuildHouse): its stairs runs, whether
    // anything is built, and the box of what is built in grid units (max exclusive; empty: min > max).
    std::vector<HouseStair> houseStairs;
    std::uint8_t hasHouse = 0;
    glm::ivec2 houseMin{32, 32};
    glm::ivec2 houseMax{-1, -1};
    std::uint8_t upgradesInEffect[kIslandUpgradeCount] = {};
    ShipState ship;  // the island's flying ship
    // The live world: terrain, lighting, props, the teleporter, the town's goods, stage objects,
    // the map and the fog of war. One list, shared with PortalWorld (game/town/travel/travel.h), which
    // is exchanged whole with it.
    WorldState world;
    // The stage setup's world generator and prop scatter .
    StageWorldBuilder stageWorldBuilder;
    float caveDoorCooldown[kHeroSlots] = {};  // seconds before each hero may use a cave door again
    std::uint8_t graveNoticeShown = 0;        // the grave-rising notice was shown on this stage
    // Travel: the other world's entities, the world set aside, the waiting run and the portal.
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
    std::int32_t bossId = 0;
    float bossMaxHp = 1.0f;        // the boss's health at spawn
    float bossSpawnTime = 0.0f;    // runTime when the tracked boss spawned
    float bossDamageTaken = 0.0f;  // dealt to the boss before its arena scaling, since the arena's last tick
    bool bossRaged = false;
    std::int32_t kills = 0;
    std::int32_t nextEnemyId = 1;
    std::int32_t nextWaveId = 1;  // only counts up; 0 is what an enemy no wave has hit remembers
    engine::SpatialGrid enemyGrid;
    std::vector<glm::vec2> enemyGridPoints;  // the grid's points: enemy i's position at the last rebuild
    EnemyBodies enemyBodies;  // beside the grid's points: radius and height at the last rebuild
    // The spawn director, the squads and the graveyard risings.
    float spawnTimer = 0.0f;         // to the next spawn pass
    std::int32_t farEnemyCount = 0;  // counted far by the last cull, plus far ones added since
    float squadTimer = 0.0f;         // to the next squad pass
    float squadNoticeTimer = 8.0f;   // before another squad notice may show
    std::vector<CoverSpot> coverSpots;
    std::int32_t bossesSpawned = 0;  // stage bosses spawned in this run
    // The run's random streams (seeded for every run from the run seed).
    std::uint32_t runSeed = 0;
    std::mt19937 spawnRng{1u};
    std::mt19937 lootRng{2u};
    std::mt19937 combatRng{3u};
    std::mt19937 lifeRng{4u};
};

}  // namespace game
