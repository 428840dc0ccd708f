// The hero in the middle of a fight as the whole frame shows it on the High preset: a ring of
// skeletons, a magnet flying to him with its glow on the ground, the bloody whirlwind's circle
// under him, a shrine challenge's ring and the awakened teleporter with its light column. The
// pictures go to the screenshots folder as bohater_*.png to be looked at. The checks catch a hero
// whose invulnerability blink bleaches him as pale as the undead around him, and ground glows
// that do not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runner/imgui_glue.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/pickups.h"
#include "support/game_scene_test.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Colour {
    double r = 0.0, g = 0.0, b = 0.0;
    // How far the colour is from grey, as a share of its brightest channel.
    double saturation() const {
        const double top = std::max({r, g, b});
        return top > 0.0 ? (top - std::min({r, g, b})) / top : 0.0;
    }
};

// Mean colour of a box of the picture (window pixels, rows from the bottom), 0..1.
Colour meanIn(const Picture& p, glm::ivec2 centre, int halfWidth, int halfHeight) {
    Colour sum;
    int n = 0;
    for (int y = std::max(centre.y - halfHeight, 0); y <= std::min(centre.y + halfHeight, p.height - 1); ++y)
        for (int x = std::max(centre.x - halfWidth, 0); x <= std::min(centre.x + halfWidth, p.width - 1); ++x) {
            const glm::ivec3 c = p.at(x, y);
            sum.r += c.r / 255.0;
            sum.g += c.g / 255.0;
            sum.b += c.b / 255.0;
            ++n;
        }
    if (n > 0) {
        sum.r /= n;
        sum.g /= n;
        sum.b /= n;
    }
    return sum;
}

class HeroReadability : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Game& g = *game;
        g.progress.settings.applyGraphicsPreset(2);
        g.applySettings();
        g.sim.requestedSeed = 515151;
        g.startRun();
        g.runSaveState.runSavable = false;  // nothing of this run is left for the next test
        g.sim.enemies.clear();
        g.sim.pickups.clear();

        game::HeroState& hero = g.sim.heroes[0];
        at = hero.position;
        hero.prevPosition = at;
        hero.facing = {0.0f, -1.0f};
        hero.whirlTime = 1.5f;
        hero.weapons[game::weapon::BloodyWhirlwind].level = 2;
        for (int i = 0; i < 10; ++i) {
            const float a = 6.2831855f * float(i) / 10.0f;
            game::EnemyState e;
            e.kind = 0;
            e.id = i + 1;
            e.hp = 10.0f;
            e.position = e.prevPosition = at + glm::vec2(4.5f * std::cos(a), 4.5f * std::sin(a) - 3.0f);
            e.facing = glm::normalize(at - e.position);
            g.sim.enemies.push_back(e);
        }
        game::Pickup magnet;
        magnet.kind = static_cast<std::uint8_t>(game::PickupKind::Magnet);
        magnet.position = magnet.prevPosition = at + glm::vec2(2.2f, 0.8f);
        magnet.life = 40.0f;
        magnet.age = 5.0f;
        g.sim.pickups.push_back(magnet);
        game::Shrine shrine;
        shrine.kind = 2;
        shrine.position = at + glm::vec2(-7.0f, -9.0f);
        g.sim.world.shrines = {shrine};
        g.sim.events.worldEvents.challengeShrine = 0;
        g.sim.world.teleporterHidden = false;
        g.sim.world.teleporterPos = at + glm::vec2(8.0f, -14.0f);
        g.sim.world.revealTime = 4.0f;
    }

    // Frames at a fixed render time, so that the blink is on or off as asked, the last one read
    // back and written under the name. The wait is for the camera to ease to its place: four 60 Hz
    // steps a frame, the last four frames one each.
    Picture draw(const std::string& name, float time, int frames = 60) {
        Game& g = *game;
        engine::FrameInfo frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.alpha = 1.0f;
        for (int stepped = 0; stepped < frames;) {
            const int step = stepped < frames - 4 ? std::min(4, frames - 4 - stepped) : 1;
            stepped += step;
            frame.dt = float(step) / 60.0f;
            g.frameState.renderTime = time - frame.dt;  // render() advances it by dt
            glViewport(0, 0, kWidth, kHeight);
            g.render(frame);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, kWidth, kHeight);
            engine::beginImGuiFrame();
            g.drawUi(frame);
            engine::renderImGui();
        }
        glFinish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return testsupport::capturePicture(kWidth, kHeight, name);
    }

    // Where a world point lands in the picture (window pixels, rows from the bottom).
    glm::ivec2 screenOf(glm::vec2 ground, float lift) const {
        const Game& g = *game;
        const glm::vec4 clip = g.frameState.heroViewProj[0] * glm::vec4(ground.x, g.groundHeight(ground) + lift, ground.y, 1.0f);
        return {int((clip.x / clip.w * 0.5f + 0.5f) * kWidth), int((clip.y / clip.w * 0.5f + 0.5f) * kHeight)};
    }

    glm::vec2 at{0.0f};
};

TEST_F(HeroReadability, TheBlinkKeepsTheHerosColoursAndTheGroundGlowsShow) {
    Game& g = *game;
    // sin(40 t) is above 0 at t = 10.1: the blink is on while invulnerable.
    const float blinkOn = 10.1f;
    ASSERT_GT(std::sin(40.0f * blinkOn), 0.5f);
    const Picture plain = draw("bohater_walka.png", blinkOn);
    g.sim.heroes[0].invulnerable = 2.0f;
    const Picture blinking = draw("bohater_walka_mrugniecie.png", blinkOn);

    // The hero's body: a box over his middle.
    const glm::ivec2 body = screenOf(at, 0.8f);
    const Colour still = meanIn(plain, body, 10, 18);
    const Colour blink = meanIn(blinking, body, 10, 18);
    std::printf("hero body: still (%.2f %.2f %.2f), blinking (%.2f %.2f %.2f)\n", still.r, still.g, still.b, blink.r,
                blink.g, blink.b);
    EXPECT_GT(blink.r + blink.g + blink.b, still.r + still.g + still.b) << "the blink brightens the hero";
    EXPECT_GT(blink.saturation(), 0.75 * still.saturation()) << "the blink bleaches the hero's colours";

    // The magnet's ring on the ground beside it, and the whirlwind's circle under the hero.
    g.sim.pickups.clear();
    g.sim.heroes[0].whirlTime = 0.0f;
    g.sim.heroes[0].invulnerable = 0.0f;
    const Picture bare = draw("bohater_bez_poswiat.png", blinkOn);
    const glm::ivec2 ring = screenOf(at + glm::vec2(2.2f + 0.7f, 0.8f), 0.0f);
    const Colour withRing = meanIn(plain, ring, 4, 3);
    const Colour without = meanIn(bare, ring, 4, 3);
    EXPECT_GT(withRing.b, without.b + 0.05) << "the magnet's blue glow on the ground";
    const glm::ivec2 circle = screenOf(at + glm::vec2(-2.1f, 0.0f), 0.0f);
    EXPECT_GT(meanIn(plain, circle, 4, 3).r, meanIn(bare, circle, 4, 3).r + 0.04) << "the whirlwind's red circle";
}

}  // namespace
