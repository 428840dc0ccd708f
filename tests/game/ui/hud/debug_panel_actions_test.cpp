// The debug panel's actions without the window: each is refused while a network game runs or a
// recording plays, the ones placed around hero 1 wait for a hero that stands, and the placements,
// flags and weapon levels are the ones the panel promises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "game/combat/weapon_table.h"
#include "game/core/fx_random.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/ui/hud/debug_panel_actions.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::NetMode;

// Pairs a label, printed by SCOPED_TRACE when a check fails, with a call that returns true if the
// action was carried out and false if it was refused. The std::function wrapper lets plain panel
// functions and lambdas that fix an argument share one list.
struct Action {
    const char* name;
    std::function<bool(Game&)> run;
};

const std::vector<Action>& cheatActions() {
    // The same list drives the refusal test and the solo test, so an entry has to change something
    // worldPrint records. A switch set to the value the flat world already has would return true
    // yet fail the EXPECT_NE in the solo test.
    static const std::vector<Action> actions = {
        {"god mode", [](Game& g) { return game::debugSetGodMode(g, true); }},
        {"stress mode", [](Game& g) { return game::debugSetStressMode(g, true); }},
        {"+100 enemies", game::debugSpawnHundred},
        {"level up", game::debugLevelUp},
        {"+1 minute", game::debugAddMinute},
        {"boss", game::debugSpawnBoss},
        {"elites", game::debugElitesNearby},
        {"teleporter", game::debugTeleporterNearby},
        {"charge", game::debugChargeTeleporter},
        {"next stage", game::debugNextStage},
        {"weapons max", game::debugMaxAllWeapons},
        {"gold", game::debugAddGold},
        {"random item", game::debugRandomItem},
        {"pickups", game::debugPickupsNearby},
        {"evolve all", game::debugEvolveAll},
        {"flat terrain", [](Game& g) { return game::debugSetFlatTerrain(g, true); }},
        {"relief", [](Game& g) { return game::debugSetReliefAmplitude(g, 2.0f); }},
        {"spawn factor",
         [](Game& g) { return game::debugSetSwitch(g, game::DebugEdit::SpawnMultiplier, game::floatBits(3.0f)); }},
        {"stress count", [](Game& g) { return game::debugSetSwitch(g, game::DebugEdit::StressEnemyCount, 200); }},
        {"gravity", [](Game& g) { return game::debugSetSwitch(g, game::DebugEdit::Gravity, game::floatBits(50.0f)); }},
        {"air jumps", [](Game& g) { return game::debugSetSwitch(g, game::DebugEdit::ExtraAirJumps, 2); }},
    };
    return actions;
}

// Everything the actions may touch, folded into numbers that can be compared.
std::vector<double> worldPrint(const Game& g) {
    // The state hash comes first, and the fields after it are compared by themselves, so a change
    // to one of them shows even if the hash doesn't cover it. The 32-bit hash and generator state
    // fit a double exactly, so comparing two prints with == loses nothing.
    std::vector<double> out = {static_cast<double>(g.stateHash()),
                               g.heroesInvulnerable ? 1.0 : 0.0,
                               g.stressMode ? 1.0 : 0.0,
                               static_cast<double>(g.sim.simMode),
                               static_cast<double>(g.sim.world.teleporterPos.x),
                               static_cast<double>(g.sim.world.teleporterPos.y),
                               static_cast<double>(g.sim.world.exitPortalPos.x),
                               static_cast<double>(g.sim.world.exitPortalYaw),
                               static_cast<double>(g.sim.world.teleporterState),
                               static_cast<double>(g.sim.world.teleporterCharge),
                               g.sim.world.teleporterHidden ? 1.0 : 0.0,
                               static_cast<double>(g.sim.world.terrain.version),
                               static_cast<double>(g.sim.world.terrain.reliefAmplitude),
                               static_cast<double>(g.sim.world.terrain.flatAll),
                               static_cast<double>(g.spawnMultiplier),
                               static_cast<double>(g.stressEnemyCount),
                               static_cast<double>(g.sim.movement.gravity),
                               static_cast<double>(g.sim.movement.extraAirJumps),
                               static_cast<double>(g.sim.boss.bossId),
                               static_cast<double>(g.frameState.fxRandom)};
    for (const game::HeroState& hero : g.sim.heroes) {
        out.push_back(hero.pendingLevelUps);
        // Level and flag share one number without clashing, because the flag adds at most 1 to an
        // even value: level 4 evolved gives 9, level 5 not evolved gives 10.
        for (const game::WeaponSlot& slot : hero.weapons) out.push_back(slot.level * 2 + (slot.evolved ? 1 : 0));
        for (const std::int32_t count : hero.items) out.push_back(count);
    }
    return out;
}

// Hero 1 gets a known place and direction here, and the coordinates expected in the placement
// tests are worked out from them. Tests that need a fresh game copy this hero into it.
class DebugActions : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.heroes[0].joined = true;
        game->sim.heroes[0].position = {3.0f, -2.0f};
        // A vector of length 1 (0.36 + 0.64), so a point d ahead of the hero is simply position +
        // d * facing.
        game->sim.heroes[0].facing = {0.6f, 0.8f};
        // Gives hero 1 an owned weapon, since evolving leaves slots at level 0 alone.
        game->sim.heroes[0].weapons[0].level = 1;
    }
    // Held as a member so that it lasts through the test body and not just through SetUp.
    testsupport::ProgressSaveSwitch saves{false};
};

// A local replay (or a saved run being re-simulated) plays with the network mode None.
TEST_F(DebugActions, EveryCheatIsRefusedInANetworkGameOrWhileARecordingPlaysAndChangesNothing) {
    for (const NetMode mode : {NetMode::Host, NetMode::Client, NetMode::ReplayPlayback, NetMode::None}) {
        for (const Action& action : cheatActions()) {
            SCOPED_TRACE(testing::Message() << action.name << " in mode " << static_cast<int>(mode));
            // A new game for each pair of mode and action, so an action that wrongly got through
            // can't disturb the checks after it.
            auto g = testsupport::makeFlatWorldGame();
            g->sim.heroes[0] = game->sim.heroes[0];
            g->netSession.netMode = mode;
            // The None pass is the one with a playing recording. There the refusal has to come
            // from the player's flag, as the network mode alone would allow the action.
            g->replays.replayPlayer.playing = mode == NetMode::None;
            // Taken after the mode and the playing flag are set, so any difference found later
            // comes from the calls below.
            const std::vector<double> before = worldPrint(*g);
            EXPECT_FALSE(game::debugCheatsAllowed(*g));
            EXPECT_FALSE(action.run(*g));
            EXPECT_EQ(worldPrint(*g), before);
        }
    }
}

TEST_F(DebugActions, EveryCheatActsInASoloGame) {
    for (const Action& action : cheatActions()) {
        SCOPED_TRACE(action.name);
        // Actions such as the next stage change a lot of the world, so each starts from its own
        // game and not from what the previous one left.
        auto g = testsupport::makeFlatWorldGame();
        g->sim.heroes[0] = game->sim.heroes[0];
        const std::vector<double> before = worldPrint(*g);
        EXPECT_TRUE(action.run(*g));
        // Shows just that something changed; the tests below check what some of the actions do in
        // detail.
        EXPECT_NE(worldPrint(*g), before);
    }
}

TEST_F(DebugActions, GodModeKeepsEveryHitAway) {
    game->sim.heroes[0].hp = game->sim.heroes[0].maxHp = 100.0f;
    ASSERT_TRUE(game::debugSetGodMode(*game, true));
    game->damageHero(0, 30.0f, "test", -1, 0);
    EXPECT_EQ(game->sim.heroes[0].hp, 100.0f);

    // The same hit has to hurt once the mode is off. That proves the first hit was stopped by god
    // mode and not by some other condition of the hero or the call.
    ASSERT_TRUE(game::debugSetGodMode(*game, false));
    game->damageHero(0, 30.0f, "test", -1, 0);
    EXPECT_LT(game->sim.heroes[0].hp, 100.0f);
}

TEST_F(DebugActions, TeleporterStandsAheadDormantRevealedWithItsPortalTurnedBack) {
    // These four fields start out different from the values expected below, so the checks pass
    // only if the action really writes them.
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    game->sim.world.teleporterCharge = 0.7f;
    game->sim.world.teleporterHidden = true;
    game->sim.world.teleporterSeen = false;

    ASSERT_TRUE(game::debugTeleporterNearby(*game));
    // 4 units ahead of the hero: 3 + 4 * 0.6 = 5.4 and -2 + 4 * 0.8 = 1.2.
    EXPECT_NEAR(game->sim.world.teleporterPos.x, 5.4f, 1e-5f);
    EXPECT_NEAR(game->sim.world.teleporterPos.y, 1.2f, 1e-5f);
    // 12 units ahead on the same line, 8 past the teleporter: 3 + 12 * 0.6 = 10.2 and -2 + 12 *
    // 0.8 = 7.6.
    EXPECT_NEAR(game->sim.world.exitPortalPos.x, 10.2f, 1e-5f);
    EXPECT_NEAR(game->sim.world.exitPortalPos.y, 7.6f, 1e-5f);
    // Facing (0.6, 0.8) turned around: a yaw faces along (sin, cos) = (-0.6, -0.8).
    EXPECT_NEAR(game->sim.world.exitPortalYaw, -2.4980915f, 1e-5f);
    // Sine and cosine together fix the direction; either one alone would also fit a second angle.
    EXPECT_NEAR(std::sin(game->sim.world.exitPortalYaw), -0.6f, 1e-5f);
    EXPECT_NEAR(std::cos(game->sim.world.exitPortalYaw), -0.8f, 1e-5f);
    EXPECT_EQ(game->sim.world.teleporterState, static_cast<std::uint8_t>(game::TeleporterState::Dormant));
    EXPECT_EQ(game->sim.world.teleporterCharge, 0.0f);
    EXPECT_FALSE(game->sim.world.teleporterHidden);
    EXPECT_TRUE(game->sim.world.teleporterSeen);

    // Continues from the dormant teleporter with charge 0 that the call above left, so the 1 is
    // the work of this action.
    ASSERT_TRUE(game::debugChargeTeleporter(*game));
    EXPECT_EQ(game->sim.world.teleporterCharge, 1.0f);
}

TEST_F(DebugActions, PlacementsAroundHeroOneWaitForAHeroThatStands) {
    const std::vector<Action> nearby = {{"elites", game::debugElitesNearby},
                                        {"teleporter", game::debugTeleporterNearby},
                                        {"pickups", game::debugPickupsNearby}};
    // The one flag makes both cases: false is a hero who has not joined and isn't down, true is a
    // hero who has joined but is down.
    for (const bool joined : {false, true}) {
        for (const Action& action : nearby) {
            SCOPED_TRACE(testing::Message() << action.name << (joined ? " down" : " not joined"));
            auto g = testsupport::makeFlatWorldGame();
            g->sim.heroes[0] = game->sim.heroes[0];
            // Has to follow the copy, because the fixture's hero is already joined.
            g->sim.heroes[0].joined = joined;
            g->sim.heroes[0].down = joined;
            const std::vector<double> before = worldPrint(*g);
            EXPECT_FALSE(action.run(*g));
            EXPECT_EQ(worldPrint(*g), before);
            // The print has no entry of its own for enemies or pickups, so the lists are checked
            // directly.
            EXPECT_TRUE(g->sim.enemies.empty());
            EXPECT_TRUE(g->sim.pickups.empty());
        }
    }
}

TEST_F(DebugActions, ElitesFireFrostSwiftInARowEastOfTheHero) {
    ASSERT_TRUE(game::debugElitesNearby(*game));
    ASSERT_EQ(game->sim.enemies.size(), 3u);
    // The row is centred on the hero's y of -2 with 3 units between neighbours, and its x is 3 + 6
    // = 9. The hero's facing plays no part, unlike in the teleporter's placement.
    const float zs[3] = {-5.0f, -2.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game->sim.enemies[i].elite, i + 1);  // fire, frost, swift
        EXPECT_NEAR(game->sim.enemies[i].position.x, 9.0f, 1e-4f);
        EXPECT_NEAR(game->sim.enemies[i].position.y, zs[i], 1e-4f);
    }
}

TEST_F(DebugActions, OnePickupOfEachKindOnACircleAroundTheHero) {
    ASSERT_TRUE(game::debugPickupsNearby(*game));
    // An ASSERT, because the loop below indexes six entries and must not run on a shorter list.
    ASSERT_EQ(game->sim.pickups.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const game::Pickup& pickup = game->sim.pickups[i];
        EXPECT_EQ(static_cast<int>(pickup.kind), i);
        // Steps of 60 degrees at radius 4: kind 0 lands at (7, -2), kind 1 at about (5, 1.46). The
        // rounded 6.2832 shifts the last point by roughly 0.00005, which stays inside the
        // tolerance of 1e-4.
        const double a = i * 6.2832 / 6.0;
        EXPECT_NEAR(pickup.position.x, 3.0 + 4.0 * std::cos(a), 1e-4);
        EXPECT_NEAR(pickup.position.y, -2.0 + 4.0 * std::sin(a), 1e-4);
    }
}

TEST_F(DebugActions, LevelUpOnlyWhileTheSimulationRuns) {
    for (const game::SimMode mode : {game::SimMode::Paused, game::SimMode::RunOver, game::SimMode::LevelUpChoice}) {
        SCOPED_TRACE(static_cast<int>(mode));
        game->sim.simMode = mode;
        // The mode is part of the print, so it has to be set before the print is taken. One game
        // serves all three modes because a refused call leaves it as it was.
        const std::vector<double> before = worldPrint(*game);
        EXPECT_FALSE(game::debugLevelUp(*game));
        EXPECT_EQ(worldPrint(*game), before);
    }
    game->sim.simMode = game::SimMode::Running;
    const std::int32_t level = game->sim.heroes[0].level;
    ASSERT_TRUE(game::debugLevelUp(*game));
    EXPECT_EQ(game->sim.heroes[0].level, level + 1);
    EXPECT_EQ(game->sim.heroes[0].pendingLevelUps, 1);
    // The action itself leaves Running for the card choice, so a second call straight after it
    // would be refused like those in the loop.
    EXPECT_EQ(game->sim.simMode, game::SimMode::LevelUpChoice);
    EXPECT_TRUE(game->sim.levelUp.levelUpOffers[0].open);
}

TEST_F(DebugActions, MaxWeaponsKeepsEvolutionsAndEvolveAllTouchesOnlyOwnedSlots) {
    // Resets every slot of every hero before filling in the cases. It runs again before the second
    // action, because the first one leaves all slots at level 5.
    auto setWeapons = [](Game& g) {
        for (game::HeroState& hero : g.sim.heroes) {
            for (game::WeaponSlot& slot : hero.weapons) slot = game::WeaponSlot{};
            hero.weapons[2].level = 2;  // owned, not evolved
            hero.weapons[3].level = 4;  // owned, evolved
            hero.weapons[3].evolved = true;
            hero.weapons[7].evolved = true;  // a flag on a slot not owned
        }
    };
    setWeapons(*game);
    ASSERT_TRUE(game::debugMaxAllWeapons(*game));
    for (const game::HeroState& hero : game->sim.heroes) {
        for (int w = 0; w < game::kWeaponCount; ++w) {
            SCOPED_TRACE(w);
            EXPECT_EQ(hero.weapons[w].level, 5);
            // Flags are neither set nor cleared here: slot 3 keeps its evolution, and slot 7 keeps
            // its flag even though it only now gets a level.
            EXPECT_EQ(hero.weapons[w].evolved, w == 3 || w == 7);
        }
    }

    setWeapons(*game);
    ASSERT_TRUE(game::debugEvolveAll(*game));
    for (const game::HeroState& hero : game->sim.heroes) {
        for (int w = 0; w < game::kWeaponCount; ++w) {
            SCOPED_TRACE(w);
            // Slot 2 goes from level 2 to 5 and evolves, and slot 3 goes from 4 to 5. Slot 7 stays
            // at level 0 with its flag untouched, so a flag alone doesn't count as owning the
            // weapon.
            const bool owned = w == 2 || w == 3;
            EXPECT_EQ(hero.weapons[w].level, owned ? 5 : 0);
            EXPECT_EQ(hero.weapons[w].evolved, owned || w == 7);
        }
    }
}

TEST_F(DebugActions, RandomItemComesFromTheEffectGeneratorNotTheRunStreams) {
    // Full copies of the generators. Comparing them with == covers their whole state, so a single
    // extra draw from a run stream would show.
    const std::mt19937 loot = game->sim.lootRng;
    const std::mt19937 spawn = game->sim.spawnRng;
    const std::mt19937 combat = game->sim.combatRng;
    // A local copy is advanced, so the game's own state stays put and the action draws the same
    // number as this prediction.
    std::uint32_t fx = game->frameState.fxRandom;
    const std::uint32_t row = game::fxRandomAdvance(fx) % game::kItemCount;
    ASSERT_TRUE(game::debugRandomItem(*game));
    EXPECT_EQ(game->sim.heroes[0].items[row], 1);
    EXPECT_TRUE(game->sim.lootRng == loot);
    EXPECT_TRUE(game->sim.spawnRng == spawn);
    EXPECT_TRUE(game->sim.combatRng == combat);
}

TEST_F(DebugActions, TerrainChangesRebuildTheMeshes) {
    const std::uint32_t version = game->sim.world.terrain.version;
    ASSERT_TRUE(game::debugSetFlatTerrain(*game, true));
    EXPECT_EQ(game->sim.world.terrain.flatAll, 1);
    ASSERT_TRUE(game::debugSetReliefAmplitude(*game, 2.5f));
    EXPECT_EQ(game->sim.world.terrain.reliefAmplitude, 2.5f);
    // Each of the two changes has to raise the version by exactly one.
    EXPECT_EQ(game->sim.world.terrain.version, version + 2);
}

TEST_F(DebugActions, TopViewFollowsHeroOneAndSetsAllFourCameras) {
    // Slot 0 is on while others are off, so the getter returning true shows that it reads hero 1's
    // camera and doesn't require all of them to agree.
    const std::uint8_t mixed[game::kHeroSlots] = {1, 0, 1, 0};
    for (int i = 0; i < game::kHeroSlots; ++i) game->frameState.heroCameras[i].topView = mixed[i];
    EXPECT_TRUE(game::debugTopView(*game));
    game::debugSetTopView(*game, false);
    for (const game::HeroCamera& camera : game->frameState.heroCameras) EXPECT_EQ(camera.topView, 0);
    EXPECT_FALSE(game::debugTopView(*game));
    // Only the drawing depends on the camera mode, so a network game keeps the switch.
    game->netSession.netMode = NetMode::Client;
    game::debugSetTopView(*game, true);
    for (const game::HeroCamera& camera : game->frameState.heroCameras) EXPECT_EQ(camera.topView, 1);
}

TEST_F(DebugActions, HeroFactorLineShowsHeroOnesMultipliers) {
    game->sim.heroes[0].stats[game::stat::Might] = 2;
    game->sim.heroes[0].stats[game::stat::Multitude] = 3;
    // The whole text is compared, double spaces included. Might 2 appears as a factor of 1.30,
    // Multitude 3 as a plain +3, and the two stats left alone as 1.00.
    EXPECT_EQ(game::debugHeroFactorLine(*game), "Gracz 1: moc x1.30  pospiech x1.00  obszar x1.00  mnogosc +3");
}

}  // namespace
