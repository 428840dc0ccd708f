// The town labels' projection and fade, the good a hero's card shows, and the labels and card
// drawn for a hero standing in the town.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/town/market/shop_card.h"
#include "game/town/market/town_drawing.h"
#include "game/town/market/town_labels.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"

namespace {

using game::ShopItem;
using game::ShopLabelPoint;

// A camera at the origin looking down -z: the clip w of a point is its distance ahead.
glm::mat4 lookAhead() {
    return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 500.0f) *
           glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(ShopLabelProjection, DepthWindowAndTagFade) {
    const glm::mat4 viewProj = lookAhead();
    const glm::vec2 origin(100.0f, 50.0f);
    const glm::vec2 size(800.0f, 600.0f);
    struct Case {
        float ahead;  // metres in front of the camera; negative behind it
        bool shown;
        float fade;
    };
    const Case cases[] = {
        {30.0f, true, 1.0f},                         // full strength up to 30
        {35.0f, true, 0.5f},                         // half way
        {40.0f, true, 0.0f},                         // the last depth kept, already faded away
        {40.5f, false, 0.0f},                        // beyond 40: no tag
        {0.1f, false, 0.0f},                         // right at the camera
        {0.05f, false, 0.0f}, {-5.0f, false, 0.0f},  // behind the camera: dropped before dividing
    };
    for (const Case& c : cases) {
        ShopLabelPoint at;
        const bool shown = game::projectShopPoint(viewProj, {0.0f, 0.0f, -c.ahead}, origin, size, 0.1f, 40.0f, at);
        EXPECT_EQ(shown, c.shown) << c.ahead;
        if (!shown) continue;
        EXPECT_NEAR(at.w, c.ahead, 1e-3f);
        EXPECT_NEAR(game::priceTagFade(at.w), c.fade, 1e-3f) << c.ahead;
        // Straight ahead lands in the middle of the view.
        EXPECT_NEAR(at.screen.x, 500.0f, 1e-2f);
        EXPECT_NEAR(at.screen.y, 350.0f, 1e-2f);
    }
    // A point to the upper left lands up and left of the centre.
    ShopLabelPoint at;
    ASSERT_TRUE(game::projectShopPoint(viewProj, {-2.0f, 2.0f, -10.0f}, origin, size, 0.1f, 40.0f, at));
    EXPECT_LT(at.screen.x, 500.0f);
    EXPECT_LT(at.screen.y, 350.0f);
}

ShopItem goodAt(glm::vec2 position, int kind = 0, int place = 255) {
    ShopItem g;
    g.kind = std::uint8_t(kind);
    g.place = std::uint8_t(place);
    g.position = position;
    g.item = 1;
    g.basePrice = 40;
    return g;
}

// A portal view's tags: the view looks out of a portal standing at the origin and facing +z, from
// an eye 14 m behind it, level with its middle. Only goods seen through the arched opening keep
// their tag; the view's rectangle alone also holds the corners above the arch, and in front of the
// eye lie goods on the near side of the far portal that the view never draws.
TEST(ShopLabelProjection, ThroughAPortalViewOnlyWhatTheOpeningShows) {
    game::PortalViewRecord view;
    view.valid = 1;
    view.opening = engine::makePortalFrame({0.0f, 0.0f, 0.0f}, 0.0f, {1.776f, 3.216f});
    view.eye = {0.0f, 3.2f, -14.0f};
    view.viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 500.0f) *
                    glm::lookAt(view.eye, view.eye + glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(view.opening.screenRect(view.viewProj, view.rect, 0.0f));
    const glm::vec3 centre(view.opening.transform[3]);
    // Along the line from the eye through a point of the opening (local x, y), d metres past it.
    const auto past = [&](float x, float y, float d) {
        const glm::vec3 through = centre + glm::vec3(x, y, 0.0f);
        return through + d * glm::normalize(through - view.eye);
    };
    struct Case {
        const char* what;
        glm::vec3 good;
        bool shown;
    };
    const Case cases[] = {
        {"straight through the opening", past(0.0f, -1.0f, 10.0f), true},
        {"through the arch's round top", past(0.0f, 3.0f, 10.0f), true},
        {"through the rectangle's corner above the arch", past(1.65f, 3.1f, 10.0f), false},
        {"in front of the eye, on the near side of the far portal", {0.0f, 2.0f, -4.0f}, false},
        {"beside the portal, outside its rectangle", past(4.0f, 0.0f, 10.0f), false},
    };
    for (const Case& c : cases) {
        ShopLabelPoint at;
        EXPECT_EQ(game::projectThroughPortalView(view, c.good, {0.0f, 0.0f}, {1280.0f, 720.0f}, at), c.shown)
            << c.what;
    }
}

TEST(ShopCardGood, NearestUnsoldGoodWithinReachLaterWinsTies) {
    game::HeroState hero;
    hero.joined = true;
    hero.position = {0.0f, 0.0f};
    bool spring = false;
    struct Case {
        const char* what;
        std::vector<ShopItem> goods;
        int expected;
        bool atSpring;
    };
    std::vector<ShopItem> soldNear = {goodAt({1.0f, 0.0f}), goodAt({2.0f, 0.0f})};
    soldNear[0].sold = true;
    const Case cases[] = {
        {"nothing in reach", {goodAt({3.0f, 0.0f})}, -1, false},
        {"at the reach", {goodAt({2.6f, 0.0f})}, 0, false},
        {"nearer wins", {goodAt({1.0f, 0.0f}), goodAt({2.0f, 0.0f})}, 0, false},
        {"tie: the later", {goodAt({1.0f, 0.0f}), goodAt({-1.0f, 0.0f})}, 1, false},
        {"sold ones skipped", soldNear, 1, false},
        {"spring nearest", {goodAt({2.0f, 0.0f}), goodAt({0.5f, 0.0f}, 1, 255)}, -1, true},
        {"good nearer than the spring", {goodAt({0.5f, 0.0f}), goodAt({2.0f, 0.0f}, 1, 255)}, 0, false},
        {"islet potion is a good", {goodAt({0.5f, 0.0f}, 1, 2)}, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::shopCardGoodFor(c.goods, hero, spring), c.expected) << c.what;
        EXPECT_EQ(spring, c.atSpring) << c.what;
    }
    const std::vector<ShopItem> one = {goodAt({0.5f, 0.0f})};
    hero.down = true;
    EXPECT_EQ(game::shopCardGoodFor(one, hero, spring), -1);
    hero.down = false;
    hero.joined = false;
    EXPECT_EQ(game::shopCardGoodFor(one, hero, spring), -1);
}

class ShopLabelsTest : public testsupport::FlatWorldTest {};

// A hero at a good gets its card, which rises over the frames; at the spring no card shows.
TEST_F(ShopLabelsTest, CardFadesInForTheGoodTheHeroStandsAt) {
    testsupport::ImGuiFrames frames;
    game::Game& g = *game;
    g.sim.world.inTown = true;
    g.sim.world.shopItems = {goodAt({0.0f, -3.0f}), goodAt({0.0f, 3.0f}, 1, 255)};
    g.sim.heroes[0].joined = true;
    g.sim.heroes[0].gold = 100;
    g.sim.heroes[0].position = {0.0f, -2.0f};
    const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 300.0f) *
                               glm::lookAt(glm::vec3(0.0f, 6.0f, 8.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    int vertices = 0;
    for (int i = 0; i < 5; ++i) {
        frames.next();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        g.drawShopLabels(list, viewProj, {0.0f, 0.0f}, {1280.0f, 720.0f}, 0);
        vertices = list->VtxBuffer.Size;
    }
    EXPECT_EQ(g.townViews.shopCards[0].good, 0);
    EXPECT_NEAR(g.townViews.shopCards[0].fade, 0.5f, 1e-4f);
    EXPECT_GT(vertices, 200);

    // At the spring: its prompt, and the card fades out.
    g.sim.heroes[0].position = {0.0f, 2.5f};
    frames.next();
    g.drawShopLabels(ImGui::GetBackgroundDrawList(), viewProj, {0.0f, 0.0f}, {1280.0f, 720.0f}, 0);
    EXPECT_LT(g.townViews.shopCards[0].fade, 0.5f);
    EXPECT_EQ(g.townViews.shopCards[0].good, 0);

    // Outside the town nothing is drawn and the card keeps its state.
    g.sim.world.inTown = false;
    const float fade = g.townViews.shopCards[0].fade;
    frames.next();
    g.drawShopLabels(ImGui::GetBackgroundDrawList(), viewProj, {0.0f, 0.0f}, {1280.0f, 720.0f}, 0);
    EXPECT_EQ(ImGui::GetBackgroundDrawList()->VtxBuffer.Size, 0);
    EXPECT_EQ(g.townViews.shopCards[0].fade, fade);
}

// While a run waits, the town's line about it stands low in the view; the purchase card rises to
// the same height at a stall, so the line then goes above the card, and comes back down after.
TEST_F(ShopLabelsTest, TheWaitingRunLineStandsAboveThePurchaseCard) {
    testsupport::ImGuiFrames frames;
    game::Game& g = *game;
    g.screen = game::Screen::InRun;
    g.sim.world.inTown = true;
    g.sim.travel.runWaiting = 1;
    g.sim.world.stage = 1;
    g.sim.world.shopItems = {goodAt({0.0f, -3.0f})};
    g.sim.heroes[0].joined = true;
    g.sim.heroes[0].gold = 100;
    const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 300.0f) *
                               glm::lookAt(glm::vec3(0.0f, 6.0f, 8.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec2 size(1600.0f, 900.0f);
    // The line's backing box: its top and bottom in this frame.
    const auto lineBox = [&](float& top, float& bottom) {
        frames.next();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        g.drawShopLabels(list, viewProj, {0.0f, 0.0f}, size, 0);
        const int mark = list->VtxBuffer.Size;
        g.drawTownPortalHint(list, ImGui::GetFont(), viewProj, {0.0f, 0.0f}, size, 0);
        top = 1e9f;
        bottom = -1e9f;
        for (int i = mark; i < list->VtxBuffer.Size; ++i) {
            if (list->VtxBuffer[i].col != IM_COL32(20, 16, 40, 150)) continue;
            top = std::min(top, list->VtxBuffer[i].pos.y);
            bottom = std::max(bottom, list->VtxBuffer[i].pos.y);
        }
    };
    float top = 0.0f, bottom = 0.0f;
    g.sim.heroes[0].position = {0.0f, 30.0f};  // away from the stall
    lineBox(top, bottom);
    EXPECT_EQ(g.townViews.shopCards[0].drawnTop, 0.0f);
    EXPECT_NEAR((top + bottom) / 2.0f, 0.86f * size.y, 1.0f);

    g.sim.heroes[0].position = {0.0f, -2.0f};  // at the stall: the card rises over several frames
    for (int i = 0; i < 12; ++i) {
        lineBox(top, bottom);
        ASSERT_GT(g.townViews.shopCards[0].drawnTop, 0.0f);
        EXPECT_LT(bottom, g.townViews.shopCards[0].drawnTop) << "frame " << i;
    }
    EXPECT_LT((top + bottom) / 2.0f, 0.86f * size.y - 10.0f);  // the card does reach the line's place

    g.sim.heroes[0].position = {0.0f, 30.0f};
    for (int i = 0; i < 12; ++i) lineBox(top, bottom);
    EXPECT_EQ(g.townViews.shopCards[0].drawnTop, 0.0f);
    EXPECT_NEAR((top + bottom) / 2.0f, 0.86f * size.y, 1.0f);
}

}  // namespace
