// The save and gate tests' driver: the shared frame handling, the verdict, the first-offer card
// picks, the town exit target and hero 0's steering while these tests run.
#include "tools/autotest/save_gate_test.h"

#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/travel/portal_geometry.h"
#include "tools/autotest/autotest_hooks.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

constexpr float kNoTargetX = 100000.0f;    // targets beyond this x mean none
constexpr float kArrivedSquared = 0.09f;   // the bot stops within 0.3 m of its target
constexpr float kSlowDownDistance = 1.5f;  // full speed from this far off
constexpr float kCircleRate = 0.7f;        // the save test's idle circling, radians per second
constexpr float kInLine = 0.6f;            // |x| within which the bot walks straight at the portal

}  // namespace

void enterGateTestStep(AutotestState& autotest, std::int32_t step) {
    autotest.gateTestStep = step;
    autotest.gateTestTimer = 0.0f;
    autotest.gateTestLatches = 0;
}

void TestTools::saveGateTestFrame(float dt) {
    AutotestState& a = autotest;
    // The fountain test keeps its own clock and time limit.
    if (game.testSwitches.scenario == 3) {
        runFountainTest(dt);
        return;
    }
    if (game.testSwitches.scenario != 1 && game.testSwitches.scenario != 2) return;
    a.gateTestTimer += dt;
    if (a.testClock > a.duration) {
        finishSaveGateTest(false, "koniec czasu testu");
        return;
    }
    if (game.testSwitches.scenario == 1) {
        gatesTestFrame(*this, dt);
    } else {
        saveTestFrame(*this, dt);
    }
}

void TestTools::finishSaveGateTest(bool passed, const std::string& message) {
    AutotestState& a = autotest;
    autotestLog("%s: %s", passed ? "WYNIK OK" : "BLAD", message.c_str());
    autotestLog("Bledy: %d  %s", a.errors, a.errors > 0 ? "(szczegoly wyzej)" : "(wszystko OK)");
    if (game.screen == Screen::InRun && !game.menus.runEnded) game.endRun();
    if (game.testSwitches.scenario == 2) game.deleteRunSave();
    releaseAutotestHooks(*this);
    a.phase = AutotestPhase::Finished;
    game.quitRequest = true;
}

void TestTools::botPickFirstOffers() {
    if (!game.anyHeroChoosingLevelUp()) return;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const LevelUpOffers& offers = game.sim.levelUp.levelUpOffers[slot];
        if (!offers.open || offers.count <= 0) continue;
        const LevelUpOffer offer = offers.offers[0];
        game.applyLevelUpChoice(slot, &offer);
    }
}

void TestTools::setGateTestTarget() {
    glm::vec2& target = autotest.gateTestTarget;
    const glm::vec2 hero = game.sim.heroes[0].position;
    const bool inLine = std::fabs(hero.x) <= kInLine;
    // A portal standing north of the hero: line up behind it, then walk through from that side.
    if (game.sim.travel.portalTransition.phase != 0 && game.sim.travel.portalTransition.position.y > hero.y) {
        target = inLine ? glm::vec2{0.0f, -8.0f} : glm::vec2{0.0f, game.sim.travel.portalTransition.position.y - 3.0f};
        return;
    }
    // Around the square's fountain first, then into line with the portal, then through it.
    if (hero.y > -5.5f) {
        target = {3.0f, -6.5f};
    } else if (hero.y > -8.5f && !inLine) {
        target = {0.0f, -9.0f};
    } else {
        target = {0.0f, -16.0f};
    }
}

InputCommand TestTools::gateTestBotInput(bool disabled, InputCommand& command) {
    command = InputCommand{};
    if (disabled) return command;
    const AutotestState& a = autotest;
    const glm::vec2 target = a.gateTestTarget;
    if (game.testSwitches.scenario == 2 && target.x > kNoTargetX) {
        const float t = a.gateTestTimer;
        command.moveX = engine::detCosf(kCircleRate * t);
        command.moveY = engine::detSinf(kCircleRate * t);
        command.buttons[0] = static_cast<long>(std::floor(2.0f * t)) % 5 == 0;
        command.aimAngle = game.frameState.heroCameras[0].yaw;
        return command;
    }
    const glm::vec2 d = target - game.sim.heroes[0].position;
    const float squared = d.x * d.x + d.y * d.y;
    if (squared < kArrivedSquared) return command;
    // The camera turns to the target and the hero walks straight ahead.
    const float yaw = engine::detAtan2(d.x, -d.y);
    game.frameState.heroCameras[0].yaw = yaw;
    command.aimAngle = yaw;
    command.moveY = std::min(std::sqrt(squared) / kSlowDownDistance, 1.0f);
    return command;
}

}  // namespace game
