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

constexpr float kDt = 1.0f / 60.0f;

class Landmarks : public testsupport::FlatWorldTest {
protected:
    void addLandmark(LandmarkKind kind, glm::vec2 at) {
        Landmark landmark;
        landmark.kind = static_cast<std::uint8_t>(kind);
        landmark.position = at;
        game->landmarks.push_back(landmark);
    }
    std::string discovered(LandmarkKind kind) {
        char text[96];
        std::snprintf(text, sizeof text, engine::tr("Odkryto: %s"),
                      engine::tr(game::kLandmarkKinds[static_cast<int>(kind)].name));
        return text;
    }
};

TEST_F(Landmarks, DiscoveredOnceByAStandingHeroWithinThirty) {
    addLandmark(LandmarkKind::DemonSkull, {100.0f, 0.0f});
    game->heroes[0].joined = true;
    game->heroes[0].down = true;  // down beside it: does not count
    game->heroes[0].position = {101.0f, 0.0f};
    game->heroes[1].position = {100.0f, 1.0f};  // not joined
    game->heroes[2].joined = true;
    game->heroes[2].position = {130.5f, 0.0f};  // just beyond 30

    game->updateWorldObjects(kDt);
    EXPECT_EQ(game->landmarks[0].discovered, 0);
    EXPECT_TRUE(game->noticeText.empty());

    game->heroes[2].position = {100.0f, 30.0f};
    game->updateWorldObjects(kDt);
    EXPECT_EQ(game->landmarks[0].discovered, 1);
    EXPECT_EQ(game->noticeText, discovered(LandmarkKind::DemonSkull));
    EXPECT_EQ(game->noticeTimer, 3.0f);

    // Once only, whoever comes by later.
    game->noticeText.clear();
    game->heroes[0].down = false;
    for (int i = 0; i < 3; ++i) game->updateWorldObjects(kDt);
    EXPECT_TRUE(game->noticeText.empty());
}

TEST(StageObjects, ClearingEmptiesCavesBarrelsAndLandmarksOnly) {
    auto game = testsupport::makeFlatWorldGame();
    game->caves.resize(2);
    game->barrels.resize(3);
    game->landmarks.resize(1);
    game->shrines.resize(2);
    game->caveDecorDirty = false;
    game->clearStageObjects();
    EXPECT_TRUE(game->caves.empty());
    EXPECT_TRUE(game->barrels.empty());
    EXPECT_TRUE(game->landmarks.empty());
    EXPECT_TRUE(game->caveDecorDirty);
    EXPECT_EQ(game->shrines.size(), 2u);  // stage setup refills those
}

}  // namespace
