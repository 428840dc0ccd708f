// The portal views' arithmetic without a GL context: how open the transition portal looks by
// phase, the camera eye passing through the opening (and not beside or above it, and back out),
// the eye held inside the opening while the hero is still on the near side, where a view lands
// in its target, and the swirl's streak values.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/mat4x4.hpp>

#include "game/core/game.h"
#include "game/town/travel/portal_drawing.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/travel/portal_views.h"
#include "game/town/town_helpers.h"
#include "support/flat_world.h"

namespace {

using game::PortalPhase;
using game::TransitionKind;

constexpr float kPi = 3.14159265358979f;

TEST(PortalOpenAmount, FollowsThePhase) {
    auto g = testsupport::makeFlatWorldGame();
    struct Case {
        PortalPhase phase;
        float open;
        float amount;
    };
    const Case cases[] = {
        {PortalPhase::None, 1.0f, 0.0f},      {PortalPhase::Opening, 0.3f, 0.0f}, {PortalPhase::Opening, 0.45f, 0.0f},
        {PortalPhase::Opening, 0.725f, 0.5f}, {PortalPhase::Opening, 1.0f, 1.0f}, {PortalPhase::Open, 0.2f, 1.0f},
        {PortalPhase::Closing, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        g->sim.travel.portalTransition.phase = static_cast<std::uint8_t>(c.phase);
        g->sim.travel.portalTransition.open = c.open;
        EXPECT_NEAR(transitionPortalOpenAmount(*g), c.amount, 1e-6f) << "phase " << int(c.phase) << " open " << c.open;
    }
}

// A gate portal at the origin facing +z whose far side is the same spot turned round, so that the
// matrix to the far side is the identity and the eye comes back where it went.
class PortalEyeTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->sim.travel.portalWorld_.world.terrain = game->sim.world.terrain;
        game::PortalTransition& portal = game->sim.travel.portalTransition;
        portal.phase = static_cast<std::uint8_t>(PortalPhase::Open);
        portal.kind = static_cast<std::uint8_t>(TransitionKind::GateToTown);
        portal.open = 1.0f;
        portal.yaw = 0.0f;
        portal.arrivalYaw = kPi;
    }

    // One frame's eye at local (x, y above the opening's centre, z before the plane).
    game::PortalEyePassage look(glm::vec3 eye, glm::vec3 focus, glm::vec3* moved = nullptr) {
        glm::vec3 at(eye.x, eye.y + 4.14f, eye.z);
        glm::vec3 target = at;
        const game::PortalEyePassage p = game->portalEyeTransform(0, {focus.x, focus.y + 4.14f, focus.z}, at, target);
        if (moved != nullptr) *moved = at - glm::vec3(0.0f, 4.14f, 0.0f);
        return p;
    }
};

TEST_F(PortalEyeTest, TheEyePassesOnlyThroughTheOpeningAndComesBackOut) {
    struct Case {
        const char* name;
        glm::vec3 from, to;
        bool passes;
    };
    const Case cases[] = {
        {"through the middle", {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -0.5f}, true},
        {"through the arch", {0.0f, 3.5f, 0.5f}, {0.0f, 3.5f, -0.5f}, true},
        {"beside the posts", {2.6f, 0.0f, 0.5f}, {2.6f, 0.0f, -0.5f}, false},
        {"outside the arch's corner", {2.2f, 3.0f, 0.5f}, {2.2f, 3.0f, -0.5f}, false},
        {"above the arch", {0.0f, 3.9f, 0.5f}, {0.0f, 3.9f, -0.5f}, false},
        {"from the back", {0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hero's head stands 2 m before the plane on the side the eye comes from, so that it
        // is seen through the opening from where the eye goes.
        const glm::vec3 head(c.from.x, c.from.y, 4.0f * c.from.z);
        game->portalViews.portalEyeRecords[0] = game::PortalEyeRecord{};
        EXPECT_FALSE(look(c.from, head).passed);
        EXPECT_EQ(look(c.to, head).passed, c.passes);
        EXPECT_EQ(look(c.to, head).passed, c.passes) << "it stays where it went";
        EXPECT_FALSE(look(c.from, head).passed) << "back out";
    }

    // An arrival portal leads nowhere: the eye does not pass.
    game->portalViews.portalEyeRecords[0] = game::PortalEyeRecord{};
    game->sim.travel.portalTransition.kind = static_cast<std::uint8_t>(TransitionKind::ArrivalOpen);
    look({0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.5f});
    EXPECT_FALSE(look({0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, -0.5f}).passed);

    // Without a portal the record is cleared.
    game->sim.travel.portalTransition = game::PortalTransition{};
    look({0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.5f});
    EXPECT_EQ(game->portalViews.portalEyeRecords[0].active, 0);
}

TEST_F(PortalEyeTest, WithTheHeroStillOnTheNearSideTheEyeIsHeldInsideTheOpening) {
    // The eye passes close to the post while the hero's head stays in front.
    look({2.0f, 0.0f, 0.3f}, {0.0f, 0.0f, 2.0f});
    glm::vec3 eye;
    ASSERT_TRUE(look({2.6f, 0.0f, -0.3f}, {0.0f, 0.0f, 2.0f}, &eye).passed);
    // The segment from the head to the eye now crosses the plane inside the shrunk opening.
    const glm::vec3 head(0.0f, 0.0f, 2.0f);
    const float t = head.z / (head.z - eye.z);
    const float bx = head.x + (eye.x - head.x) * t;
    EXPECT_NEAR(std::abs(bx), 2.4975f - 0.3f, 1e-3f);
    EXPECT_NEAR(eye.z, -0.3f, 1e-4f) << "the eye keeps its depth";

    // Well inside, the eye is left where it is.
    game->portalViews.portalEyeRecords[0] = game::PortalEyeRecord{};
    look({1.0f, 0.0f, 0.3f}, {0.0f, 0.0f, 2.0f});
    ASSERT_TRUE(look({1.0f, 0.0f, -0.3f}, {0.0f, 0.0f, 2.0f}, &eye).passed);
    EXPECT_NEAR(eye.x, 1.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-4f);
}

// With its hero joined the eye is beyond the portal only while the hero is not: an eye that comes
// through toward its hero stays in the hero's world, and one that went through ahead of its hero
// comes back once the hero steps round a post to its side. A portal gone with the world that had
// it leaves no record for the next one.
TEST_F(PortalEyeTest, TheEyeIsBeyondThePortalOnlyWhileItsHeroIsNot) {
    game::HeroState& hero = game->sim.heroes[0];
    hero.joined = true;
    hero.position = {0.0f, 3.0f};  // before the portal (its front faces +z)

    look({0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 2.0f});
    EXPECT_FALSE(look({0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 2.0f}).passed) << "through the back toward the hero";
    EXPECT_FALSE(look({0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, 2.0f}).passed);

    game->portalViews.portalEyeRecords[0] = game::PortalEyeRecord{};
    look({0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 2.0f});
    EXPECT_TRUE(look({0.0f, 0.0f, -0.5f}, {0.0f, 0.0f, 2.0f}).passed) << "ahead of the hero";
    hero.position = {4.5f, -1.0f};  // round the post, on the eye's side
    EXPECT_FALSE(look({0.0f, 0.0f, -0.6f}, {4.5f, 0.0f, -1.0f}).passed) << "back with the hero";

    game->portalViews.portalEyeRecords[0].active = 1;
    game->portalViews.portalEyeRecords[0].passed = 1;
    game->resetPortalTransition();
    EXPECT_EQ(game->portalViews.portalEyeRecords[0].active, 0);
    EXPECT_EQ(game->portalViews.portalEyeRecords[0].passed, 0);
}

TEST(PortalViewTarget, ScissorsThePortalsRectangleWithAMarginInsideTheScaledViewport) {
    const game::PortalViewTarget t =
        game::portalViewTarget({1280, 720}, 0.5f, {0, 0, 1280, 720}, {-0.5f, -0.5f, 0.5f, 0.5f});
    EXPECT_EQ(t.size, glm::ivec2(640, 360));
    EXPECT_EQ(t.viewport, glm::ivec4(0, 0, 640, 360));
    EXPECT_EQ(t.scissor, glm::ivec4(160 - 3, 90 - 3, 320 + 6, 180 + 6));

    // At the edge the scissor is clipped to the viewport.
    const game::PortalViewTarget edge =
        game::portalViewTarget({1280, 720}, 0.25f, {0, 0, 1280, 720}, {0.5f, -1.0f, 1.0f, 1.0f});
    EXPECT_EQ(edge.scissor, glm::ivec4(240 - 3, 0, 80 + 3, 180));
}

TEST(PortalViewSlots, TheFirstSlotWithTheIdWins) {
    auto g = testsupport::makeFlatWorldGame();
    for (std::int32_t& id : g->portalViews.portalViewSlotIds) id = -1;
    EXPECT_EQ(findPortalViewSlot(*g, 1001), -1);
    g->portalViews.portalViewSlotIds[3] = 1001;
    g->portalViews.portalViewSlotIds[5] = 1001;
    EXPECT_EQ(findPortalViewSlot(*g, 1001), 3);
    EXPECT_EQ(findPortalViewSlot(*g, 1000), -1);
}

TEST(PortalSwirl, StreakValuesAndPathFollowTheHash) {
    // v(a, b) by hand for a = 1, b = 0.
    std::uint32_t x = 1u * 2146121005u;
    x ^= x >> 15;
    x *= 2221713035u;
    EXPECT_EQ(game::swirlHash(1u, 0u), static_cast<float>((x ^ (x >> 16)) & 0xFFFFu) / 65535.0f);
    const game::SwirlStreak s0 = game::swirlStreak(0);
    EXPECT_EQ(s0.z[0], game::swirlHash(1u, 0u));
    EXPECT_EQ(s0.z[1], game::swirlHash(0u, 3u));
    EXPECT_EQ(s0.z[2], game::swirlHash(4u, 0u));
    EXPECT_EQ(s0.z[3], game::swirlHash(0u, 2u));
    EXPECT_FALSE(s0.dark);
    EXPECT_EQ(s0.side, -1.0f);
    EXPECT_TRUE(game::swirlStreak(3).dark);
    EXPECT_EQ(game::swirlStreak(3).side, 1.0f);
    EXPECT_EQ(game::swirlStreakCount(0), 40);
    EXPECT_EQ(game::swirlStreakCount(1), 80);
    EXPECT_EQ(game::swirlStreakCount(2), 130);
    EXPECT_EQ(game::swirlStreakCount(7), 130);

    // Every path ends in the portal's centre, and never goes below the ground.
    const game::SwirlPortal portal{{3.0f, -2.0f}, 1.5f, {0.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 130; ++i) {
        const game::SwirlStreak s = game::swirlStreak(i);
        const glm::vec3 end = game::transitionPortalSwirl(portal, s, 1.0f);
        const float theta = 2.0f * kPi * s.z[0] + (s.dark ? 2.0f : 4.5f) * s.side;
        EXPECT_NEAR(end.x, 3.0f + 0.75f * 0.15f * std::cos(theta), 1e-4f);
        EXPECT_NEAR(end.z, -2.0f, 1e-4f);
        for (float u = 0.0f; u <= 1.0f; u += 0.125f)
            EXPECT_GE(game::transitionPortalSwirl(portal, s, u).y, 1.5f + 0.15f - 1e-5f);
    }
}

}  // namespace
