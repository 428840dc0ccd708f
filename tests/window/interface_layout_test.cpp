// Every panel and screen of the interface at 1280 x 720, drawn by the game's own drawing code in a
// real window: the menu screens over a plain background, and the in-run panels over a full HUD on
// a stage, in the town and on the player's island with the world drawn behind them. After each
// picture the windows, the lines of text and the ornamental frames Dear ImGui rendered are read
// back, and the test fails where two panels meet, a panel leaves the screen or runs past its own
// bottom, a line of text leaves its panel or runs under its frame, or a label pinned to the world
// is cut by the screen's edge or hidden under the HUD. In English, whose texts are the longer
// ones here; the pictures go to the screenshots folder.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat4x4.hpp>

#include "engine/net/udp_socket.h"
#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/records/replay_stream.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/fountain.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/game_scene_test.h"
#include "support/interface_screens.h"
#include "support/island_town.h"
#include "support/scene_picture.h"
#include "support/ui_probe.h"

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001u;

using game::UiRect;
using testsupport::insideRect;
using testsupport::rectText;
using testsupport::ProbeWindow;
using testsupport::UiProbe;

UiRect shrunk(const UiRect& r, float by) { return {r.x0 + by, r.y0 + by, r.x1 - by, r.y1 - by}; }

// The frame image (256 px, cut at 22 %) keeps its rails in the outer 22 of a corner's 56 px and
// its corner bosses in the outer 35: text under either is drawn over by the frame's art.
constexpr float kFrameRails = 22.0f / 56.32f;
constexpr float kFrameBoss = 35.0f / 56.32f;

// What the HUD draws outside windows, by the rectangles it recorded while drawing.
struct Panel {
    std::string name;
    UiRect rect;
};

class InterfaceLayout : public testsupport::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        language_ = engine::currentLanguage();
        engine::setLanguage(engine::kLanguageEnglish);
    }
    void TearDown() override {
        engine::setLanguage(static_cast<std::uint8_t>(language_));
        GameSceneTest::TearDown();
    }

    // Frames of the interface, over the world when asked (else over a plain background); the last
    // one is read back, written under the name and probed.
    void show(const std::string& name, bool world, int frames = 3) {
        engine::FrameInfo frame;
        frame.width = kSceneWidth;
        frame.height = kSceneHeight;
        frame.alpha = 1.0f;
        frame.dt = 1.0f / 60.0f;
        for (int i = 0; i < frames; ++i) {
            game->frameState.renderTime = 10.0f + float(i % 4) / 60.0f;
            glViewport(0, 0, kSceneWidth, kSceneHeight);
            if (world) {
                game->render(frame);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            } else {
                glClearColor(0.16f, 0.2f, 0.24f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glViewport(0, 0, kSceneWidth, kSceneHeight);
            engine::beginImGuiFrame();
            const bool last = i == frames - 1;
            if (last) ImGui::LogToBuffer();
            game->drawUi(frame);
            if (last) {
                shownText = GImGui->LogBuffer.c_str();
                ImGui::LogFinish();
            }
            engine::renderImGui();
        }
        glFinish();
        probe = testsupport::probeUi(game->gpu.uiAtlases.frame.id);
        testsupport::capturePicture(kSceneWidth, kSceneHeight, name);
    }

    // The labels pinned to the world, alone: the world overlay of one more frame, drawn as the
    // HUD draws it, keeping clear of where the HUD stood in the frame shown last.
    UiProbe worldLabels() {
        engine::beginImGuiFrame();
        const bool pushed = game::pushInterfaceFont(game->gpu.fontSmall);
        game::drawWorldOverlay(*game);
        if (pushed) ImGui::PopFont();
        ImGui::Render();
        return testsupport::probeUi(0);
    }

    std::vector<Panel> hudPanels() const {
        const game::HudRects& hud = game->frameState.hudRects;
        std::vector<Panel> panels;
        for (const Panel& p : {Panel{"the minimap", hud.minimap}, Panel{"the weapon strip", hud.weaponStrip},
                               Panel{"the boss bar", hud.fury}})
            if (!p.rect.empty()) panels.push_back(p);
        return panels;
    }

    // The faults of the frame shown last; `allowed` names pairs of panels that may meet (a
    // screen that dims the world may cover the HUD drawn with it).
    void expectTidy(const std::string& scene, const std::vector<std::pair<std::string, std::string>>& allowed = {}) {
        const UiProbe& p = probe;
        std::vector<Panel> panels = hudPanels();
        for (std::size_t i = 0; i < p.windows.size(); ++i) {
            const ProbeWindow& w = p.windows[i];
            if (w.child) continue;
            if (!insideRect(p.display, w.rect, 1.0f))
                ADD_FAILURE() << scene << ": " << w.name << " " << rectText(w.rect) << " leaves the screen";
            if (w.scrollMaxY > 1.0f && !w.scrollbar)
                ADD_FAILURE() << scene << ": " << w.name << " runs " << int(w.scrollMaxY) << " px past its bottom";
            if (w.floating) continue;
            panels.push_back({w.name, w.rect});
        }
        const auto isAllowed = [&](const std::string& a, const std::string& b) {
            for (const auto& pair : allowed)
                if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a) ||
                    (pair.first == "*" && (pair.second == a || pair.second == b)))
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < panels.size(); ++i)
            for (std::size_t j = i + 1; j < panels.size(); ++j)
                if (panels[i].rect.overlaps(panels[j].rect) && !isAllowed(panels[i].name, panels[j].name))
                    ADD_FAILURE() << scene << ": " << panels[i].name << " " << rectText(panels[i].rect) << " meets "
                                  << panels[j].name << " " << rectText(panels[j].rect);

        for (const testsupport::ProbeText& t : p.texts) {
            if (t.owner == testsupport::kForegroundList) {
                for (const Panel& panel : panels)
                    if (t.rect.overlaps(panel.rect))
                        ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " drawn over everything meets "
                                      << panel.name << " " << rectText(panel.rect);
                for (const testsupport::ProbeFrame& f : p.frames)
                    if (f.owner == testsupport::kBackgroundList && t.rect.overlaps(f.outer))
                        ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " drawn over everything meets "
                                      << "the framed picture " << rectText(f.outer);
            }
            if (t.owner < 0) {
                if (!insideRect(p.display, t.rect, 0.5f))
                    ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " is cut by the screen's edge";
                continue;
            }
            // A shadow may reach into the padding; its line is what must keep to the room.
            if (t.shadow) continue;
            const ProbeWindow& w = p.windows[static_cast<std::size_t>(t.owner)];
            UiRect room = w.inner;
            if (w.child) {
                room.y0 = -1e9f;
                room.y1 = 1e9f;
            }
            if (!insideRect(room, t.rect, 2.5f))
                ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " of " << w.name << " leaves its room "
                              << rectText(w.inner);
        }
        for (const testsupport::ProbeFrame& f : p.frames) {
            if (f.owner < 0) continue;
            const UiRect rails = shrunk(f.outer, kFrameRails * f.corner);
            const float b = kFrameBoss * f.corner;
            const UiRect bosses[] = {{f.outer.x0, f.outer.y0, f.outer.x0 + b, f.outer.y0 + b},
                                     {f.outer.x1 - b, f.outer.y0, f.outer.x1, f.outer.y0 + b},
                                     {f.outer.x0, f.outer.y1 - b, f.outer.x0 + b, f.outer.y1},
                                     {f.outer.x1 - b, f.outer.y1 - b, f.outer.x1, f.outer.y1}};
            const std::string& name = p.windows[static_cast<std::size_t>(f.owner)].name;
            for (const testsupport::ProbeText& t : p.texts) {
                if (t.owner != f.owner) continue;
                bool under = !insideRect(rails, t.rect, 0.0f);
                for (const UiRect& boss : bosses) under = under || t.rect.overlaps(boss);
                if (under)
                    ADD_FAILURE() << scene << ": a line " << rectText(t.rect) << " of " << name
                                  << " runs under its frame " << rectText(f.outer);
            }
        }
    }

    // The world's labels of one more frame: on the screen and clear of every panel of the frame
    // shown last.
    void expectLabelsClear(const std::string& scene) {
        std::vector<Panel> panels = hudPanels();
        for (const ProbeWindow& w : probe.windows)
            if (!w.child && !w.floating) panels.push_back({w.name, w.rect});
        const UiProbe labels = worldLabels();
        int count = 0;
        for (const testsupport::ProbeText& t : labels.texts) {
            if (t.owner != testsupport::kBackgroundList) continue;
            ++count;
            if (!insideRect(labels.display, t.rect, 0.5f))
                ADD_FAILURE() << scene << ": the world label " << rectText(t.rect) << " is cut by the screen's edge";
            for (const Panel& panel : panels)
                if (t.rect.overlaps(panel.rect))
                    ADD_FAILURE() << scene << ": the world label " << rectText(t.rect) << " is hidden under "
                                  << panel.name << " " << rectText(panel.rect);
        }
        EXPECT_GT(count, 0) << scene << ": no world label was drawn";
    }

    // The ground point under a screen point (display units) at which a label standing `lift`
    // above the ground shows, as the first view's camera sees it.
    glm::vec2 groundPointAt(glm::vec2 screen, float lift) const {
        const glm::mat4 inverse = glm::inverse(game->frameState.heroViewProj[0]);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const glm::vec2 ndc(2.0f * screen.x / display.x - 1.0f, 1.0f - 2.0f * screen.y / display.y);
        glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        nearPoint /= nearPoint.w;
        farPoint /= farPoint.w;
        glm::vec2 at = game->sim.heroes[0].position;
        for (int i = 0; i < 4; ++i) {
            const float height = game->groundHeight(at) + lift;
            const float t = (height - nearPoint.y) / (farPoint.y - nearPoint.y);
            at = {nearPoint.x + t * (farPoint.x - nearPoint.x), nearPoint.z + t * (farPoint.z - nearPoint.z)};
        }
        return at;
    }

    UiProbe probe;
    std::string shownText;  // what the windows of the last frame printed

private:
    int language_ = 0;
};

// A hero well into a run, as the HUD pictures show one, with one more stat upgrade, weapons and a dog.
void equipHero(game::HeroState& hero) {
    testsupport::equipHero(hero, 2, 12);
    hero.stats[4] = 2;
    hero.weapons[0].level = 3;
    hero.weapons[7].level = 2;
    hero.dog.active = true;
    hero.dog.level = 7;
}

// One test for every picture: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(InterfaceLayout, EveryPanelAndScreenKeepsToItsPlace) {
    game::Game& g = *game;

    // ---- The menu screens ----
    g.progress.runs = 3;
    g.progress.bestTime = 125.9f;
    g.progress.bestStage = 4;
    g.progress.bestKills = 812;
    g.online.profile = {"17", "token", "Ola"};
    g.runSaveState.runSave.exists = true;
    g.runSaveState.runSave.compatible = true;
    g.runSaveState.runSave.setup.version = game::gameVersion();
    g.runSaveState.runSave.setup.heroClasses[0] = 2;
    g.runSaveState.runSave.setup.stage = 3;
    g.runSaveState.runSave.setup.runTime = 754.0f;
    g.runSaveState.runSave.heroLevel = 17;
    // Begun in the town, where the hero took another class at the fountain: the panel names it.
    g.runSaveState.runSave.setup.startedInTown = 1;
    g.runSaveState.runSave.stream = {game::replay_tag::kInput, 0, 0, 0, 0, 0, 0,
                                     static_cast<std::uint8_t>(game::kHeroChangeExtra + 1)};
    g.screen = game::Screen::Title;
    g.menus.menuIndex = 0;
    show("uklad_tytul.png", false);
    expectTidy("the title screen");
    EXPECT_NE(shownText.find(std::string(engine::tr(game::kHeroClassTable[1].name)) + ", "), std::string::npos)
        << shownText;
    g.runSaveState.runSave = {};

    g.screen = game::Screen::MultiplayerHub;
    show("uklad_multiplayer.png", false);
    expectTidy("the multiplayer hub");

    engine::net::UdpSocket port;
    ASSERT_TRUE(port.open(0, false, false));
    g.netSession.lan.announceAddress = {kLoopback, port.boundPort};
    g.netSession.lan.localAddressProbe = kLoopback;
    port.close();
    g.screen = game::Screen::LanGame;
    show("uklad_lan.png", false);
    expectTidy("the LAN screen");
    game::closeLanDiscovery(g);

    g.progress.petEnabled = true;
    g.progress.petLevel = 14;
    g.progress.petXp = 420;
    g.progress.petName = "Burek";
    g.progress.petSkills = {2, 1, 0, 5, 3, 1, 0, 1, 0, 0};
    g.screen = game::Screen::Pets;
    g.menus.menuIndex = 5;
    show("uklad_zwierzaki.png", false);
    expectTidy("the pets screen");

    for (int section = -1; section < 4; ++section) {
        g.screen = game::Screen::Settings;
        g.menus.settingsSection = section;
        g.menus.menuIndex = 1;
        show("uklad_ustawienia_" + std::to_string(section + 1) + ".png", false);
        expectTidy("the settings, section " + std::to_string(section));
    }
    g.menus.settingsSection = -1;
    g.screen = game::Screen::Talents;
    g.menus.menuIndex = 0;
    show("uklad_talenty.png", false);
    expectTidy("the talents");
    g.screen = game::Screen::HeroSelect;
    show("uklad_bohater.png", false);
    expectTidy("the hero selection");
    g.screen = game::Screen::Replays;
    show("uklad_powtorki.png", false);
    expectTidy("the replays");

    // ---- A run on stage 1 with a full HUD ----
    g.sim.requestedSeed = 515151;
    g.screen = game::Screen::InRun;
    g.startRun();
    equipHero(g.sim.heroes[0]);
    g.sim.runTime = 437.6f;
    g.sim.kills = 1234;
    show("uklad_etap.png", true);
    expectTidy("a stage");
    // From above, shrines whose labels stand where the HUD is: under the minimap, on the weapon
    // strip, and at the screen's right edge.
    g.frameState.heroCameras[0].topView = 1;
    show("uklad_etap_z_gory.png", true, 2);
    {
        const game::HudRects& hud = g.frameState.hudRects;
        const glm::vec2 spots[] = {{0.5f * (hud.minimap.x0 + hud.minimap.x1), 0.5f * (hud.minimap.y0 + hud.minimap.y1)},
                                   {0.5f * (hud.weaponStrip.x0 + hud.weaponStrip.x1), hud.weaponStrip.y0 + 6.0f},
                                   {probe.display.x1 - 3.0f, 0.5f * probe.display.y1}};
        g.sim.world.shrines.clear();
        for (const glm::vec2& spot : spots) {
            game::Shrine shrine;
            shrine.kind = 1;
            shrine.position = groundPointAt(spot, 3.2f);
            g.sim.world.shrines.push_back(shrine);
        }
    }
    show("uklad_etap_kapliczki.png", true);
    expectTidy("shrines round the HUD");
    expectLabelsClear("shrines round the HUD");
    g.frameState.heroCameras[0].topView = 0;

    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    show("uklad_pauza.png", true);
    expectTidy("the pause", {{"*", "the minimap"}, {"*", "the weapon strip"}});
    g.menus.settingsOverlay = true;
    g.menus.settingsSection = 1;
    g.menus.menuIndex = 1;
    show("uklad_pauza_grafika.png", true);
    expectTidy("the graphics settings in a run", {{"*", "the minimap"}, {"*", "the weapon strip"}});
    g.menus.settingsOverlay = false;
    g.menus.settingsSection = -1;
    g.sim.simMode = game::SimMode::Running;

    g.menus.mapOpen = true;
    show("uklad_etap_mapa.png", true);
    expectTidy("the stage's map");
    g.menus.mapOpen = false;

    // ---- The town ----
    g.startTownRun();
    equipHero(g.sim.heroes[0]);
    ASSERT_TRUE(g.isMarketTown()) << "the stall models are in the assets";
    g.showNotice("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę");
    g.menus.fountainOpen = 1;
    g.menus.fountainHero = 0;
    g.menus.fountainClass = 2;
    show("uklad_fontanna.png", true);
    expectTidy("the fountain");
    g.menus.fountainOpen = 0;
    g.frameState.noticeTimer = 0.0f;

    g.menus.mapOpen = true;
    show("uklad_miasto_mapa.png", true);
    expectTidy("the town's map");
    g.menus.mapOpen = false;

    // A replay of a run that waits behind a gate: the bar, the town's notice and its labels.
    g.sim.world.stage = 1;
    g.sim.travel.runWaiting = 1;
    g.replays.replayPlayer.playing = true;
    g.replays.replayPlayer.setup.nick = "Żaneta";
    g.showNotice("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę");
    // The hero near the square's middle, looking at the portal to his island.
    const glm::vec2 gate = game::townIslandPortalPosition();
    const glm::vec2 spot = 0.1f * gate;
    const float ground = g.groundHeight(spot);
    testsupport::placeHero(g, spot, ground);
    g.frameState.heroCameras[0].yaw = std::atan2(gate.x - spot.x, spot.y - gate.y);
    g.frameState.heroCameras[0].focus = {spot.x, ground + 1.4f, spot.y};
    show("uklad_miasto_powtorka.png", true);
    expectTidy("a replay in the town");
    expectLabelsClear("a replay in the town");
    g.replays.replayPlayer.playing = false;
    g.frameState.noticeTimer = 0.0f;

    // ---- The player's island ----
    testsupport::startIslandTown(g, 515151);
    equipHero(g.sim.heroes[0]);
    show("uklad_wyspa.png", true);
    expectTidy("the island");
    expectLabelsClear("the island");
    // The top bar names the island, not the town.
    EXPECT_NE(shownText.find("Your island"), std::string::npos) << shownText;
    EXPECT_EQ(shownText.find("TOWN"), std::string::npos);

    g.menus.mapOpen = true;
    show("uklad_wyspa_mapa.png", true);
    expectTidy("the island's map");
    g.menus.mapOpen = false;

    g.menus.altarPanelOpen = true;
    show("uklad_oltarz.png", true);
    expectTidy("the altar");
    g.menus.altarPanelOpen = false;

    g.houseBuild.on = 1;
    show("uklad_budowa.png", true);
    expectTidy("the house builder");
    g.houseBuild.on = 0;
}

}  // namespace
