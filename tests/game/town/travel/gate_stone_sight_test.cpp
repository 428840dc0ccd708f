// Which pieces of a gate's stone the follow view leaves out: a piece on the lines from the eye to
// the hero's feet, middle and head, or one that stands within 1.5 m of the eye (so also one the
// near plane would cut); nothing else, and nothing in a picture's view of another world. The
// transition portal's frame stands at the origin facing +z, its right post 3.25 m to the side, its
// face 0.52 m before the plane, the right buttress's 0.35 m.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/gfx/portal_frame_pieces.h"
#include "game/core/game.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "support/flat_world.h"

namespace {

constexpr std::uint32_t kRightPost = 1u << engine::portal_frame::kPostPieces[1];
constexpr std::uint32_t kRightButtress = 1u << (engine::portal_frame::kPostPieces[1] + 1);
// The right side's footing, post and buttress, one after the other.
constexpr std::uint32_t kRightSide = 7u << (engine::portal_frame::kPostPieces[1] - 1);

class GateStoneSight : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->sim.travel.portalTransition.phase = 2;
        game->sim.travel.portalTransition.open = 1.0f;
    }

    // The follow view's sight with its eye at a point and the hero's feet 1 m past the plane, in
    // the view's own pass and in the hero's world alike.
    void sight(const glm::vec3& eye) {
        game::FollowSight& s = game->frameState.followSight;
        s.on = true;
        s.eye = s.liveEye = eye;
        const glm::vec3 feet(0.0f, 0.0f, 1.0f);
        const glm::vec3 points[3] = {feet + glm::vec3(0.0f, 0.1f, 0.0f), feet + glm::vec3(0.0f, 1.0f, 0.0f),
                                     feet + glm::vec3(0.0f, 1.6f, 0.0f)};
        for (int i = 0; i < 3; ++i) s.hero[i] = s.liveHero[i] = points[i];
        s.nearReach = 0.46f;
    }

    std::uint32_t leftOut() { return game::gateStoneLeftOut(*game, game::transitionGateFrame(*game, false)); }
};

TEST_F(GateStoneSight, LeavesOutThePiecesBetweenTheEyeAndTheHeroOrBesideTheEye) {
    struct Case {
        const char* what;
        glm::vec3 eye;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"behind the hero on his side, nothing between", {0.0f, 3.0f, 7.0f}, 0u},
        {"beyond the right post, looking across its foot at him", {6.5f, 1.5f, -1.0f}, kRightSide},
        {"beside the right post's face, within the near plane's reach", {3.25f, 2.5f, 0.9f},
         kRightPost | kRightButtress},
        {"1.4 m before the right post's face, off the lines to the hero", {3.0f, 3.0f, 1.9f}, kRightPost},
        {"2.1 m before the right post's face", {3.0f, 3.0f, 2.6f}, 0u},
    };
    for (const Case& c : cases) {
        sight(c.eye);
        EXPECT_EQ(leftOut(), c.expected) << c.what;
    }
}

TEST_F(GateStoneSight, APicturesViewLeavesOutOnlyInTheHerosWorld) {
    sight({0.0f, 3.0f, 7.0f});
    game->frameState.followSight.liveEye = {6.5f, 1.5f, -1.0f};  // carried back through the gate
    EXPECT_EQ(leftOut(), 0u) << "the view's own pass, its eye clear";
    game->frameState.drawingPortalView = true;
    EXPECT_EQ(leftOut(), kRightSide) << "the picture of the hero's world, seen from the eye there";
    game->frameState.portalViewSwapped = 1;
    EXPECT_EQ(leftOut(), 0u) << "the picture of another world";
    game->frameState.followSight.on = false;
    game->frameState.drawingPortalView = false;
    game->frameState.portalViewSwapped = 0;
    EXPECT_EQ(leftOut(), 0u) << "no follow view";
}

}  // namespace
