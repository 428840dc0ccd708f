// Every world as a player first sees it, on the High and on the Low graphics preset: the town on
// arrival, the title screen over it, and stages 1 to 4 of one run, each drawn through the whole
// frame (world, bloom, vignette) with the HUD or the title over it. The pictures go to the
// screenshots folder as swiat_<world>_<preset>.png to be looked at. The checks catch a frame the
// bloom and fog wash out: too much of it blown out to near white, a mean brightness that leaves
// little contrast, or a High picture far brighter than the Low one of the same world.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/core/game.h"
#include "support/game_scene_test.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using testsupport::Picture;

constexpr int kHigh = 2;
constexpr int kLow = 0;

// Share of the pixels whose every channel is above 235: what reads as blown-out white.
double whiteShare(const Picture& p) {
    std::size_t white = 0;
    const std::size_t count = p.pixels.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* px = &p.pixels[i * 4];
        if (px[0] > 235 && px[1] > 235 && px[2] > 235) ++white;
    }
    return double(white) / double(count);
}

class WorldLight : public testsupport::GameSceneTest {
protected:
    void usePreset(int preset) {
        Game& g = *game;
        g.progress.settings.applyGraphicsPreset(preset);
        g.applySettings();
    }

    Picture draw(const std::string& world, int preset, int frames = 90) {
        usePreset(preset);
        const std::string name = "swiat_" + world + (preset == kHigh ? "_wysoka.png" : "_niska.png");
        // The wait is for the camera to ease to its place: four 60 Hz steps a frame.
        const Picture picture = drawGameFrames(name, frames, 4);
        std::printf("%s: mean %.3f, white %.4f\n", name.c_str(), picture.meanLuma, whiteShare(picture));
        return picture;
    }

    // The High picture stays readable, and the bloom brightens it only a little over Low.
    void expectReadable(const std::string& world, double meanLimit, double whiteLimit) {
        const Picture low = draw(world, kLow);
        const Picture high = draw(world, kHigh);
        EXPECT_LT(high.meanLuma, meanLimit) << world << " on High";
        EXPECT_LT(whiteShare(high), whiteLimit) << world << " on High";
        EXPECT_LT(high.meanLuma, low.meanLuma + 0.1) << world << ": High is much brighter than Low";
        EXPECT_GT(high.distinctColours, 400) << world << " on High";
    }
};

TEST_F(WorldLight, TownAndTitleStayReadableOnHigh) {
    Game& g = *game;
    g.sim.requestedSeed = 515151;
    g.startTownRun();
    g.runSaveState.runSavable = false;  // nothing of this run is left for the next test
    ASSERT_TRUE(g.sim.world.inTown);
    expectReadable("miasto", 0.55, 0.02);

    // The title screen in front of the town, with its key hints in the lower right corner.
    g.screen = game::Screen::Title;
    g.menus.menuIndex = 0;
    expectReadable("tytul", 0.5, 0.02);
}

TEST_F(WorldLight, EveryStageStaysReadableOnHigh) {
    Game& g = *game;
    g.sim.requestedSeed = 515151;
    g.startRun();
    g.runSaveState.runSavable = false;
    for (int stage = 1; stage <= 4; ++stage) {
        if (stage > 1) g.nextStage();
        ASSERT_EQ(g.sim.world.stage, stage);
        ASSERT_FALSE(g.sim.world.inTown);
        expectReadable("etap_" + std::to_string(stage), 0.45, 0.01);
    }
}

}  // namespace
