// A whole scripted run without window or GL, for each hero class: the same seed and the same
// 6-byte commands must give the same state hash on every run and in every build type. The
// script moves, turns, jumps, slides, uses the ability, takes hits (a downing with a respawn, a
// last downing that ends the run) and gains levels from crystals and direct experience.
//
// When a change to the simulation moves the pinned hashes on purpose, the failure message shows
// the new values; pin them in both build types only after checking that two runs still agree.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/online/lockstep/command_codec.h"
#include "game/records/progress.h"
#include "support/card_picks.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSteps = 3900;
constexpr int kHashEvery = 300;

// The script's command for a step, in its 6-byte form: move x, move y, aim (16-bit, little
// endian), buttons (jump pressed, jump held, slide held, use, ability), extra.
std::array<std::uint8_t, 6> scriptedCommand(int step) {
    std::int8_t moveX = 0;
    std::int8_t moveY = 0;
    std::uint16_t aim = 0;
    std::uint8_t buttons = 0;
    const int phase = step % 1200;
    if (phase < 300) {
        moveY = 127;  // straight ahead
    } else if (phase < 600) {
        moveX = 90;  // diagonal while turning
        moveY = 90;
        aim = static_cast<std::uint16_t>((phase - 300) * 160);
    } else if (phase < 800) {
        moveX = -127;  // strafe with a slide now and then
        aim = 20000;
        if ((step / 40) % 2 == 0) buttons |= 1u << 2;
    } else if (phase < 1000) {
        moveY = -64;  // back off slowly, turning the other way
        aim = static_cast<std::uint16_t>(52000 - (phase - 800) * 90);
    } else {
        // stand still
    }
    if (step % 90 == 0) buttons |= 1u << 0;     // jump press
    if (step % 90 < 18) buttons |= 1u << 1;     // jump held
    if (step % 150 == 75) buttons |= 1u << 3;   // use
    if (step % 400 == 200) buttons |= 1u << 4;  // ability
    return {static_cast<std::uint8_t>(moveX),
            static_cast<std::uint8_t>(moveY),
            static_cast<std::uint8_t>(aim & 0xFFu),
            static_cast<std::uint8_t>(aim >> 8),
            buttons,
            255};
}

// Hands one decoded command to the game as the frame input and the latched presses that the
// local hero's command is taken from.
void feed(Game& g, const game::InputCommand& c) {
    g.commandLatch.input.move = {c.moveX, c.moveY};
    g.commandLatch.input.jumpHeld = c.buttons[1];
    g.commandLatch.input.slideHeld = c.buttons[2];
    g.frameState.heroCameras[0].yaw = c.aimAngle;
    g.commandLatch.jumpPressed[0] = c.buttons[0] ? 1 : 0;
    g.commandLatch.usePressed[0] = c.buttons[3] ? 1 : 0;
    g.commandLatch.abilityPressed[0] = c.buttons[4] ? 1 : 0;
}

// What the script does besides the commands: hits and experience between steps.
void scriptedEvents(Game& g, int step) {
    game::HeroState& hero = g.sim.heroes[0];
    if (step % 300 == 150) addHeroXp(g, 0, 20 + step / 100);
    if (step % 500 == 250) {
        // Crystals around the hero: they fly to it and are picked up over the next steps.
        for (int i = 0; i < 6; ++i) {
            game::XpGem gem;
            gem.position = hero.position + glm::vec2(0.4f * float(i) - 1.0f, 1.2f);
            gem.prevPosition = gem.position;
            gem.value = 3 + i;
            gem.kind = i == 5 ? 1 : 0;  // the last one a coin
            g.sim.xpGems.push_back(gem);
        }
    }
    if (step == 700 || step == 760 || step == 1500) g.damageHero(0, 35.0f, "test", 2, 0);
    if (step == 1000) g.damageHero(0, 400.0f, "test", 3, 0);  // down with a life left: respawns
    if (step == 3300) {
        hero.lives = 0;
        g.damageHero(0, 1000.0f, "test", 2, 0);  // down for good: the run is over
    }
}

struct RunResult {
    std::vector<std::uint32_t> hashes;  // every kHashEvery steps, and the last
    int respawns = 0;
    int levels = 1;
    int cardPicks = 0;
    bool runOver = false;
};

RunResult scriptedRun(std::uint8_t heroClass) {
    // The run lays out stage 1 itself (its ground, teleporter sites, shrines and pads) from the
    // run seed and the spawn stream.
    auto g = std::make_unique<Game>();
    g->menus.menuHeroClass[0] = heroClass;
    g->sim.requestedSeed = 20240611 + heroClass;
    g->startRun();

    RunResult result;
    bool wasDown = false;
    for (int step = 0; step < kSteps; ++step) {
        const auto bytes = scriptedCommand(step);
        const game::InputCommand command = game::decodeCommandBytes(bytes.data());
        feed(*g, command);
        scriptedEvents(*g, step);
        result.cardPicks += testsupport::takeFirstCards(*g);
        // A hit-stop or the end of the run freezes the heroes: no command is taken then.
        const bool heroesStep = g->sim.hitStop <= 0.0f && g->sim.simMode != game::SimMode::RunOver;
        g->fixedStep(kDt, g->commandLatch.input);

        // The hero simulated exactly the scripted bytes.
        if (heroesStep) {
            std::vector<std::uint8_t> simulated;
            game::appendCommandBytes(simulated, g->sim.stepInputs[0]);
            EXPECT_EQ(simulated, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) << "step " << step;
        }

        const bool down = g->sim.heroes[0].down;
        if (wasDown && !down) ++result.respawns;
        wasDown = down;
        if ((step + 1) % kHashEvery == 0) result.hashes.push_back(g->stateHash());
    }
    result.hashes.push_back(g->stateHash());
    result.levels = g->sim.heroes[0].level;
    result.runOver = g->sim.simMode == game::SimMode::RunOver;
    return result;
}

class SimDeterminism : public ::testing::TestWithParam<int> {
protected:
    testsupport::ProgressSaveSwitch saving{false};
};

// The final state hash of the scripted run, by hero class (rogue, knight, mage, barbarian).
constexpr std::uint32_t kPinnedHashes[4] = {0x1707130Fu, 0x43EF649Eu, 0x54A4FF36u, 0x934B1949u};

TEST_P(SimDeterminism, ScriptedRunGivesThePinnedHashTwice) {
    const auto heroClass = static_cast<std::uint8_t>(GetParam());
    const RunResult first = scriptedRun(heroClass);
    const RunResult second = scriptedRun(heroClass);
    EXPECT_EQ(first.hashes, second.hashes);

    // The script reached what it is there for.
    EXPECT_EQ(first.respawns, 1);
    EXPECT_GE(first.levels, 4);
    EXPECT_GE(first.cardPicks, 3) << "the levels gained became cards";
    EXPECT_TRUE(first.runOver);

    EXPECT_EQ(first.hashes.back(), kPinnedHashes[heroClass])
        << "class " << int(heroClass) << ": 0x" << std::hex << first.hashes.back();
}

INSTANTIATE_TEST_SUITE_P(EveryHeroClass, SimDeterminism, ::testing::Values(0, 1, 2, 3));

}  // namespace
