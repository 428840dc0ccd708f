// The labels pinned to the world and the floating icons over the town's goods, where a player
// meets them: in the town before every good and every gate the town's own lists hold, and about the
// portal back to a waiting run; on a stage before each of its gates, also under the level-up cards;
// and on the player's island before each of its places. Each picture is drawn by the game's own
// passes in a real window; the labels' rectangles are then read from what Dear ImGui drew and the
// icons' from the draw calls the town's icon pass makes, and the test fails where two labels
// overlap, a label or an icon lies on a panel of the HUD (the level-up cards among them), or lies on
// a gate's pillar or a gate's picture standing between the eye and the thing it names.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/town/island/island_labels.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/travel/gate_pillars.h"
#include "game/town/travel/gate_sight.h"
#include "game/town/travel/gate_solids.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/game_scene_test.h"
#include "support/interface_screens.h"
#include "support/island_town.h"
#include "support/recording_gl.h"
#include "support/scene_picture.h"
#include "support/ui_probe.h"
#include "support/waiting_town.h"

namespace {

using game::UiRect;
using testsupport::rectText;

// A rectangle on the screen with the depth (clip w) of the nearest thing it shows.
struct DepthBox {
    UiRect rect;
    float depth = 0.0f;
};

struct Named {
    std::string name;
    UiRect rect;
};

// A pillar stands before a point this much nearer than it: a gate's own label, and a good right at
// a gate, stand at the pillar's depth.
constexpr float kBefore = 1.0f;

glm::vec2 rotated(glm::vec2 v, float angle) {
    return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

bool meets(const UiRect& a, const UiRect& b, float by) {
    return a.x0 + by < b.x1 && b.x0 + by < a.x1 && a.y0 + by < b.y1 && b.y0 + by < a.y1;
}

class WorldLabelsLayout : public testsupport::EnglishSceneTest {
protected:
    void SetUp() override {
        EnglishSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The portal views: the goods' tags show through them.
        testsupport::loadPortalViewGpu(*game);
    }

    // Frames of the world with the HUD, the last written under the name; then what it drew is
    // read. The labels keep clear of the HUD of the frame before, which stays where it is from one
    // place to the next once its windows have sized themselves in the first picture.
    void show(const std::string& name) {
        drawGameFrames(name, shown_++ == 0 ? 3 : 1);
        hud = testsupport::probeUi(0);
        icons = drawnIcons();
        labels = drawnLabels();
    }

    // Hero 0 at `from` looking toward `to`: the picture, and what it shows checked.
    void check(glm::vec2 from, glm::vec2 to, const std::string& picture, const std::string& scene) {
        testsupport::standLooking(*game, from, to);
        show(picture);
        expectClear(scene + " (" + picture + ")");
    }

    // The world's labels of the frame, alone: the world overlay drawn once more as the HUD draws it.
    // Each line gets the depth of the point it names, from the boxes the labels held while being
    // placed (a pointer at the screen's edge names none and stands behind every pillar); a box of
    // depth 0 is a panel drawn with the labels (the purchase card, the training meter). A line
    // outside every box has no depth known (-1).
    std::vector<DepthBox> drawnLabels() {
        engine::beginImGuiFrame();
        const bool pushed = game::pushInterfaceFont(game->gpu.fontSmall);
        game::drawWorldOverlay(*game);
        if (pushed) ImGui::PopFont();
        ImGui::Render();
        std::vector<DepthBox> out;
        for (const testsupport::ProbeText& t : testsupport::probeUi(0).texts) {
            if (t.owner != testsupport::kBackgroundList || t.shadow) continue;
            DepthBox line{t.rect, -1.0f};
            for (const game::DepthRect& held : game->frameState.placedLabels)
                if (testsupport::insideRect(held.rect, t.rect, 1.0f))
                    line.depth = line.depth < 0.0f ? held.depth : std::min(line.depth, held.depth);
            out.push_back(line);
        }
        return out;
    }

    // Screen rectangle (display units) and nearest depth of world points seen by the first view.
    DepthBox screenBox(const glm::mat4& viewProj, const std::vector<glm::vec3>& points) const {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        DepthBox box{{1e9f, 1e9f, -1e9f, -1e9f}, 1e9f};
        for (const glm::vec3& p : points) {
            const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
            if (c.w <= 0.05f) return {{0, 0, 0, 0}, -1.0f};
            const float x = (0.5f + 0.5f * c.x / c.w) * display.x;
            const float y = (0.5f - 0.5f * c.y / c.w) * display.y;
            box.rect = {std::min(box.rect.x0, x), std::min(box.rect.y0, y), std::max(box.rect.x1, x),
                        std::max(box.rect.y1, y)};
            box.depth = std::min(box.depth, c.w);
        }
        return box;
    }

    // The icons the town's icon pass draws for the frame, read from its draw calls: each icon is a
    // quad of side uSize about uCenter along uRight and uUp.
    std::vector<DepthBox> drawnIcons() {
        std::vector<DepthBox> out;
        testsupport::RecordingGl gl;
        game->drawShopIcons(game->frameState.viewEye);
        for (const testsupport::GlDraw& d : gl.draws) {
            const auto at = [&](const char* name) { return d.uniforms.at(name); };
            if (!d.uniforms.count("uGlow") || at("uGlow")[0] > 0.5f) continue;
            const std::vector<float> m = at("uViewProj");
            glm::mat4 viewProj;
            for (int i = 0; i < 16; ++i) viewProj[i / 4][i % 4] = m[std::size_t(i)];
            const glm::vec3 c(at("uCenter")[0], at("uCenter")[1], at("uCenter")[2]);
            const glm::vec3 r(at("uRight")[0], at("uRight")[1], at("uRight")[2]);
            const glm::vec3 u(at("uUp")[0], at("uUp")[1], at("uUp")[2]);
            const float s = 0.5f * at("uSize")[0];
            DepthBox box =
                screenBox(viewProj, {c - s * r - s * u, c + s * r - s * u, c + s * r + s * u, c - s * r + s * u});
            if (box.depth < 0.0f) continue;
            box.depth = (viewProj * glm::vec4(c, 1.0f)).w;
            out.push_back(box);
        }
        return out;
    }

    // The HUD of the frame: its windows and the panels it draws outside windows. The level-up cards'
    // window covers the display without a background: its panel is the block of the cards it draws.
    std::vector<Named> hudPanels() const {
        std::vector<Named> panels;
        for (const testsupport::ProbeWindow& w : hud.windows)
            if (!w.child && !w.floating && w.name.rfind("##levelup", 0) != 0) panels.push_back({w.name, w.rect});
        const game::HudRects& r = game->frameState.hudRects;
        for (const Named& p : {Named{"the minimap", r.minimap}, Named{"the weapon strip", r.weaponStrip},
                               Named{"the boss bar", r.fury}, Named{"the level-up cards", r.levelUp}})
            if (!p.rect.empty()) panels.push_back(p);
        return panels;
    }

    // The pictures in the openings of the gates standing in the live world, as the first view sees
    // them, each at the depth of its middle (a label at the gate names the gate; an opening
    // reaching behind the camera is left out).
    std::vector<DepthBox> pictures() const {
        std::vector<DepthBox> out;
        const glm::mat4& viewProj = game->frameState.heroViewProj[0];
        for (const game::GateFrame& gate : game::standingGateFrames(*game)) {
            if (!gate.picture || game::gateLeftOutOfView(*game, gate)) continue;
            const glm::mat4& place = gate.opening.transform;
            const glm::vec2 half = gate.opening.halfSize;
            std::vector<glm::vec3> corners;
            for (const float x : {-half.x, half.x})
                for (const float y : {-half.y, half.y}) corners.push_back(glm::vec3(place * glm::vec4(x, y, 0.0f, 1.0f)));
            DepthBox box = screenBox(viewProj, corners);
            if (box.depth <= 0.0f) continue;
            box.depth = (viewProj * place[3]).w;
            out.push_back(box);
        }
        return out;
    }

    // The pillars of the gates standing in the live world, as the first view sees them.
    std::vector<DepthBox> pillars() const {
        std::vector<DepthBox> out;
        for (const game::GatePillar& pillar : game::gatePillars(*game)) {
            const DepthBox box =
                screenBox(game->frameState.heroViewProj[0], {pillar.corners.begin(), pillar.corners.end()});
            if (box.depth > 0.0f) out.push_back(box);
        }
        return out;
    }

    void expectClear(const std::string& scene) {
        const std::vector<Named> panels = hudPanels();
        const std::vector<DepthBox> posts = pillars();
        const std::vector<DepthBox> openings = pictures();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const UiRect& label = labels[i].rect;
            // (The lines of one panel drawn with the labels are that panel's own layout.)
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                if ((labels[i].depth != 0.0f || labels[j].depth != 0.0f) && meets(label, labels[j].rect, 0.5f))
                    ADD_FAILURE() << scene << ": the labels " << rectText(label) << " and " << rectText(labels[j].rect)
                                  << " (naming points at " << labels[i].depth << " and " << labels[j].depth
                                  << " m) overlap";
            for (const Named& p : panels)
                if (labels[i].depth != 0.0f && meets(label, p.rect, 0.5f))
                    ADD_FAILURE() << scene << ": the label " << rectText(label) << " lies on " << p.name << " "
                                  << rectText(p.rect);
            for (const DepthBox& post : posts)
                if (labels[i].depth > 0.0f && post.depth < labels[i].depth - kBefore && meets(label, post.rect, 0.5f))
                    ADD_FAILURE() << scene << ": the label " << rectText(label) << " naming a point at "
                                  << labels[i].depth << " m lies on a gate's pillar " << rectText(post.rect) << " at "
                                  << post.depth << " m";
            // A picture shows another place: what a label over it names would stand among that
            // place's things, or is hidden behind the picture.
            for (const DepthBox& opening : openings)
                if (labels[i].depth > 0.0f && opening.depth < labels[i].depth - kBefore &&
                    meets(label, opening.rect, 0.5f))
                    ADD_FAILURE() << scene << ": the label " << rectText(label) << " naming a point at "
                                  << labels[i].depth << " m lies on a gate's picture " << rectText(opening.rect)
                                  << " at " << opening.depth << " m";
        }
        for (const DepthBox& icon : icons) {
            for (const Named& p : panels)
                if (meets(icon.rect, p.rect, 0.5f))
                    ADD_FAILURE() << scene << ": the icon " << rectText(icon.rect) << " lies on " << p.name << " "
                                  << rectText(p.rect);
            for (const DepthBox& post : posts)
                if (post.depth < icon.depth - kBefore && meets(icon.rect, post.rect, 0.5f))
                    ADD_FAILURE() << scene << ": the icon " << rectText(icon.rect) << " at " << icon.depth
                                  << " m lies on a gate's pillar " << rectText(post.rect) << " at " << post.depth
                                  << " m before it";
        }
    }

    testsupport::UiProbe hud;
    std::vector<DepthBox> labels;
    std::vector<DepthBox> icons;

private:
    int shown_ = 0;
};

// The square's goods, the hero spring among them, each from the square's middle, straight or at
// an angle to either side; every gate of the town (both ends of each islet's and the island's
// way), straight, at an angle and from behind where the ground goes on there; and the teleporter
// from 18 m across the spring, where its label and the spring's meet.
TEST_F(WorldLabelsLayout, InTheTown) {
    game::Game& g = *game;
    g.sim.requestedSeed = 515151;
    g.screen = game::Screen::InRun;
    g.startTownRun();
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    ASSERT_TRUE(g.isMarketTown()) << "the stall models are in the assets";

    int n = 0;
    const std::vector<game::ShopItem> goods = g.sim.world.shopItems;
    for (const game::ShopItem& good : goods) {
        if (good.place != 255) continue;  // the islets' goods are met through their gates
        const glm::vec2 out = glm::length(good.position) > 0.1f ? glm::normalize(good.position) : glm::vec2(0, 1);
        const float turn = 0.6f * float(n % 3 - 1);
        check(good.position - 7.0f * rotated(out, turn), good.position,
              "etykiety_towar_" + std::to_string(n++) + ".png", "the town, before a good");
    }
    n = 0;
    for (const game::IsletPortal& p : g.buildIsletPortals()) {
        const glm::vec2 normal(std::sin(p.yaw), std::cos(p.yaw));
        for (const glm::vec2 way : {10.0f * normal, 9.0f * rotated(normal, 0.8f), -8.0f * normal}) {
            const glm::vec2 from = p.position + way;
            if (g.sim.world.terrain.isleAt(from) != g.sim.world.terrain.isleAt(p.position)) continue;
            check(from, p.position, "etykiety_brama_" + std::to_string(n++) + ".png", "the town, at a gate");
        }
    }
    const glm::vec2 teleporter = g.teleporterMapPoint();
    const glm::vec2 spring(0.0f, 0.0f);
    check(teleporter + 18.0f * glm::normalize(spring - teleporter), teleporter, "etykiety_teleporter.png",
          "the town, 18 m before the teleporter across the spring");
}

// A stage whose gate portal stands open to the town (its tags show through the opening): before
// each gate, straight and at an angle, and from behind.
TEST_F(WorldLabelsLayout, OnAStageAtItsGates) {
    game::Game& g = *game;
    g.sim.requestedSeed = 626262;
    g.screen = game::Screen::InRun;
    g.startRun();
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    for (int i = 0; i < 120; ++i) {
        g.sim.heroes[0].invulnerable = 5.0f;
        g.fixedStep(1.0f / 60.0f, g.commandLatch.input);
    }
    g.sim.enemies.clear();
    ASSERT_FALSE(g.sim.world.stageGates.empty());
    int n = 0;
    for (const game::StageGate& gate : std::vector<game::StageGate>(g.sim.world.stageGates)) {
        const glm::vec2 normal(std::sin(gate.yaw), std::cos(gate.yaw));
        for (const glm::vec2 way : {-10.0f * normal, -9.0f * rotated(normal, 0.8f), 8.0f * normal}) {
            check(gate.position + way, gate.position, "etykiety_etap_" + std::to_string(n++) + ".png",
                  "a stage, at a gate");
        }
    }
}

// The town while the run waits, about the portal back to the run, whose picture shows the stage:
// from behind it across it at the square (the hero spring, the islets' gates beyond), from beside
// it, and from the square before it. A label names nothing hidden behind the picture and keeps off
// it: neither the spring's name, an islet's name nor a tag seen through an islet's gate stands in
// the stage's picture.
TEST_F(WorldLabelsLayout, InTheTownByThePortalBackToTheRun) {
    game::Game& g = *game;
    ASSERT_TRUE(testsupport::openStageGatePortal(g, 626262));
    ASSERT_TRUE(testsupport::enterTownWhileTheRunWaits(g));
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    const glm::vec2 portal = g.sim.travel.portalTransition.position;
    const glm::vec2 spring(-8.5f, 2.5f);
    const glm::vec2 alchemist = game::isletGatePosition(1);
    int n = 0;
    for (const glm::vec2 to : {spring, alchemist, glm::vec2(0.0f, 8.0f)})
        for (const float side : {-6.0f, -2.0f, 2.0f, 6.0f})
            check(portal + glm::vec2(side, -4.0f), to, "etykiety_portal_" + std::to_string(n++) + ".png",
                  "the town, behind the portal back to the run");
    for (const glm::vec2 from : {glm::vec2(-9.0f, -12.0f), glm::vec2(9.0f, -10.0f), glm::vec2(0.0f, 8.0f)})
        check(from, portal, "etykiety_portal_" + std::to_string(n++) + ".png", "the town, by the portal back to the run");
}

// The level-up cards on a stage before each gate: the gates' labels keep clear of the cards as of
// the HUD's panels.
TEST_F(WorldLabelsLayout, OnAStageUnderTheLevelUpCards) {
    game::Game& g = *game;
    ASSERT_TRUE(testsupport::openStageGatePortal(g, 626262));
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    g.sim.enemies.clear();
    g.sim.heroes[0].pendingLevelUps = 1;
    g.openLevelUpChoice();
    ASSERT_EQ(g.sim.simMode, game::SimMode::LevelUpChoice);
    int n = 0;
    for (const game::StageGate& gate : std::vector<game::StageGate>(g.sim.world.stageGates))
        for (const float away : {19.0f, 12.0f}) {
            const glm::vec2 front(std::sin(gate.yaw), std::cos(gate.yaw));
            check(gate.position + away * front, gate.position, "etykiety_karty_" + std::to_string(n++) + ".png",
                  "a stage under the level-up cards");
        }
}

// On the player's island, before each of the places its labels name (read from its own label
// list), from the island's middle.
TEST_F(WorldLabelsLayout, OnTheIsland) {
    game::Game& g = *game;
    testsupport::startIslandTown(g, 515151);
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    std::vector<glm::vec3> places;
    game::drawIslandLabels(
        g, [&](const glm::vec3& at, const char*, const char*, const glm::vec3&, float) { places.push_back(at); }, 0);
    ASSERT_GE(places.size(), 3u);
    const glm::vec2 middle = game::islandCentre();
    int n = 0;
    for (const glm::vec3& place : places) {
        const glm::vec2 at(place.x, place.z);
        const glm::vec2 toward = glm::length(middle - at) > 1.0f ? glm::normalize(middle - at) : glm::vec2(0, 1);
        check(at + 10.0f * toward, at, "etykiety_wyspa_" + std::to_string(n++) + ".png",
              "the island, before a labelled place");
    }
}

}  // namespace
