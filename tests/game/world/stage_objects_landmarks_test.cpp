// Landmark discovery in the fixed step, and the clearing of the stage objects when the town is
// built.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "support/flat_world.h"

namespace {

using game::Landmark;
using game::LandmarkKind;

// Landmark tests place markers and hero states straight into the simulation, run
// updateWorldObjects and read back the discovered flag and the notice in frameState. The clearing
// test fills the world's lists by hand in a game of its own and checks which of them
// clearStageObjects empties.
constexpr float kDt = 1.0f / 60.0f;

class Landmarks : public testsupport::FlatWorldTest {
protected:
    void addLandmark(LandmarkKind kind, glm::vec2 at) {
        Landmark landmark;
        landmark.kind = static_cast<std::uint8_t>(kind);
        landmark.position = at;
        game->sim.world.landmarks.push_back(landmark);
    }
    std::string discovered(LandmarkKind kind) {
        char text[96];
        // Built through tr, so the expected notice follows the active language and not one fixed
        // wording.
        std::snprintf(text, sizeof text, engine::tr("Odkryto: %s"),
                      engine::tr(game::kLandmarkKinds[static_cast<int>(kind)].name));
        return text;
    }
};

TEST_F(Landmarks, DiscoveredOnceByAStandingHeroWithinThirty) {
    addLandmark(LandmarkKind::DemonSkull, {100.0f, 0.0f});
    game->sim.heroes[0].joined = true;
    game->sim.heroes[0].down = true;  // down beside it: does not count
    game->sim.heroes[0].position = {101.0f, 0.0f};
    game->sim.heroes[1].position = {100.0f, 1.0f};  // not joined
    game->sim.heroes[2].joined = true;
    game->sim.heroes[2].position = {130.5f, 0.0f};  // just beyond 30

    game->updateWorldObjects(kDt);
    EXPECT_EQ(game->sim.world.landmarks[0].discovered, 0);
    EXPECT_TRUE(game->frameState.noticeText.empty());

    // Exactly 30 from the landmark at (100, 0), so the reach includes its limit. Hero 2 is the one
    // hero both joined and standing.
    game->sim.heroes[2].position = {100.0f, 30.0f};
    game->updateWorldObjects(kDt);
    EXPECT_EQ(game->sim.world.landmarks[0].discovered, 1);
    EXPECT_EQ(game->frameState.noticeText, discovered(LandmarkKind::DemonSkull));
    EXPECT_EQ(game->frameState.noticeTimer, 3.0f);

    // Once only, whoever comes by later.
    game->frameState.noticeText.clear();
    // Hero 0 now stands 1 away and hero 2 is still in reach, so the discovered flag alone keeps
    // the notice from returning.
    game->sim.heroes[0].down = false;
    for (int i = 0; i < 3; ++i) game->updateWorldObjects(kDt);
    EXPECT_TRUE(game->frameState.noticeText.empty());
}

TEST(StageObjects, ClearingEmptiesCavesBarrelsAndLandmarksOnly) {
    auto game = testsupport::makeFlatWorldGame();
    game->sim.world.caves.resize(2);
    game->sim.world.barrels.resize(3);
    game->sim.world.landmarks.resize(1);
    game->sim.world.shrines.resize(2);
    // Set to false first, so the true checked below has to come from clearStageObjects.
    game->sim.world.caveDecorDirty = false;
    game->clearStageObjects();
    EXPECT_TRUE(game->sim.world.caves.empty());
    EXPECT_TRUE(game->sim.world.barrels.empty());
    EXPECT_TRUE(game->sim.world.landmarks.empty());
    EXPECT_TRUE(game->sim.world.caveDecorDirty);
    EXPECT_EQ(game->sim.world.shrines.size(), 2u);  // stage setup refills those
}

}  // namespace
