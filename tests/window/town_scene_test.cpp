// The town's goods drawn by the town's own drawing in a real context, in both layouts: the
// merchant's camp (stands, spinning markers, the camp fire) and the market (the stalls with their
// traders, glowing plates under floating icons), each with the rings on the ground, the price
// tags and, with a hero standing at a good, the purchase card. The pictures go to the screenshots
// folder to be looked at; the checks catch goods, icons, traders, tags or a card that do not draw.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/files/assets.h"
#include "engine/runner/gl_api.h"
#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_drawing.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/ground_draw.h"
#include "game/world/props.h"
#include "support/gl_context.h"
#include "support/pixel_counts.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"

namespace {

using game::Game;
using game::ShopItem;
using testsupport::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const glm::vec3 kEye(0.0f, 8.0f, 15.0f);
const glm::vec3 kLookAt(0.0f, 0.5f, -3.0f);

ShopItem good(glm::vec2 at, int kind, int item, int price, int place = 255) {
    ShopItem g;
    g.kind = std::uint8_t(kind);
    g.place = std::uint8_t(place);
    g.position = at;
    g.item = item;
    g.basePrice = price;
    return g;
}

// The square's five goods on an 8 m arc in front of the camera, a cursed one among them, the
// hero spring and, in the market, an islet potion.
std::vector<ShopItem> squareGoods(bool market) {
    std::vector<ShopItem> goods;
    const int items[5] = {2, 9, 14, 20, 5};
    const int prices[5] = {36, 75, 150, 150, 36};
    for (int i = 0; i < 5; ++i) {
        const float a = 3.14159265f * (1.15f + 0.175f * float(i));
        goods.push_back(good({8.0f * std::cos(a), 8.0f * std::sin(a) + 2.0f}, 0, items[i], prices[i]));
    }
    goods[1].sold = true;
    goods.push_back(good(market ? glm::vec2(0.0f, 2.6f) : glm::vec2(-8.5f, 2.5f), 1, 0, 12));
    if (market) goods.push_back(good({9.0f, -2.0f}, 1, 0, 9, 1));
    return goods;
}

class TownScene : public testsupport::GlContextTest {
protected:
    TownScene() {
        windowWidth = kWidth;
        windowHeight = kHeight;
    }

    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w < kWidth || h < kHeight) GTEST_SKIP() << "window framebuffer is only " << w << "x" << h;
        if (!testsupport::sceneModelsPresent() || !engine::assetExists("models/raj_handlarz_kowal.glb"))
            GTEST_SKIP() << "the models are not in the assets yet";
        ASSERT_TRUE(engine::initImGui(window.window, window.context));
        imguiStarted = true;
        game = std::make_unique<Game>();
        Game& g = *game;
        g.loadFonts();
        g.gpu.uiAtlases.load();
        testsupport::loadSceneGpu(g, true);
        if (HasFatalFailure()) return;

        g.screen = game::Screen::InRun;
        g.sim.world.stage = 2;
        g.sim.world.inTown = true;
        g.sim.world.lighting = game::Lighting{};
        g.sim.world.terrain.reset(7u);
        g.sim.world.terrain.flat = 1;
        g.sim.heroes[0] = game::HeroState{};
        g.sim.heroes[0].joined = true;
        g.sim.heroes[0].gold = 60;
    }

    void TearDown() override {
        if (game) {
            game->shutdown();
            game.reset();
        }
        if (imguiStarted) engine::shutdownImGui();
        GlContextTest::TearDown();
    }

    // The market's four stalls with their traders behind the goods.
    void placeMarket() {
        Game& g = *game;
        g.sim.world.props.clear();
        g.sim.world.propColliders.clear();
        spots.clear();
        const glm::vec2 at[4] = {{-13.0f, -9.0f}, {-5.0f, -14.0f}, {4.0f, -14.0f}, {11.0f, -8.0f}};
        const float yaw[4] = {0.6f, 0.15f, -0.15f, -0.6f};
        for (int i = 0; i < 4; ++i) {
            g.placeProp(game::PropKind(int(game::PropKind::BlacksmithStall) + i), at[i], yaw[i], 1.0f);
            game::TownNpcSpot spot;
            spot.position = at[i];
            spot.yaw = yaw[i];
            spot.model = std::uint8_t(i);
            spot.traderModel = std::uint8_t(i);
            spots.push_back(spot);
        }
    }

    // One picture drawn the way the world pass orders the town: ground, stalls, rings, props,
    // traders and the icons on top; then the labels and the card of hero 0 over it.
    Picture draw(const std::string& name, bool market, bool labels) {
        Game& g = *game;
        const glm::mat4 viewProj = glm::perspective(glm::radians(55.0f), float(kWidth) / float(kHeight), 0.1f, 300.0f) *
                                   glm::lookAt(kEye, kLookAt, glm::vec3(0.0f, 1.0f, 0.0f));
        Picture picture;
        // A few frames so that the traders' clocks run and the card fades fully in.
        for (int frame = 0; frame < 12; ++frame) {
            g.frameState.renderTime = 4.0f + float(frame) / 60.0f;
            engine::beginImGuiFrame();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, kWidth, kHeight);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glClearColor(0.08f, 0.09f, 0.16f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            g.frameState.viewProj = viewProj;
            updateFrustum(g, viewProj);
            g.frameState.drawCalls = 0;

            game::GroundViewDraw ground;
            ground.cameraPos = kEye;
            ground.reduced = true;  // the detailed patch alone, without foliage
            game::drawWorldGround(g, ground);
            const engine::Shader& basic = g.gpu.shaders.basic;
            game::drawShopStallsFor(g, market);

            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            basic.setFloat("uConform", 0.06f);
            game::drawTownGroundRingsFor(g, market);
            basic.setFloat("uConform", 0.0f);
            basic.setFloat("uAlpha", 1.0f);
            basic.setFloat("uRing", 0.0f);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);

            g.setWorldFrameUniforms(*g.gpu.shaders.activeSkinned, kEye, 0.0f, 0.0f);
            g.drawProps({kLookAt.x, kLookAt.z});
            g.setWorldFrameUniforms(g.gpu.shaders.skinned, kEye, 0.0f, 0.0f);
            if (market) game::drawTownNpcsAt(g, spots);
            g.drawShopIcons(kEye);
            if (labels) {
                const ImVec2 display = ImGui::GetIO().DisplaySize;
                g.drawShopLabels(ImGui::GetBackgroundDrawList(), viewProj, {0.0f, 0.0f}, {display.x, display.y}, 0);
            }
            engine::renderImGui();
        }
        glFinish();
        picture = testsupport::capturePicture(kWidth, kHeight, name);
        return picture;
    }

    // Where a world point lands in the read-back picture (rows bottom to top).
    static glm::ivec2 pixelOf(const glm::vec3& point) {
        const glm::mat4 viewProj = glm::perspective(glm::radians(55.0f), float(kWidth) / float(kHeight), 0.1f, 300.0f) *
                                   glm::lookAt(kEye, kLookAt, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec4 clip = viewProj * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * kWidth), int((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    bool imguiStarted = false;
    std::unique_ptr<Game> game;
    std::vector<game::TownNpcSpot> spots;
};

// One test for all pictures: Dear ImGui's OpenGL backend loads its entry points once per process.
TEST_F(TownScene, CampAndMarketWithTagsAndTheCard) {
    Game& g = *game;
    ASSERT_NE(g.gpu.uiAtlases.icons.id, 0u) << "the icon sheet is needed for the icons and tags";
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(g.gpu.traderModels[i].loaded) << i;

    // The merchant's camp: the hero away from the goods, tags only.
    g.sim.world.shopItems = squareGoods(false);
    g.sim.world.props.clear();
    g.sim.heroes[0].position = {0.0f, 6.0f};
    const Picture camp = draw("miasto_oboz.png", false, true);
    EXPECT_GT(camp.distinctColours, 150);

    // The market: stalls, traders, plates and icons; first without goods and labels to compare.
    placeMarket();
    g.sim.world.shopItems.clear();
    const Picture bare = draw("miasto_targ_puste.png", true, false);
    g.sim.world.shopItems = squareGoods(true);
    const Picture market = draw("miasto_targ.png", true, true);
    EXPECT_GT(market.distinctColours, 150);
    for (const ShopItem& item : g.sim.world.shopItems) {
        if (item.sold || game::isHeroSpring(item)) continue;
        const glm::ivec2 icon = pixelOf({item.position.x, 1.55f, item.position.y});
        EXPECT_GT(testsupport::changedPixelsAround(bare, market, icon, 25, 25), 150)
            << "no icon over good " << item.item;
    }
    // Each trader stands at its stall.
    for (game::TraderModel& trader : g.gpu.traderModels) trader.loaded = false;
    const Picture noTraders = draw("miasto_targ_bez_handlarzy.png", true, false);
    for (game::TraderModel& trader : g.gpu.traderModels) trader.loaded = true;
    for (const game::TownNpcSpot& spot : spots) {
        const glm::vec2 at = game::traderStandPoint(spot);
        EXPECT_GT(testsupport::changedPixelsAround(bare, noTraders, pixelOf({at.x, 1.0f, at.y}), 20, 40), 80)
            << "trader " << int(spot.traderModel) << " is not drawn";
    }

    // A hero standing at the third good: its card at the bottom of the view, no tag over it.
    const ShopItem& chosen = g.sim.world.shopItems[2];
    g.sim.heroes[0].position = chosen.position + glm::vec2(0.0f, 1.2f);
    const Picture card = draw("miasto_targ_karta.png", true, true);
    EXPECT_GT(g.townViews.shopCards[0].fade, 0.99f);
    EXPECT_EQ(g.townViews.shopCards[0].good, 2);
    const glm::ivec2 bottom(kWidth / 2, 150);
    EXPECT_GT(testsupport::changedPixelsAround(market, card, bottom, 250, 90), 4000)
        << "no card at the bottom of the view";
}

}  // namespace
