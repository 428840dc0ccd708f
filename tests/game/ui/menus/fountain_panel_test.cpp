// The fountain panel's drawing without a window: it shows over the town and closes itself where
// it cannot act, it hands its keys to the look editor and passes the finished look on in a
// network game, and its footer names the keys of the device used last.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "game/core/game.h"
#include "support/flat_world.h"
#include "support/imgui_frame.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

// Draws the panel one ImGui frame at a time on a game whose hero 0 has joined a run and stands in
// town with the panel open. A test changes the game's fields or queues a key event, calls frame,
// then reads the result from the menu state, the session or ImGui's own window record. Key events
// must be queued before frame, since ImGui applies them when the next frame begins.
class FountainPanelDrawing : public testsupport::FlatWorldTest {
protected:
    // The base set-up goes first so that it cannot overwrite the fields set here.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game->screen = game::Screen::InRun;
        game->sim.world.inTown = true;
        game->sim.world.stage = 0;
        game->sim.heroes[0].joined = true;
        game->menus.fountainOpen = 1;
    }

    void frame() {
        frames.next();
        game->drawFountainPanel();
    }

    // ImGui keeps the record of a window after it stops being drawn, so finding it is not enough.
    // Active holds only if the window was begun in the current frame, and the pointer is null
    // before its first showing.
    bool panelShown() {
        const ImGuiWindow* window = ImGui::FindWindowByName("##fountain");
        return window != nullptr && window->Active;
    }

    testsupport::ProgressSaveSwitch saves{false};
    testsupport::ImGuiFrames frames;
};

TEST_F(FountainPanelDrawing, ShownInTheTownAndClosedWhereItCannotAct) {
    frame();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(game->menus.fountainOpen, 1);

    struct Case {
        const char* what;
        void (*change)(Game&);
    };
    // Lambdas without captures convert to the plain function pointer in Case, so each change must
    // reach the game through its parameter.
    const Case cases[] = {
        {"the game screen is not shown", [](Game& g) { g.screen = game::Screen::Title; }},
        {"the party left the town", [](Game& g) { g.sim.world.inTown = false; }},
        {"the hero is not joined", [](Game& g) { g.sim.heroes[0].joined = false; }},
        {"a slot beyond the four", [](Game& g) { g.menus.fountainHero = 4; }},
    };
    for (const Case& c : cases) {
        // Reopens the panel and puts back the screen, town and joined state that the case before
        // changed.
        SetUp();
        // Set to a non-zero value so that the check below shows closing the panel also drops a
        // pending confirmation.
        game->menus.fountainConfirmAbandon = 1;
        c.change(*game);
        frame();
        EXPECT_EQ(game->menus.fountainOpen, 0) << c.what;
        EXPECT_EQ(game->menus.fountainConfirmAbandon, 0) << c.what;
    }
}

TEST_F(FountainPanelDrawing, TheLookEditorTakesTheKeysAndItsLookGoesToTheSession) {
    game->sim.heroes[0].heroClass = 2;
    game->netSession.netMode = game::NetMode::Host;
    game->menus.lookEditorOpen = true;
    game->progress.looks[2].colour[0] = 5;
    // One back press must close the editor only. If the panel saw it too, fountainOpen would not
    // still be 1 after this frame.
    game->menus.fountainEditorInput.back = 1;  // the editor's back closes it
    frame();
    EXPECT_FALSE(game->menus.lookEditorOpen);
    EXPECT_EQ(game->menus.menuHeroClass[0], 2) << "the editor dressed the hero's own class";
    EXPECT_EQ(game->menus.fountainEditorInput.back, 0) << "the keys reach one frame of the editor";
    EXPECT_EQ(game->netSession.netLooks[0].colour[0], game->heroLook(2).colour[0]);
    EXPECT_EQ(game->menus.fountainOpen, 1) << "back on the panel";
    frame();
    EXPECT_TRUE(panelShown());
}

TEST_F(FountainPanelDrawing, TheFooterNamesTheKeysOfTheDeviceUsedLast) {
    frame();
    EXPECT_FALSE(game->menus.fountainPadHint) << "the keyboard's hint until a pad is used";
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_HasGamepad;  // as the platform backend sets it
    ImGui::GetIO().AddKeyEvent(ImGuiKey_GamepadDpadDown, true);
    frame();
    EXPECT_TRUE(game->menus.fountainPadHint);
    ImGui::GetIO().AddKeyEvent(ImGuiKey_GamepadDpadDown, false);
    // No key is down in this frame, so the hint has to be remembered from the earlier press and
    // not worked out from the keys held now.
    frame();
    EXPECT_TRUE(game->menus.fountainPadHint) << "it stays with the pad";
    ImGui::GetIO().AddKeyEvent(ImGuiKey_DownArrow, true);
    frame();
    EXPECT_FALSE(game->menus.fountainPadHint);
}

}  // namespace
