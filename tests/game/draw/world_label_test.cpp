// Where a label pinned to the world may stand: inside its view, clear of the HUD's panels of the
// frame before (the level-up cards among them), of the labels placed before it and of the gate
// pillars and pictures standing before its point, moved the shortest way that keeps it in view; and
// which points a label may name at all: those the view sees.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/gfx/portal.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/island/islet_table.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"
#include "support/island_town.h"

namespace {

using game::UiRect;

TEST(LabelRoom, LabelsStayInTheViewAndStepOffThePanels) {
    game::LabelRoom room;
    room.size = {1600.0f, 900.0f};
    const UiRect minimap{1215.0f, 67.0f, 1590.0f, 447.0f};
    const UiRect strip{695.0f, 822.0f, 905.0f, 890.0f};
    room.avoid[0] = minimap;
    room.avoid[1] = strip;
    room.avoidCount = 2;
    // A 100 x 20 text; its shadow takes 2 px more each way, and 4 px are kept from edges and panels.
    const glm::vec2 extent(100.0f, 20.0f);
    struct Case {
        const char* what;
        glm::vec2 at;
        glm::vec2 placed;
    };
    const Case cases[] = {
        {"free", {400.0f, 400.0f}, {400.0f, 400.0f}},
        {"past the right edge", {1550.0f, 500.0f}, {1494.0f, 500.0f}},
        {"past the top left corner", {-20.0f, -5.0f}, {4.0f, 4.0f}},
        {"on the weapon strip: above it", {750.0f, 830.0f}, {750.0f, 796.0f}},
        {"under the minimap's left edge: left of it", {1180.0f, 300.0f}, {1109.0f, 300.0f}},
        {"under the minimap's top: above it", {1300.0f, 80.0f}, {1300.0f, 41.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glm::vec2 at = c.at;
        EXPECT_TRUE(room.place(at, extent));
        EXPECT_FLOAT_EQ(at.x, c.placed.x);
        EXPECT_FLOAT_EQ(at.y, c.placed.y);
    }

    // With nowhere to go in the view the label is not drawn; it is left in the view.
    room.avoid[0] = {0.0f, 0.0f, 1600.0f, 900.0f};
    room.avoidCount = 1;
    glm::vec2 at(700.0f, 950.0f);
    EXPECT_FALSE(room.place(at, extent));
    EXPECT_FLOAT_EQ(at.x, 700.0f);
    EXPECT_FLOAT_EQ(at.y, 874.0f);
}

// Labels placed one after another in a frame: a later one steps off an earlier one by the nearest
// way, and off a gate pillar that stands before its point (at least 1 m nearer), not off one
// beside or behind it. A box that cannot move is only told whether it lies clear.
TEST(LabelRoom, LaterLabelsStepOffEarlierOnesAndOffPillarsBeforeTheirPoint) {
    std::vector<game::DepthRect> placed;
    std::vector<game::DepthRect> pillars{{{600.0f, 100.0f, 640.0f, 500.0f}, 12.0f}};
    game::LabelRoom room;
    room.size = {1600.0f, 900.0f};
    room.avoid[0] = {1215.0f, 67.0f, 1590.0f, 447.0f};
    room.avoidCount = 1;
    room.placed = &placed;
    room.pillars = &pillars;
    const glm::vec2 extent(100.0f, 16.0f);  // 102 x 18 with its shadow

    glm::vec2 spring(300.0f, 300.0f);
    ASSERT_TRUE(room.place(spring, extent, 20.0f));
    EXPECT_EQ(spring, glm::vec2(300.0f, 300.0f));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].depth, 20.0f);
    // "Portal: stage 1 18 m" 6 px lower: it goes under the spring's label, 2 px apart (nearer than
    // above it, or to either side).
    glm::vec2 portal(310.0f, 306.0f);
    ASSERT_TRUE(room.place(portal, extent, 18.0f));
    EXPECT_FLOAT_EQ(portal.x, 310.0f);
    EXPECT_FLOAT_EQ(portal.y, 300.0f + 18.0f + 2.0f);
    EXPECT_EQ(placed.size(), 2u);

    // Over the pillar: a label of a point 20 m away steps off it; one of a point at the gate
    // (12.5 m) and one beside it stay.
    glm::vec2 behind(590.0f, 200.0f);
    ASSERT_TRUE(room.place(behind, extent, 20.0f));
    EXPECT_FLOAT_EQ(behind.x, 640.0f + 2.0f);
    glm::vec2 atGate(590.0f, 400.0f);
    ASSERT_TRUE(room.place(atGate, extent, 12.5f));
    EXPECT_FLOAT_EQ(atGate.x, 590.0f);

    // A label with no point (a pointer at the edge) keeps off every pillar; a fixed box is only
    // answered.
    glm::vec2 pointer(620.0f, 600.0f - 18.0f - 1.0f);
    EXPECT_FALSE(room.claim({610.0f, 450.0f}, extent, game::kLabelFarDepth));
    EXPECT_TRUE(room.claim(pointer, extent, game::kLabelFarDepth));
    EXPECT_FALSE(room.showsClear({1200.0f, 300.0f, 1240.0f, 340.0f}, 30.0f)) << "on the minimap";
    EXPECT_FALSE(room.showsClear({610.0f, 300.0f, 630.0f, 320.0f}, 30.0f)) << "behind the pillar";
    EXPECT_TRUE(room.showsClear({610.0f, 300.0f, 630.0f, 320.0f}, 5.0f)) << "before the pillar";
    EXPECT_TRUE(room.showsClear({300.0f, 300.0f, 340.0f, 340.0f}, 30.0f)) << "labels are not looked at";
}

// The level-up cards are one of them: "Town portal 19 m" steps off the cards' heading.
TEST(LabelRoom, AvoidsTheHudPanelsOfTheFrameBefore) {
    auto g = std::make_unique<game::Game>();
    g->frameState.hudRects.minimap = {1215.0f, 67.0f, 1590.0f, 447.0f};
    g->frameState.hudRects.replayBar = {640.0f, 150.0f, 960.0f, 200.0f};
    const UiRect cards{397.0f, 104.0f, 1203.0f, 786.0f};
    g->frameState.hudRects.levelUp = cards;
    const game::LabelRoom room = game::labelRoom(*g, {10.0f, 20.0f}, {1600.0f, 900.0f});
    EXPECT_EQ(room.origin, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(room.size, glm::vec2(1600.0f, 900.0f));
    ASSERT_EQ(room.avoidCount, 3) << "only the panels drawn";
    EXPECT_EQ(room.avoid[0].x0, 1215.0f);
    EXPECT_EQ(room.avoid[1].y0, 150.0f);
    glm::vec2 portal(756.0f, 102.0f);
    const glm::vec2 extent(87.0f, 10.0f);
    ASSERT_TRUE(room.place(portal, extent, 19.0f));
    EXPECT_FALSE((UiRect{portal.x, portal.y, portal.x + extent.x, portal.y + extent.y}.overlaps(cards)));
}

// A label names a point only where the view sees it: in the land the view shows (where its hero
// stands, or where its eye stands while an islet gate carries it through), and not beyond the
// picture of a gate (the town's portal back to a waiting run, facing the square), which shows
// another place there. Beside the picture a point is seen. A label keeps off a picture standing
// at least a metre before its point, as off a pillar.
TEST(LabelRoom, NamesOnlyWhatTheViewSeesAndKeepsOffThePicturesBeforeIt) {
    auto g = testsupport::makeFlatWorldGame();
    g->sim.world.terrain.mainRadius = 60.0f;
    testsupport::addIslandIsles(*g);
    game::startWorldLabels(*g);
    const engine::PortalFrame portal = engine::makePortalFrame({0.0f, 0.2875f, -11.5f}, 0.0f, {2.5f, 3.85f});
    g->frameState.gatePictures = {portal};
    g->frameState.heroDrawPos[0] = {0.0f, -17.0f};
    g->frameState.viewEye = {0.0f, 3.0f, -20.0f};  // behind the portal, looking at the square across it
    const glm::vec3 islet(game::isletCentre(0).x, 2.0f, game::isletCentre(0).y);
    struct Case {
        const char* what;
        glm::vec3 point;
        bool seen;
    };
    const Case cases[] = {
        {"before the picture", {0.5f, 2.0f, -14.0f}, true},
        {"the hero spring, beyond it through its opening", {-1.0f, 1.6f, 2.5f}, false},
        {"beyond its plane, beside it", {-8.5f, 1.6f, 2.5f}, true},
        {"over its arch", {0.0f, 20.0f, 0.0f}, true},
        {"an islet across the void", islet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::labelRoom(*g, {0.0f, 0.0f}, {1280.0f, 720.0f}).sees(c.point), c.seen);
    }

    // On the islet its things are seen, the square's are not; an eye carried through the islet's
    // gate shows the land it stands in.
    g->frameState.heroDrawPos[0] = game::isletCentre(0);
    g->frameState.viewEye = islet + glm::vec3(0.0f, 3.0f, 6.0f);
    EXPECT_TRUE(game::labelRoom(*g, {0.0f, 0.0f}, {1280.0f, 720.0f}).sees(islet));
    EXPECT_FALSE(game::labelRoom(*g, {0.0f, 0.0f}, {1280.0f, 720.0f}).sees({0.5f, 2.0f, -14.0f}));
    g->frameState.heroDrawPos[0] = {0.0f, -17.0f};
    g->townViews.islets.eyeThroughPortal[0] = 1;
    EXPECT_TRUE(game::labelRoom(*g, {0.0f, 0.0f}, {1280.0f, 720.0f}).sees(islet));

    // The picture's box on the screen: a label of a point 20 m away steps off it, the portal's own
    // label (at its depth) stands on it.
    g->frameState.gatePictureRects = {{{500.0f, 100.0f, 780.0f, 500.0f}, 12.0f}};
    const game::LabelRoom room = game::labelRoom(*g, {0.0f, 0.0f}, {1280.0f, 720.0f});
    const glm::vec2 extent(100.0f, 16.0f);
    glm::vec2 beyond(600.0f, 300.0f);
    ASSERT_TRUE(room.place(beyond, extent, 20.0f));
    EXPECT_FALSE((UiRect{beyond.x, beyond.y, beyond.x + extent.x, beyond.y + extent.y}.overlaps(
        g->frameState.gatePictureRects[0].rect)));
    glm::vec2 own(600.0f, 200.0f);
    ASSERT_TRUE(room.place(own, extent, 12.5f));
    EXPECT_EQ(own, glm::vec2(600.0f, 200.0f));
}

// The town's online line is drawn with the world's labels, before the portal and shop labels and
// the name tags: they keep clear of it as of a panel.
TEST(LabelRoom, KeepsClearOfTheTownsOnlineLine) {
    testsupport::ImGuiFrames frames;
    frames.next();
    auto g = std::make_unique<game::Game>();
    g->screen = game::Screen::InRun;
    g->sim.world.inTown = true;
    g->online.enabled = true;  // and not connected: the line says so
    const glm::vec2 size(1280.0f, 720.0f);
    game::drawTownOnlineHud(*g, ImGui::GetBackgroundDrawList(), glm::mat4(1.0f), {0.0f, 0.0f}, size);
    const UiRect line = g->frameState.hudRects.onlineLine;
    ASSERT_FALSE(line.empty());
    EXPECT_NEAR(0.5f * (line.x0 + line.x1), 640.0f, 1.0f);
    const game::LabelRoom room = game::labelRoom(*g, {0.0f, 0.0f}, size);
    glm::vec2 at(line.x0 + 20.0f, line.y0 + 2.0f);  // "Portal: stage 1 32 m" over the line
    const glm::vec2 extent(140.0f, 16.0f);
    room.place(at, extent);
    EXPECT_FALSE((UiRect{at.x, at.y, at.x + extent.x, at.y + extent.y}.overlaps(line)));
    frames.end();
}

}  // namespace
