#pragma once
// A flat-world game with hero 0 joined and the autotest playing, for the bot's tests: one call
// of botInput is one step of the bot.
#include <gtest/gtest.h>

#include "game/core/game.h"
#include "support/flat_world.h"
#include "tools/autotest/bot.h"
#include "tools/autotest/test_tools.h"

namespace testsupport {

class BotTest : public FlatWorldTest {
protected:
    void SetUp() override {
        tools.reset();  // a test may set up again: the tools go before the game they hold
        FlatWorldTest::SetUp();
        tools = std::make_unique<game::TestTools>(*game);
        game->testSwitches.autotest = true;
        tools->autotest.phase = game::AutotestPhase::Playing;
        game->sim.heroes[0].joined = true;
        game->sim.heroes[0].position = {0.0f, 0.0f};
        game->sim.world.teleporterPos = {10000.0f, 10000.0f};
        game->sim.world.teleporterHidden = true;
        game->sim.world.mapHalfSize = 100.0f;
    }

    // One bot step for hero p with the hero's camera yaw as the aim; the command it leaves.
    game::InputCommand botStep(int p = 0, bool jumpHeld = false) {
        game::InputCommand command;
        command.aimAngle = 0.0f;
        command.set(game::CommandButton::JumpHeld, jumpHeld);
        tools->botInput(p, command);
        return command;
    }

    game::BotState& bot(int p = 0) { return tools->autotest.bots[p]; }

    std::unique_ptr<game::TestTools> tools;
};

// A good on the town square at x along the z = 5 row.
inline game::ShopItem squareGood(float x, std::int32_t price, std::int32_t item = 3, std::uint8_t kind = 0) {
    game::ShopItem good;
    good.kind = kind;
    good.place = 255;
    good.position = {x, 5.0f};
    good.item = item;
    good.basePrice = price;
    return good;
}

}  // namespace testsupport
