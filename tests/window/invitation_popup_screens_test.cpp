// A game invitation that arrives while the player is busy, in a real window: during a run alone
// and in a party, over the pause menu, and on the title beside a saved run. The popup must be
// drawn and seen whole wherever it stands; during a run it says that the player joins from the
// menu after the run and takes no mouse input, on the title it offers its two buttons. In English;
// the pictures go to the screenshots folder.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "support/game_scene_test.h"
#include "support/online_town.h"
#include "support/ui_cover.h"
#include "support/ui_frames.h"
#include "support/ui_probe.h"

namespace {

using testsupport::rectText;

constexpr const char* kInRunLine = "You can join from the menu after this run (Friends).";

class InvitationPopupScreens : public testsupport::EnglishSceneTest {
protected:
    void SetUp() override {
        EnglishSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        testsupport::logInAsOla(*game);
        game->online.invitations = {{"5", "Ala", 12.0f}};
    }

    // Frames of the game as the runner draws them; the last one's texts are kept and its windows
    // probed.
    void show(const std::string& name, bool world) {
        testsupport::ShownFrame frame =
            testsupport::showInterfaceFrames(*game, kSceneWidth, kSceneHeight, name, world, 3);
        probe = std::move(frame.probe);
        shown = std::move(frame.text);
    }

    // The popup of the frame shown last: drawn with its heading and the inviter's line, and
    // nothing over it.
    void expectPopupSeen(const std::string& scene) {
        const int popup = probe.find("##invite");
        ASSERT_GE(popup, 0) << scene << ": no invitation popup";
        EXPECT_NE(shown.find("GAME INVITE"), std::string::npos) << scene << ": " << shown;
        EXPECT_NE(shown.find("Ala invites you to play together online."), std::string::npos) << scene << ": " << shown;
        for (const std::string& cover : testsupport::coversOf(probe, popup))
            ADD_FAILURE() << scene << ": the popup " << rectText(probe.windows[std::size_t(popup)].rect)
                          << " is covered by " << cover;
    }

    // During a run: the line that sends the player to the menu, no buttons, no mouse input.
    void expectRunPopup(const std::string& scene) {
        expectPopupSeen(scene);
        EXPECT_NE(shown.find(kInRunLine), std::string::npos) << scene << ": " << shown;
        EXPECT_EQ(shown.find("Decline"), std::string::npos) << scene << ": " << shown;
        const ImGuiWindow* window = ImGui::FindWindowByName("##invite");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Flags & ImGuiWindowFlags_NoMouseInputs, ImGuiWindowFlags_NoMouseInputs) << scene;
    }

    testsupport::UiProbe probe;
    std::string shown;

};

// One test for every picture: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(InvitationPopupScreens, SeenInARunOverThePauseAndOnTheTitle) {
    game::Game& g = *game;

    g.sim.requestedSeed = 515151;
    g.screen = game::Screen::InRun;
    g.startRun();
    show("zaproszenie_wyprawa.png", true);
    expectRunPopup("a run alone");

    g.sim.simMode = game::SimMode::Paused;
    g.sim.pausedSimMode = game::SimMode::Running;
    show("zaproszenie_pauza.png", true);
    expectRunPopup("the pause");
    g.sim.simMode = game::SimMode::Running;

    // A party through the game server: the popup stands as in a run alone.
    g.netSession.netMode = game::NetMode::Host;
    g.netSession.localSlot = 0;
    g.netSession.netSlots[1].used = true;
    g.netSession.netSlots[1].name = "Tomek";
    g.sim.heroes[1].joined = true;
    g.sim.heroes[1].position = g.sim.heroes[0].position + glm::vec2(2.0f, 0.0f);
    show("zaproszenie_druzyna.png", true);
    expectRunPopup("a run in a party");
    g.netSession.netSlots[1] = {};
    g.sim.heroes[1].joined = false;
    g.netSession.netMode = game::NetMode::None;

    // The title with a saved run: the popup with its buttons, the saved run's panel under it.
    g.screen = game::Screen::Title;
    g.menus.menuIndex = 0;
    g.runSaveState.runSave.exists = true;
    g.runSaveState.runSave.compatible = true;
    g.runSaveState.runSave.setup.version = game::gameVersion();
    g.runSaveState.runSave.setup.stage = 3;
    g.runSaveState.runSave.heroLevel = 17;
    show("zaproszenie_tytul.png", false);
    expectPopupSeen("the title");
    EXPECT_EQ(shown.find(kInRunLine), std::string::npos) << shown;
    EXPECT_NE(shown.find("Join"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Decline"), std::string::npos) << shown;
    EXPECT_NE(shown.find("SAVED RUN"), std::string::npos) << shown;
    const int saved = probe.find("##runsave");
    ASSERT_GE(saved, 0);
    EXPECT_FALSE(
        probe.windows[std::size_t(saved)].rect.overlaps(probe.windows[std::size_t(probe.find("##invite"))].rect));
    const ImGuiWindow* window = ImGui::FindWindowByName("##invite");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Flags & ImGuiWindowFlags_NoMouseInputs, 0) << "the title's popup takes the mouse";
}

}  // namespace
