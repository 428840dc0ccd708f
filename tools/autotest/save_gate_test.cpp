// The save and gate tests' driver: the shared frame handling, the verdict, the first-offer card
// picks, the town exit target and hero 0's steering while these tests run.
#include "tools/autotest/save_gate_test.h"

#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/portal_geometry.h"
#include "tools/autotest/autotest_hooks.h"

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

void Game::saveGateTestFrame(float dt) {
    AutotestState& a = autotest;
    // The fountain test keeps its own clock and time limit.
    if (a.gateTestMode == 3) {
        runFountainTest(dt);
        return;
    }
    if (a.gateTestMode != 1 && a.gateTestMode != 2) return;
    a.gateTestTimer += dt;
    if (a.testClock > a.duration) {
        finishSaveGateTest(false, "koniec czasu testu");
        return;
    }
    if (a.gateTestMode == 1) {
        gatesTestFrame(*this, dt);
    } else {
        saveTestFrame(*this, dt);
    }
}

void Game::finishSaveGateTest(bool passed, const std::string& message) {
    AutotestState& a = autotest;
    autotestLog("%s: %s", passed ? "WYNIK OK" : "BLAD", message.c_str());
    autotestLog("Bledy: %d  %s", a.errors, a.errors > 0 ? "(szczegoly wyzej)" : "(wszystko OK)");
    if (screen == Screen::InRun && !menus.runEnded) endRun();
    if (a.gateTestMode == 2) deleteRunSave();
    releaseAutotestHooks(*this);
    a.phase = AutotestPhase::Finished;
    quitRequest = true;
}

void Game::botPickFirstOffers() {
    if (!anyHeroChoosingLevelUp()) return;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const LevelUpOffers& offers = sim.levelUpOffers[slot];
        if (!offers.open || offers.count <= 0) continue;
        const LevelUpOffer offer = offers.offers[0];
        applyLevelUpChoice(slot, &offer);
    }
}

void Game::setGateTestTarget() {
    glm::vec2& target = autotest.gateTestTarget;
    const glm::vec2 hero = sim.heroes[0].position;
    const bool inLine = std::fabs(hero.x) <= kInLine;
    // A portal standing north of the hero: line up behind it, then walk through from that side.
    if (sim.portalTransition.phase != 0 && sim.portalTransition.position.y > hero.y) {
        target = inLine ? glm::vec2{0.0f, -8.0f} : glm::vec2{0.0f, sim.portalTransition.position.y - 3.0f};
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

InputCommand Game::gateTestBotInput(bool disabled, InputCommand& command) {
    command = InputCommand{};
    if (disabled) return command;
    const AutotestState& a = autotest;
    const glm::vec2 target = a.gateTestTarget;
    if (a.gateTestMode == 2 && target.x > kNoTargetX) {
        const float t = a.gateTestTimer;
        command.moveX = engine::detCosf(kCircleRate * t);
        command.moveY = engine::detSinf(kCircleRate * t);
        command.buttons[0] = static_cast<long>(std::floor(2.0f * t)) % 5 == 0;
        command.aimAngle = frameState.heroCameras[0].yaw;
        return command;
    }
    const glm::vec2 d = target - sim.heroes[0].position;
    const float squared = d.x * d.x + d.y * d.y;
    if (squared < kArrivedSquared) return command;
    // The camera turns to the target and the hero walks straight ahead.
    const float yaw = engine::detAtan2(d.x, -d.y);
    frameState.heroCameras[0].yaw = yaw;
    command.aimAngle = yaw;
    command.moveY = std::min(std::sqrt(squared) / kSlowDownDistance, 1.0f);
    return command;
}

}  // namespace game
