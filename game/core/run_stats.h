#pragma once
// What the game counts of its own play while a self-playing test runs: enemy behaviours, boss
// fights, world events, shop visits, the dog, pickups, weapons, and hero 0's money and hits. The
// subsystems that own an event add to it only while the autotest is on (TestSwitches::autotest);
// nothing in the simulation reads it back. The test tools read it for their statistics lines and
// summary, take their run-start snapshots of it and set its per-run fields back at a run start.
#include <cstdint>

namespace game {

inline constexpr int kRunStatsWeapons = 28;     // one row per WeaponId
inline constexpr int kRunStatsUnions = 12;      // one row per weapon union
inline constexpr int kRunStatsPickupKinds = 6;  // heart, magnet, bomb, frost star, purse, extra life
inline constexpr int kRunStatsWorldEvents = 5;  // horde, bone rain, rogue charge, golden skeleton, eclipse
inline constexpr int kRunStatsHitRing = 32;     // hero 0's last hits

// What a step did that may make it long, one bit each in RunStats::stepEvents; the autotest lists
// its longest steps with these.
enum StepEvent : std::uint32_t {
    kStepRunStart = 1u << 0,     // a run set up: the first stage laid out
    kStepStageChange = 1u << 1,  // the next stage laid out
    kStepTownBuild = 1u << 2,    // the town laid out
    kStepWorldSwap = 1u << 3,    // the world set aside for a portal swapped in
    kStepPortal = 1u << 4,       // a portal crossing arrived
    kStepBossSpawn = 1u << 5,
    kStepMassDeath = 1u << 6,  // many enemies died in this step
    kStepLevelUp = 1u << 7,    // a level-up choice opened or a card was applied
    kStepWorldEvent = 1u << 8,
    kStepRunEnd = 1u << 9,
    kStepMusic = 1u << 10,  // the frame loaded a music track the step asked for
};
inline constexpr int kStepEventCount = 11;

// Nothing clears the counters between runs: they cover the whole test.
struct RunStats {
    std::int32_t caveEntries = 0;
    std::int32_t caveExits = 0;
    std::int32_t barrelExplosions = 0;
    std::int32_t dogKills = 0;
    std::int32_t dogLevelUps = 0;
    std::int32_t dogHowls = 0;
    std::int32_t dogTownPlays = 0;
    std::int32_t dogTownTrips = 0;
    std::int32_t levelUpWindows = 0;
    std::int32_t sharedLevelUpWindows = 0;
    std::int32_t fuseLevelUpWindows = 0;
    std::int32_t cardsPicked[4] = {};
    std::int32_t charges = 0;
    std::int32_t shieldBlocks = 0;
    std::int32_t archerShots = 0;
    std::int32_t bossHazards = 0;
    std::int32_t hazardHits = 0;
    std::int32_t bossRages = 0;
    std::int32_t squadsFormed = 0;
    std::int32_t squadGatherings = 0;
    std::int32_t squadAssaults = 0;
    std::int32_t massAttacks = 0;
    std::int32_t ambushesSet = 0;
    std::int32_t ambushesSprung = 0;
    std::int32_t hunts = 0;
    std::int32_t bossDuels = 0;
    std::int32_t releasedFromRing = 0;
    float duelTimeSum = 0.0f;
    std::int32_t bossIntros = 0;
    std::int32_t introsSkipped = 0;
    std::int32_t bossRewards = 0;
    std::int32_t herdings = 0;
    std::int32_t playerPushes = 0;
    std::int32_t farWanderers = 0;
    std::int32_t straysRemoved = 0;
    std::int32_t mostFarAtOnce = 0;
    std::int32_t graveQuarterAwakenings = 0;
    std::int32_t graveSkeletons = 0;
    std::int32_t necroGraves = 0;
    std::int32_t necroUndergroundSkeletons = 0;
    std::int32_t worldEvents[kRunStatsWorldEvents] = {};
    std::int32_t wins = 0;
    std::int32_t kingArrivals = 0;
    std::int32_t shopVisits = 0;
    std::int32_t itemsBought = 0;
    std::int32_t heals = 0;
    std::int32_t goldSpentInShop = 0;
    std::int32_t portalCrossings = 0;
    std::int32_t islandJumps = 0;
    std::int32_t burns = 0;
    std::int32_t poisonings = 0;
    std::int32_t burningExplosions = 0;
    std::int32_t fireSpreads = 0;
    std::int32_t projectilesBlockedBySkulls = 0;
    std::int32_t unionsFormed = 0;
    std::int32_t cursedItems = 0;
    std::int32_t pickupsDropped[kRunStatsPickupKinds] = {};
    std::int32_t pickupsCollected[kRunStatsPickupKinds] = {};
    std::int32_t bombKills = 0;
    std::int32_t cursedItemsInRun = 0;  // fed by nothing yet; the zestaw line reads its difference
    std::int32_t pactsBought = 0;
    std::int32_t shrineChallenges = 0;
    std::int32_t shrineChallengesWon = 0;
    std::int32_t goldenSkeletonsKilled = 0;
    double weaponDamage[kRunStatsWeapons] = {};
    double weaponTimeOwned[kRunStatsWeapons] = {};
    double weaponTimeEnemiesNear[kRunStatsWeapons] = {};  // not counted in a final-stage test run
    std::int32_t weaponChosen[kRunStatsWeapons] = {};
    std::int32_t weaponEvolutions[kRunStatsWeapons] = {};
    std::int32_t unionChosen[kRunStatsUnions] = {};
    std::int32_t weaponKills[kRunStatsWeapons] = {};
    // Set by the test for a run it jumped to the end of the game with a strong loadout: the time
    // the weapons spend near enemies there says nothing about them.
    std::uint8_t finalTest = 0;

    // Enemy groups placed around a hero running faster than 1 m/s, and of those the ones placed
    // within 45 degrees of where it runs.
    std::int32_t hordeSpawnsWhileRunning = 0;
    std::int32_t hordeSpawnsAhead = 0;
    // Gold awarded for kills, by source; the test sets these back at every run start.
    long goldFromEnemies = 0;
    long goldFromWarriorsAndBosses = 0;
    long goldFromElites = 0;
    long goldFromOther = 0;
    // Hero 0's hits in this run: the total taken, the last 32 (run time and damage, a ring), the
    // largest share of maximum health taken within one second and the lowest health fraction
    // (the test sets the last two back after each of its balance lines).
    double damageTaken = 0.0;
    float lowestHealth = 1.0f;
    float worstBurst = 0.0f;
    float recentHitTimes[kRunStatsHitRing] = {};
    float recentHitDamage[kRunStatsHitRing] = {};
    std::int32_t recentHitIndex = 0;

    // StepEvent bits of what happened since the autotest last looked (it clears them after each
    // step). Set whether or not a test runs: a bit costs less than the test of the switch.
    std::uint32_t stepEvents = 0;
};

}  // namespace game
