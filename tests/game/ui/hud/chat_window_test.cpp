// The chat window without a window: when Enter opens it, what it sends (the cleaned text, once)
// and how it closes, and the rules of how many lines show and how they fade.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "game/core/game.h"
#include "game/ui/hud/chat_window_rules.h"
#include "game/ui/hud/hud_helpers.h"
#include "support/imgui_frame.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;
using game::SimMode;

TEST(ChatWindowRules, LinesShownAndTheirFadeWhileClosed) {
    EXPECT_EQ(game::chatLinesShown(true), 14);
    EXPECT_EQ(game::chatLinesShown(false), 7);
    struct Case {
        float age;
        bool open;
        float alpha;
    };
    const Case cases[] = {{0.0f, false, 1.0f},  {12.0f, false, 1.0f}, {13.0f, false, 0.5f},
                          {14.0f, false, 0.0f}, {60.0f, false, 0.0f}, {60.0f, true, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(game::chatLineAlpha(c.age, c.open), c.alpha) << c.age << c.open;

    EXPECT_TRUE(game::chatMayOpen(true, true, false, false, false, false, false));
    EXPECT_FALSE(game::chatMayOpen(false, true, false, false, false, false, false)) << "chat not available";
    EXPECT_FALSE(game::chatMayOpen(true, false, false, false, false, false, false)) << "cards, pause or run end";
    EXPECT_FALSE(game::chatMayOpen(true, true, true, false, false, false, false)) << "the session's pause menu";
    EXPECT_FALSE(game::chatMayOpen(true, true, false, true, false, false, false)) << "the full map";
    EXPECT_FALSE(game::chatMayOpen(true, true, false, false, true, false, false)) << "a boss intro";
    EXPECT_FALSE(game::chatMayOpen(true, true, false, false, false, true, false)) << "another text field";
    EXPECT_FALSE(game::chatMayOpen(true, true, false, false, false, false, true)) << "a screen took the press";
}

class ChatWindow : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->screen = game::Screen::InRun;
        game->sim.simMode = SimMode::Running;
        game->online.profile = {"1", "token", "Ala"};
        // A LAN host alone in its room: chat is available and a line goes to nobody.
        game->netSession.netMode = game::NetMode::Host;
    }

    // A key pressed and released, or characters typed: each reaches the window in the frame after
    // the one it was queued in.
    void press(ImGuiKey key) {
        keyDown(key, true);
        draw();
        keyDown(key, false);
        draw();
    }
    void type(const char* text) {
        frames.next();
        ImGui::GetIO().AddInputCharactersUTF8(text);
        chatWindow(*game);
        draw();
    }
    void keyDown(ImGuiKey key, bool down) {
        frames.next();
        ImGui::GetIO().AddKeyEvent(key, down);
        chatWindow(*game);
    }
    void draw() {
        frames.next();
        chatWindow(*game);
    }

    testsupport::ProgressSaveSwitch saves{false};
    testsupport::ImGuiFrames frames;
    std::unique_ptr<Game> game;
};

TEST_F(ChatWindow, EnterOpensTypedTextIsSentCleanedAndEscapeCloses) {
    press(ImGuiKey_Enter);
    ASSERT_TRUE(game->menus.chatOpen);
    draw();
    type("  hej to ja ");
    press(ImGuiKey_Enter);
    EXPECT_FALSE(game->menus.chatOpen);
    ASSERT_EQ(game->netSession.chat.lines.size(), 1u);
    EXPECT_EQ(game->netSession.chat.lines[0].kind, game::kChatOwnLine);
    EXPECT_EQ(game->netSession.chat.lines[0].name, "Ala");
    EXPECT_EQ(game->netSession.chat.lines[0].text, "hej to ja");
    EXPECT_STREQ(game->netSession.chat.input, "");

    // Only spaces: the window closes and nothing is sent.
    press(ImGuiKey_KeypadEnter);
    ASSERT_TRUE(game->menus.chatOpen);
    draw();
    type("   ");
    press(ImGuiKey_Enter);
    EXPECT_FALSE(game->menus.chatOpen);
    EXPECT_EQ(game->netSession.chat.lines.size(), 1u);

    // Escape drops what was typed.
    press(ImGuiKey_Enter);
    draw();
    type("nie wysyłam");
    press(ImGuiKey_Escape);
    EXPECT_FALSE(game->menus.chatOpen);
    EXPECT_STREQ(game->netSession.chat.input, "");
    EXPECT_EQ(game->netSession.chat.lines.size(), 1u);
}

TEST_F(ChatWindow, EnterDoesNotOpenItDuringTheCardsAndACardChoiceClosesIt) {
    game->sim.simMode = SimMode::LevelUpChoice;
    press(ImGuiKey_Enter);
    EXPECT_FALSE(game->menus.chatOpen);

    game->sim.simMode = SimMode::Running;
    press(ImGuiKey_Enter);
    ASSERT_TRUE(game->menus.chatOpen);
    game->sim.simMode = SimMode::LevelUpChoice;
    draw();
    EXPECT_FALSE(game->menus.chatOpen);

    // Without chat and without lines there is no window at all.
    game->sim.simMode = SimMode::Running;
    game->leaveRoom(nullptr);
    draw();
    const ImGuiWindow* window = ImGui::FindWindowByName("##chat");
    EXPECT_TRUE(window == nullptr || !window->Active);
}

}  // namespace
