#pragma once
// The simulated run: everything the state hash, replays, run saves and lockstep depend on. The
// fixed step reads and writes it; drawing only reads it. Its live entity lists are its RunEntities
// base, so a waiting run's stash exchanges them as one record, and the live world is one
// WorldState, exchanged whole with the world kept behind a portal. A field the whole step shares
// (the run time, the heroes, the mode, the random streams) stays here; what one subsystem reads
// and writes is a sub-record declared in that subsystem's folder, under the same field names.
#include <cstdint>
#include <random>
#include <vector>

#include "game/combat/boss_run.h"
#include "game/combat/combat_records.h"
#include "game/combat/enemy_director.h"
#include "game/combat/enemy_grid_run.h"
#include "game/core/hero_state.h"
#include "game/core/input_command.h"
#include "game/core/pickups.h"
#include "game/core/run_entities.h"
#include "game/core/run_records.h"
#include "game/core/screen.h"
#include "game/town/island/island_run.h"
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
    BossRun boss;               // the stage boss: its id, health, rage, entrance and arena
    float ragdollClock = 0.0f;  // the ragdolls' sub-step accumulator (s); never reset
    std::int32_t currentWeapon = -1;
    std::int32_t attackingHero = -1;
    HitContext hitContext;
    InputCommand stepInputs[kHeroSlots];
    float fireSpreadTimer = 0.0f;      // accumulates the step time toward the next spread pass
    std::uint32_t fireSpreadTick = 0;  // spread passes run in this run; an input of the spread roll
    float hitStop = 0.0f;
    PickupDrops drops;   // the extra-life schedule, the drop cooldown and the bomb
    LevelUpRun levelUp;  // each hero's open card choice
    float runTime = 0.0f;
    WorldEventRun events;  // the world events and the king's arrival
    bool victory = false;
    std::uint8_t unlocks[4] = {};
    bool townRun = false;  // the run belongs to the town hub
    bool startedInTown = false;
    // The town stands only as the backdrop of the menus: its islets and portals do nothing.
    std::uint8_t menuBackdrop = 0;
    std::vector<std::uint8_t> runAchievements;
    IslandRun islandRun;  // the house, the altar upgrades in effect, the ship and the training islet
    // The live world: terrain, lighting, props, the teleporter, the town's goods, stage objects,
    // the map and the fog of war. One list, shared with PortalWorld (game/town/travel/travel.h), which
    // is exchanged whole with it.
    WorldState world;
    // The stage setup's world generator and prop scatter .
    StageWorldBuilder stageWorldBuilder;
    float caveDoorCooldown[kHeroSlots] = {};  // seconds before each hero may use a cave door again
    // Travel: the other world's entities, the world set aside, the waiting run, the portal, the
    // stage gates and the visits to the town.
    TravelRun travel;
    std::int32_t kills = 0;
    std::int32_t nextEnemyId = 1;
    std::int32_t nextWaveId = 1;  // only counts up; 0 is what an enemy no wave has hit remembers
    EnemyGridRun grid;            // the enemies' near-query grid, its points and bodies
    EnemyDirector director;       // the spawn director, the squads and the graveyard risings
    // The run's random streams (seeded for every run from the run seed).
    std::uint32_t runSeed = 0;
    std::mt19937 spawnRng{1u};
    std::mt19937 lootRng{2u};
    std::mt19937 combatRng{3u};
    std::mt19937 lifeRng{4u};
};

}  // namespace game
