// Every line of text the interface draws, read against what is behind it in the picture: the menu
// screens (each value of the screen list) over the town that stands behind the menus, the in-run HUD
// on a stage and in the town with the world's labels, the level-up cards (also over a stone gate),
// the islets' names by the portal back to a waiting run and fading in over their gates, the town's
// notice, the chat closed and open, the pause screen, and the boss's intro with its name and title. Each picture is drawn by the
// game's own passes in a real window, then again with the letters made transparent; the contrast of
// each line with its surround (see support/text_contrast.h) must reach the WCAG 2 AA level: 4.5:1
// for body text, 3:1 for large text (24 px and up, whose letters stand 17 px tall or more). A world
// label is judged where it stands at full strength; while it fades with its distance it is in a
// transition, as a text fading in or out is.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/net/udp_socket.h"
#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy.h"
#include "game/core/game.h"
#include "game/online/lockstep/lan_rooms.h"
#include "game/town/island/islet_table.h"
#include "game/town/travel/gate_solids.h"
#include "support/combat_scene.h"
#include "support/game_scene_test.h"
#include "support/interface_screens.h"
#include "support/menu_backdrop.h"
#include "support/scene_gpu.h"
#include "support/scene_picture.h"
#include "support/text_contrast.h"
#include "support/ui_frames.h"
#include "support/waiting_town.h"

namespace {

constexpr float kLargeInk = 17.0f;   // px: the letters of 24 px text
constexpr double kBodyRatio = 4.5;   // WCAG 2 AA, body text
constexpr double kLargeRatio = 3.0;  // WCAG 2 AA, large text
constexpr int kLeastInk = 12;        // fewer ink pixels: a line hidden or cut away, not read
constexpr double kLeastAlpha = 0.5;  // below: a text fading in or out
constexpr std::uint32_t kLoopback = 0x7F000001u;

class TextContrast : public testsupport::EnglishSceneTest {
protected:
    void renderWorld(float dt) {
        engine::FrameInfo frame;
        frame.width = kSceneWidth;
        frame.height = kSceneHeight;
        frame.alpha = 1.0f;
        frame.dt = dt;
        glViewport(0, 0, kSceneWidth, kSceneHeight);
        game->render(frame);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kSceneWidth, kSceneHeight);
    }

    // Frames of the world and the interface; the last is drawn twice over the same world, with
    // and without its letters, and every line of it is measured. In a scene whose world labels
    // stand in their distance fade (fading = true), a label of the world's layer below full
    // strength is in that transition and is not judged: what a label promises is to be read once
    // it stands at full strength, and the scenes show each such label there too.
    void expectReadable(const std::string& scene, const std::string& picture, int frames = 3, bool fading = false) {
        const testsupport::Picture with =
            testsupport::showInterfaceFrames(*game, kSceneWidth, kSceneHeight, picture, true, frames).picture;
        const std::vector<testsupport::TextLine> lines = testsupport::renderedTextLines(game->gpu.uiAtlases.buttons.id);
        renderWorld(0.0f);
        testsupport::hideTextLines(lines);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
        const testsupport::Picture without = testsupport::capturePicture(kSceneWidth, kSceneHeight, "bez_tekstu.png");
        const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
        for (const testsupport::TextLine& line : lines) {
            // An inactive control's text need not stand out (WCAG 1.4.3 leaves it out).
            if (line.shadow || line.inactive) continue;
            const double alpha = double((line.colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0;
            const testsupport::LineContrast c = testsupport::lineContrast(line, with, without, scale);
            if (c.ink < kLeastInk || alpha < kLeastAlpha) continue;
            if (fading && alpha < 1.0 && line.list == ImGui::GetBackgroundDrawList()) continue;
            const double needed = c.inkHeight >= kLargeInk ? kLargeRatio : kBodyRatio;
            std::printf("%-28s %-22s %s ratio %.2f text %.3f behind %.3f ink %d h %.0f colour %08x\n", scene.c_str(),
                        line.where.c_str(), testsupport::rectText(line.rect).c_str(), c.ratio, c.text, c.behind,
                        c.ink, double(c.inkHeight), unsigned(line.colour));
            EXPECT_GE(c.ratio, needed) << scene << ": a line " << testsupport::rectText(line.rect) << " of "
                                       << line.where << " stands " << c.ratio << ":1 against what is behind it";
        }
    }

};

TEST_F(TextContrast, EveryTextStandsOutFromWhatIsBehindIt) {
    game::Game& g = *game;
    g.progress.runs = 3;
    g.progress.bestTime = 125.9f;
    g.progress.bestStage = 4;
    g.progress.bestKills = 812;
    g.online.profile = {"17", "token", "Ola"};

    // ---- The menu screens over the menu town ----
    testsupport::placeMenuBackdrop(g, 515151);
    engine::net::UdpSocket port;
    ASSERT_TRUE(port.open(0, false, false));
    g.netSession.lan.announceAddress = {kLoopback, port.boundPort};
    g.netSession.lan.localAddressProbe = kLoopback;
    port.close();
    for (int s = 0; s < int(game::Screen::InRun); ++s) {
        g.screen = game::Screen(s);
        g.menus.menuIndex = 0;
        expectReadable("screen " + std::to_string(s), "kontrast_ekran_" + std::to_string(s) + ".png");
    }
    game::closeLanDiscovery(g);

    // ---- A stage with the full HUD ----
    g.sim.requestedSeed = 515151;
    g.screen = game::Screen::InRun;
    g.startRun();
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    expectReadable("a stage", "kontrast_etap.png");
    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    expectReadable("the pause", "kontrast_pauza.png");
    g.sim.simMode = game::SimMode::Running;
    g.sim.heroes[0].pendingLevelUps = 1;
    g.openLevelUpChoice();
    ASSERT_EQ(g.sim.simMode, game::SimMode::LevelUpChoice);
    expectReadable("the level-up cards", "kontrast_karty.png");
    game::withdrawFromLevelUp(g, 0);

    // ---- The boss's intro ----
    const int boss = testsupport::placeEnemy(g, game::EnemyKind::LordOfAshes, g.sim.heroes[0].position + glm::vec2(0, -8));
    g.sim.boss.bossId = g.sim.enemies[std::size_t(boss)].id;
    game::startBossIntro(g);
    g.sim.boss.bossIntro.time = 3.0f;
    expectReadable("the boss's intro", "kontrast_boss.png");
    g.sim.boss.bossIntro.active = 0;

    // ---- The level-up cards before a stone gate holding the portal to the town: the town's
    //      daylight in its picture, then the lit stone of a post seen from behind the gate, stand
    //      behind the heading and the subtitle ----
    testsupport::loadPortalViewGpu(g);
    ASSERT_TRUE(testsupport::openStageGatePortal(g, 626262));
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    const game::StageGate gate = g.sim.world.stageGates[0];
    const glm::vec2 front(std::sin(gate.yaw), std::cos(gate.yaw));
    const game::GateFrame frame = game::stageGateFrame(g, 0);
    glm::vec3 post(0.0f);
    for (const glm::vec3& corner : game::gatePieceCorners(frame, game::framePosts(frame)[1])) post += 0.125f * corner;
    const struct {
        glm::vec2 from, to;
        const char* scene;
        const char* picture;
    } gateViews[] = {
        {gate.position + 12.0f * front, gate.position, "the level-up cards over a gate's picture",
         "kontrast_karty_brama.png"},
        {glm::vec2(post.x, post.z) - 4.0f * front, {post.x, post.z}, "the level-up cards over a gate's stone",
         "kontrast_karty_kamien.png"},
    };
    for (const auto& view : gateViews) {
        testsupport::standLooking(g, view.from, view.to);
        g.sim.heroes[0].pendingLevelUps = 1;
        g.openLevelUpChoice();
        ASSERT_EQ(g.sim.simMode, game::SimMode::LevelUpChoice);
        expectReadable(view.scene, view.picture);
        game::withdrawFromLevelUp(g, 0);
    }

    // ---- The town while the run waits: the islets' names by the dark picture of the way back ----
    ASSERT_TRUE(testsupport::enterTownWhileTheRunWaits(g));
    const glm::vec2 portal = g.sim.travel.portalTransition.position;
    const glm::vec2 alchemist = game::isletGatePosition(1);
    testsupport::standLooking(g, portal + 4.0f * glm::normalize(portal - alchemist), alchemist);
    expectReadable("behind the portal back to the run", "kontrast_miasto_portal.png");
    // The islet's name fading in over its gate, then at full strength with the tags of the goods
    // seen through the gate's picture fading with their distance.
    for (const float away : {29.0f, 22.0f}) {
        testsupport::standLooking(g, alchemist - away * glm::normalize(alchemist), alchemist);
        expectReadable("an islet's gate " + std::to_string(int(away)) + " m away",
                       "kontrast_brama_wysepki_" + std::to_string(int(away)) + ".png", 3, true);
    }

    // ---- The town, with the chat ----
    g.startTownRun();
    testsupport::equipHero(g.sim.heroes[0], 2, 12);
    ASSERT_GT(g.frameState.noticeTimer, 1.0f) << "the town greets the hero with a notice";
    expectReadable("the town's notice", "kontrast_miasto_komunikat.png");
    g.frameState.noticeTimer = 0.0f;
    g.online.enabled = true;
    g.online.state = game::online_state::LoggedIn;
    g.addChatLine(game::kChatTownLine, "Kuba", "Anyone up for the fourth stage?");
    g.addChatLine(game::kChatTownLine, "Zosia", "Me, in a minute :)");
    g.addChatLine(game::kChatSystemLine, "", "Translation unavailable. Messages are shown as written.");
    expectReadable("the town, the chat closed", "kontrast_miasto_czat.png");
    g.menus.chatOpen = true;
    expectReadable("the town, the chat open", "kontrast_miasto_czat_otwarty.png");
    g.menus.chatOpen = false;
}

}  // namespace
