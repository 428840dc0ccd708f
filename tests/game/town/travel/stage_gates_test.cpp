// The stage gates: where they are placed on the first three stages, the gate portal that stands at
// the gate nearest to the party and when it moves, the arrival portal that turns into it, the
// posts that keep heroes out, the fading once the exit portal opens, and the map pins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <imgui.h>

#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "game/town/travel/stage_gates.h"
#include "game/town/town_helpers.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"
#include "support/stage_world.h"

namespace {

using game::PortalPhase;
using game::StageGate;
using game::TransitionKind;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

std::uint8_t byteOf(TransitionKind kind) { return static_cast<std::uint8_t>(kind); }
std::uint8_t byteOf(PortalPhase phase) { return static_cast<std::uint8_t>(phase); }

float distance(glm::vec2 a, glm::vec2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

TEST(StageGatePlacement, TheFirstThreeStagesGetUpToThreeGatesOnLandAwayFromTheTeleporterSites) {
    for (const std::uint32_t seed : {1u, 77u, 123456u, 4000000000u}) {
        for (const std::int32_t stage : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " stage " << stage);
            auto g = testsupport::makeStageGame(stage, seed);
            g->placeStageGates();
            const std::vector<StageGate> gates = g->sim.world.stageGates;
            ASSERT_GE(gates.size(), 1u);
            ASSERT_LE(gates.size(), 3u);
            EXPECT_EQ(gates[0].position, glm::vec2(0.0f, 5.0f));
            const float radius = 2.0f * std::min(105.0f + 5.0f * static_cast<float>(stage - 1), 130.0f);
            const std::vector<glm::vec2> sites = g->teleporterSiteList(false);
            const std::vector<glm::vec2> pulled = g->teleporterSiteList(true);
            for (std::size_t i = 0; i < gates.size(); ++i) {
                EXPECT_FLOAT_EQ(gates[i].yaw, kPi);
                EXPECT_EQ(gates[i].size, 1.0f);
                if (i == 0) continue;
                const glm::vec2 p = gates[i].position;
                const float r = distance(p, {0.0f, 0.0f});
                EXPECT_GE(r, 0.35f * radius - 1e-3f);
                EXPECT_LE(r, 0.77f * radius + 1e-3f);
                EXPECT_GE(g->sim.world.terrain.landDepth(p), 16.0f);
                for (const glm::vec2 s : sites) EXPECT_GE(distance(p, s), 28.0f);
                for (const glm::vec2 s : pulled) EXPECT_GE(distance(p, s), 20.0f);
                for (std::size_t j = 0; j < i; ++j) EXPECT_GE(distance(p, gates[j].position), 45.0f);
            }
            // The same seed and stage give the same gates again.
            g->placeStageGates();
            ASSERT_EQ(g->sim.world.stageGates.size(), gates.size());
            for (std::size_t i = 0; i < gates.size(); ++i) EXPECT_EQ(g->sim.world.stageGates[i].position, gates[i].position);
        }
    }
}

TEST(StageGatePlacement, TheFinalStageAndTheTownHaveNone) {
    auto g = testsupport::makeStageGame(4, 9u);
    g->sim.world.stageGates.push_back({});
    g->placeStageGates();
    EXPECT_TRUE(g->sim.world.stageGates.empty());
    testsupport::layOutStage(*g, 2, 9u);
    g->sim.world.inTown = true;
    g->placeStageGates();
    EXPECT_TRUE(g->sim.world.stageGates.empty());
}

TEST(StageGatePlacement, TheSeedMixesTheStageAndTheRunSeed) {
    EXPECT_EQ(game::stageGateSeed(1, 0u), 40503u + 977u);
    EXPECT_EQ(game::stageGateSeed(2, 1u), 2u * 40503u - 1640531527u + 977u);
    EXPECT_EQ(game::stageGateSeed(3, 5u), static_cast<std::uint32_t>(3u * 40503u - 5u * 1640531527u + 977u));
}

TEST(StageGates, NearGateIsStrictAtRadiusPlusSix) {
    auto g = testsupport::makeFlatWorldGame();
    g->sim.world.stageGates = {{{10.0f, 0.0f}, kPi, 1.0f}};
    EXPECT_TRUE(g->isNearGate({10.0f, 7.99f}, 2.0f));
    EXPECT_FALSE(g->isNearGate({10.0f, 8.0f}, 2.0f));
    EXPECT_FALSE(g->isNearGate({10.0f, 8.01f}, 2.0f));
}

class GateStepTest : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->sim.world.stage = 1;
        game->sim.runSeed = 5;
        game->sim.world.stageGates = {{{0.0f, 5.0f}, kPi, 1.0f}, {{80.0f, 0.0f}, kPi, 1.0f}, {{-80.0f, 0.0f}, kPi, 1.0f}};
        for (game::HeroState& h : game->sim.heroes) h.joined = false;
    }

    void place(int i, glm::vec2 p) {
        game::HeroState& h = game->sim.heroes[i];
        h.joined = true;
        h.position = h.prevPosition = p;
    }

    // Steps the gates and the transition portal as the fixed step does.
    void step(int count) {
        for (int i = 0; i < count; ++i) {
            game->updateGates();
            game->updatePortalTransition(kDt);
        }
    }
};

TEST_F(GateStepTest, TheNearestGateOpensTheGatePortalToTheTown) {
    place(0, {70.0f, 10.0f});
    place(1, {75.0f, 12.0f});
    game->sim.heroes[2].joined = true;  // downed far away: not part of the centre
    game->sim.heroes[2].down = true;
    game->sim.heroes[2].position = {-80.0f, 20.0f};
    game->updateGates();
    const game::PortalTransition& portal = game->sim.travel.portalTransition;
    EXPECT_EQ(portal.phase, byteOf(PortalPhase::Opening));
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::GateToTown));
    EXPECT_EQ(portal.position, glm::vec2(80.0f, 0.0f));
    EXPECT_FLOAT_EQ(portal.yaw, kPi);
    EXPECT_FLOAT_EQ(portal.arrivalYaw, 2.0f * kPi);
    EXPECT_EQ(portal.arrival, game::townPortalPosition());
    EXPECT_EQ(game->sim.travel.openGateIndex, 1);
    EXPECT_EQ(game->sim.travel.townForStage, 1);
    EXPECT_EQ(game->sim.travel.portalWorld_.ready, 1);
    EXPECT_TRUE(game->sim.travel.portalWorld_.world.inTown);
    EXPECT_EQ(game->gateAtTransitionPortal(), 1);
    EXPECT_FALSE(game->sim.world.inTown);

    // It opens over 1.2 s and then stands open; the town behind it is built once.
    const std::int32_t builds = game->sim.travel.portalWorldBuilds;
    step(90);
    EXPECT_EQ(portal.phase, byteOf(PortalPhase::Open));
    EXPECT_EQ(game->sim.travel.portalWorldBuilds, builds);
}

TEST_F(GateStepTest, TheGatePortalMovesOnlyWhenThePartyHasClearlyLeftItsGate) {
    place(0, {70.0f, 0.0f});
    place(1, {72.0f, 3.0f});
    step(90);
    ASSERT_EQ(game->sim.travel.openGateIndex, 1);

    struct Case {
        const char* name;
        glm::vec2 hero0, hero1;
        bool hero1Down;
        int holder;
    };
    const Case cases[] = {
        // Centre (5, 5): nearer to gate 0, but hero 1 still stands within 20 m of gate 1.
        {"a hero stays by the gate", {-55.0f, 10.0f}, {65.0f, 0.0f}, false, 1},
        {"a downed hero by the gate still holds it", {-55.0f, 10.0f}, {65.0f, 0.0f}, true, 1},
        // Both heroes between gate 0 and gate 1, only slightly nearer to gate 0.
        {"barely nearer to another gate", {39.0f, 4.0f}, {39.0f, 6.0f}, false, 1},
        {"clearly nearer to another gate", {5.0f, 4.0f}, {6.0f, 6.0f}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->resetPortalTransition();
        openGatePortal(*game, 1, false);
        place(0, c.hero0);
        place(1, c.hero1);
        game->sim.heroes[1].down = c.hero1Down;
        game->updateGates();
        EXPECT_EQ(game->sim.travel.openGateIndex, c.holder);
        EXPECT_EQ(game->gateAtTransitionPortal(), c.holder);
    }

    // With every hero down nothing moves.
    game->resetPortalTransition();
    openGatePortal(*game, 1, false);
    place(0, {0.0f, 0.0f});
    place(1, {0.0f, 0.0f});
    game->sim.heroes[0].down = game->sim.heroes[1].down = true;
    game->updateGates();
    EXPECT_EQ(game->sim.travel.openGateIndex, 1);
}

TEST_F(GateStepTest, AnArrivalPortalAtAGateTurnsIntoTheGatePortalOnceItsBoxIsFree) {
    // The party came back through gate 0: the arrival portal stands there, kind 0, open.
    game::PortalTransition& portal = game->sim.travel.portalTransition;
    portal.phase = byteOf(PortalPhase::Open);
    portal.kind = byteOf(TransitionKind::ArrivalOpen);
    portal.open = 1.0f;
    portal.position = {0.0f, 5.0f};
    portal.yaw = kPi;
    portal.arrivalYaw = 2.0f * kPi;
    place(0, {0.5f, 5.3f});  // in the box

    step(60);  // 1 s: still the arrival portal
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::ArrivalOpen));
    step(270);  // 5.5 s: the hero in the box holds it back
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::ArrivalOpen));
    step(40);  // past 6 s: it becomes the gate portal without closing
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::GateToTown));
    EXPECT_EQ(portal.phase, byteOf(PortalPhase::Open));
    EXPECT_EQ(portal.open, 1.0f);
    EXPECT_EQ(portal.position, glm::vec2(0.0f, 5.0f));
    EXPECT_EQ(game->sim.travel.openGateIndex, 0);

    // With the box empty it turns after 1.5 s.
    game->resetPortalTransition();
    portal.phase = byteOf(PortalPhase::Open);
    portal.kind = byteOf(TransitionKind::ArrivalOpen);
    portal.open = 1.0f;
    portal.position = {0.0f, 5.0f};
    portal.yaw = kPi;
    place(0, {0.0f, 12.0f});
    step(88);
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::ArrivalOpen));
    step(4);
    EXPECT_EQ(portal.kind, byteOf(TransitionKind::GateToTown));
}

TEST_F(GateStepTest, ThePostsKeepHeroesOutUntilTheExitPortalOpens) {
    const glm::vec2 post = {80.0f - 3.5775f, 0.0f};  // gate 1's left post seen from +z (yaw pi)
    place(0, post + glm::vec2(0.3f, 0.4f));
    game->sim.heroes[0].radius = 0.5f;
    place(3, {0.0f, 0.0f});  // keeps the gate portal at gate 0
    game->updateGates();
    const float reach = 0.95f + 0.5f;
    EXPECT_NEAR(distance(game->sim.heroes[0].position, post), reach, 1e-4f);

    // A hero in the cloud travel passes.
    place(0, post + glm::vec2(0.3f, 0.4f));
    game->sim.heroes[0].cloudRise = true;
    game->updateGates();
    EXPECT_EQ(game->sim.heroes[0].position, post + glm::vec2(0.3f, 0.4f));
    game->sim.heroes[0].cloudRise = false;

    // The gate that holds the portal leaves it to the portal's own posts.
    const glm::vec2 post0 = {3.5775f, 5.0f};
    place(0, post0 + glm::vec2(0.2f, 0.0f));
    ASSERT_EQ(game->gateAtTransitionPortal(), 0);
    game->updateGates();
    EXPECT_EQ(game->sim.heroes[0].position, post0 + glm::vec2(0.2f, 0.0f));

    // Once the exit portal shows, no post pushes.
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    place(0, post + glm::vec2(0.3f, 0.4f));
    game->updateGates();
    EXPECT_EQ(game->sim.heroes[0].position, post + glm::vec2(0.3f, 0.4f));
}

TEST_F(GateStepTest, GatesCloseForTheTeleporterFightAndFadeOnceTheExitPortalOpens) {
    place(0, {0.0f, 0.0f});
    step(90);
    ASSERT_EQ(game->sim.travel.portalTransition.kind, byteOf(TransitionKind::GateToTown));
    ASSERT_TRUE(game->gatesUsable());

    // The teleporter wakes: the gate portal closes and no new one opens.
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::Charging);
    EXPECT_FALSE(game->gatesUsable());
    step(1);
    EXPECT_EQ(game->sim.travel.portalTransition.phase, byteOf(PortalPhase::Closing));
    step(120);
    EXPECT_EQ(game->sim.travel.portalTransition.phase, 0);
    EXPECT_EQ(game->gateFade(), 1.0f);

    struct Case {
        float sinceOpen;
        float fade;
    };
    game->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.3f, 0.5f}, Case{2.6f, 0.0f}, Case{9.0f, 0.0f}}) {
        game->sim.world.portalOpenTime = c.sinceOpen;
        EXPECT_NEAR(game->gateFade(), c.fade, 1e-6f) << c.sinceOpen;
    }
    game->sim.world.inTown = true;
    EXPECT_EQ(game->gateFade(), 1.0f);
    EXPECT_FALSE(game->gatesUsable());
    game->sim.world.inTown = false;

    // Each other blocker on its own.
    game->sim.world.teleporterState = 0;
    ASSERT_TRUE(game->gatesUsable());
    game->sim.boss.bossId = 4;
    EXPECT_FALSE(game->gatesUsable());
    game->sim.boss.bossId = 0;
    game->sim.boss.bossArena.active = 1;
    EXPECT_FALSE(game->gatesUsable());
    game->sim.boss.bossArena.active = 0;
    game->sim.boss.bossIntro.active = 1;
    EXPECT_FALSE(game->gatesUsable());
    game->sim.boss.bossIntro.active = 0;
    game->sim.world.finalStage = true;
    EXPECT_FALSE(game->gatesUsable());
    game->sim.world.finalStage = false;
    game->sim.simMode = game::SimMode::RunOver;
    EXPECT_FALSE(game->gatesUsable());
}

// The map pins: an outer and an inner arch per gate inside the view, none once the exit portal
// opens.
TEST(StageGateMap, EveryVisibleGateGetsAnArchPin) {
    testsupport::ImGuiFrames frames;
    frames.next();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    game::MapView view;
    view.centreX = 400.0f;
    view.centreY = 300.0f;
    view.halfSize = 250.0f;

    auto g = testsupport::makeFlatWorldGame();
    const auto verticesFor = [&](std::vector<StageGate> gates) {
        g->sim.world.stageGates = std::move(gates);
        const int before = list->VtxBuffer.Size;
        g->drawGatesOnMap(list, view);
        return list->VtxBuffer.Size - before;
    };
    const int one = verticesFor({{{0.0f, 5.0f}, kPi, 1.0f}});
    ASSERT_GT(one, 0);
    // The far gate lies outside the view; the one at the view's edge keeps 6 pixels too few.
    EXPECT_EQ(verticesFor({{{0.0f, 5.0f}, kPi, 1.0f},
                           {{60.0f, 0.0f}, kPi, 1.0f},
                           {{5000.0f, 0.0f}, kPi, 1.0f},
                           {{246.0f, 0.0f}, kPi, 1.0f}}),
              2 * one);
    bool outer = false, inner = false;
    for (int i = list->VtxBuffer.Size - one; i < list->VtxBuffer.Size; ++i) {
        outer = outer || list->VtxBuffer[i].col == IM_COL32(240, 200, 95, 255);
        inner = inner || list->VtxBuffer[i].col == IM_COL32(110, 190, 255, 255);
    }
    EXPECT_TRUE(outer);
    EXPECT_TRUE(inner);

    g->sim.world.teleporterState = static_cast<std::uint8_t>(game::TeleporterState::PortalOpen);
    EXPECT_EQ(verticesFor({{{0.0f, 5.0f}, kPi, 1.0f}}), 0);
    g->sim.world.inTown = true;  // the town's pins do not depend on a stage's exit portal
    EXPECT_EQ(verticesFor({{{0.0f, 5.0f}, kPi, 1.0f}}), one);
}

}  // namespace
