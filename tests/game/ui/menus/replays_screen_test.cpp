// The replays screen over a hand-filled replay list and a recording stand-in for the game server:
// the row texts, which rows open on which click, the way back from each view, the server view's
// list and download requests, and the playback bar's keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "engine/text/translate.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/records_helpers.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/menus/replays_screen.h"
#include "game/ui/menus/title_screen.h"
#include "support/menu_harness.h"
#include "support/replay_request_sink.h"
#include "support/temp_folders.h"

namespace {

using game::Screen;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navLeft;
using testsupport::navRight;
namespace state = game::online_state;
namespace list_state = game::replay_list_state;

class PolishUtc {
public:
    PolishUtc() : language_(engine::currentLanguage()) {
        engine::setLanguage(engine::kLanguagePolish);
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_) tz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~PolishUtc() {
        engine::setLanguage(std::uint8_t(language_));
        if (hadTz_)
            setenv("TZ", tz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    int language_;
    bool hadTz_ = false;
    std::string tz_;
};

using RecordingSink = testsupport::ReplayRequestSink;

// 2026-03-07 18:05:00 UTC.
constexpr std::int64_t kStart = 1772906700;

game::RunSetup setupOf(const char* version) {
    game::RunSetup s;
    s.version = version;
    s.playerMask = 0b0101;
    s.heroClasses[0] = 2;
    s.heroClasses[2] = 3;
    s.startTime = kStart;
    s.stage = 3;
    s.kills = 412;
    s.runTime = 754.9f;  // 12:34
    return s;
}

// A list entry as the replay list builds it: playable when recorded by this version.
game::ReplayListEntry listEntry(const char* path, const game::RunSetup& setup) {
    return {path, path, setup, setup.version == game::gameVersion()};
}

game::OnlineReplayEntry serverEntry(const char* name, const char* version) {
    game::OnlineReplayEntry e;
    e.name = name;
    e.nick = "Ola";
    e.version = version;
    e.heroClass = game::kHeroClassTable[1].name;
    e.stage = 2;
    e.durationSeconds = 65;
    e.recordedAt = static_cast<std::uint32_t>(kStart);
    return e;
}

TEST(ReplayRows, LocalAndServerTextsWithTheirGaps) {
    PolishUtc scope;
    game::RunSetup local = setupOf("0.1.0");
    local.networkGame = 1;
    const std::string heroes =
        std::string(game::kHeroClassTable[2].name) + ", " + game::kHeroClassTable[3].name;  // slots 0 and 2
    EXPECT_EQ(game::localReplayRowText(local),
              "07.03 18:05   " + heroes + "   etap 3, 12:34, 412 zabitych, przerwana, przez sieć");
    local.networkGame = 0;
    EXPECT_EQ(game::localReplayRowText(local), "07.03 18:05   " + heroes + "   etap 3, 12:34, 412 zabitych, przerwana");
    // A header's run time is not trusted: no number shows as none, a huge one as a million seconds.
    local.runTime = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(game::localReplayRowText(local), "07.03 18:05   " + heroes + "   etap 3, 00:00, 412 zabitych, przerwana");
    local.runTime = 3e9f;
    EXPECT_EQ(game::localReplayRowText(local),
              "07.03 18:05   " + heroes + "   etap 3, 16666:40, 412 zabitych, przerwana");

    // Other players' texts go in as arguments; missing ones show as "bez profilu" and "?".
    game::OnlineReplayEntry full = serverEntry("a1", "0.1.0");
    full.nick = "%s%n";
    EXPECT_EQ(game::serverReplayRowText(full), std::string("07.03 18:05   %s%n   ") + game::kHeroClassTable[1].name +
                                                   "   etap 2, 01:05, przerwana   (0.1.0)");
    game::OnlineReplayEntry bare = serverEntry("a2", "");
    bare.nick.clear();
    bare.heroClass.clear();
    EXPECT_EQ(game::serverReplayRowText(bare), "07.03 18:05   bez profilu   ?   etap 2, 01:05, przerwana   (?)");

    EXPECT_TRUE(game::serverReplayPlayable(bare));  // no version: worth a try
    EXPECT_TRUE(game::serverReplayPlayable(serverEntry("a3", game::gameVersion())));
    EXPECT_FALSE(game::serverReplayPlayable(full));
}

class ReplaysScreen : public ::testing::Test {
protected:
    void SetUp() override {
        g.online.requestSink = &sink;
        g.online.enabled = true;
        g.screen = Screen::Replays;
        g.replays.replayList.push_back(listEntry("/nowhere/a.qvr", setupOf(game::gameVersion())));
        g.replays.replayList.push_back(listEntry("/nowhere/b.qvr", setupOf("0.0.1")));
    }
    void logIn() {
        g.online.state = state::LoggedIn;
        g.online.profile = {"17", "token", "Ola"};
    }
    int count(engine::SfxId id, float volume) {
        int n = 0;
        for (const testsupport::HeardEffect& e : menu.heard()) n += e.id == id && e.volume == volume ? 1 : 0;
        return n;
    }
    // The child window of the list, by the start of its name.
    static ImGuiWindow* listWindow(const char* childName) {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string(w->Name).find(childName) != std::string::npos) return w;
        return nullptr;
    }
    // The middle of row i of the list drawn last frame.
    static ImVec2 rowPoint(int i) {
        const ImGuiWindow* list = listWindow("##replay_list");
        const float spacing = ImGui::GetStyle().ItemSpacing.y;
        const float step = (list->ContentSize.y + spacing) / 2.0f;  // the fixture's two rows
        return ImVec2(list->Pos.x + 60.0f, list->DC.CursorStartPos.y + i * step + (step - spacing) * 0.5f);
    }
    // A full click at p over the next two frames.
    void click(ImVec2 p) {
        menu.screenFrame({}, p, true);
        menu.screenFrame({}, p, false);
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
    RecordingSink sink;
    PolishUtc scope;
};

TEST_F(ReplaysScreen, RowsOfAnotherVersionAreDrawnInTheHintColour) {
    const ImU32 hint = ImGui::ColorConvertFloat4ToU32(game::menuHintColour);
    const ImU32 title = ImGui::ColorConvertFloat4ToU32(game::menuTitleColour);
    const ImU32 text = ImGui::ColorConvertFloat4ToU32(game::menuTextColour);
    struct Case {
        int cursor;
        bool hint, title, text;
    };
    // The cursor on the playable row, on the other one, and on "Wstecz".
    const Case cases[] = {{0, true, true, false}, {1, true, false, true}, {2, true, false, true}};
    for (const Case& c : cases) {
        g.menus.menuIndex = c.cursor;
        menu.screenFrame();
        std::set<ImU32> colours;
        for (const ImDrawVert& v : listWindow("##replay_list")->DrawList->VtxBuffer) colours.insert(v.col);
        EXPECT_EQ(colours.count(hint) == 1, c.hint) << c.cursor;
        EXPECT_EQ(colours.count(title) == 1, c.title) << c.cursor;
        EXPECT_EQ(colours.count(text) == 1, c.text) << c.cursor;
    }
}

TEST_F(ReplaysScreen, AnotherVersionOpensOnlyOnADoubleClickAPlayableRowOnOne) {
    g.menus.menuIndex = 2;
    g.replays.replayListError = "stary";  // a line above the list: set before the list is laid out
    menu.screenFrame();
    menu.screenFrame();
    menu.heard();

    // One click on the other version's row: the cursor goes there, nothing is opened.
    click(rowPoint(1));
    EXPECT_EQ(g.menus.menuIndex, 1);
    EXPECT_EQ(g.replays.replayListError, "stary");
    EXPECT_EQ(count(engine::SfxId::UiMove, 0.6f), 0);

    // The second click of a double click opens it: its error text replaces the old one, and the
    // failure sounds.
    menu.screenFrame({}, rowPoint(1), true);
    EXPECT_NE(g.replays.replayListError, "stary");
    EXPECT_EQ(count(engine::SfxId::UiMove, 0.6f), 1);
    menu.screenFrame({}, rowPoint(1), false);

    // A playable row opens on one click, and the cursor row on confirm (neither file exists).
    for (int f = 0; f < 30; ++f) menu.screenFrame();  // no double click any more
    menu.heard();
    click(rowPoint(0));
    EXPECT_EQ(g.menus.menuIndex, 0);
    EXPECT_EQ(count(engine::SfxId::UiMove, 0.6f), 1);
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(count(engine::SfxId::UiMove, 0.6f), 1);
    EXPECT_EQ(g.screen, Screen::Replays);
}

TEST_F(ReplaysScreen, BackLeavesTheServerViewForTheListAndTheListForTheTitle) {
    logIn();
    g.menus.devUnlocked = true;
    g.replays.replayListError = "blad";

    // The developer's button, after the list and "Wstecz", opens the server view.
    g.menus.menuIndex = 3;
    menu.screenFrame(navConfirm());
    EXPECT_TRUE(g.menus.replayServerView);
    EXPECT_EQ(g.menus.menuIndex, 0);
    EXPECT_TRUE(g.replays.replayListError.empty());
    EXPECT_TRUE(g.online.autoReconnect);
    EXPECT_EQ(sink.lists, 1);
    EXPECT_EQ(g.online.replayListState, list_state::Loading);

    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Replays);
    EXPECT_FALSE(g.menus.replayServerView);
    EXPECT_EQ(g.menus.menuIndex, 0);

    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 7);

    // Without developer mode the server view is never shown, and "Wstecz" closes the list.
    g.screen = Screen::Replays;
    g.menus.devUnlocked = false;
    g.menus.replayServerView = true;
    g.menus.menuIndex = 2;
    g.replays.replayListError = "blad";
    menu.screenFrame();
    EXPECT_FALSE(g.menus.replayServerView);
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 7);
    EXPECT_TRUE(g.replays.replayListError.empty());
}

// The way back to the title is the one every screen takes into it: the run save is read again,
// the menu music comes back and the screens' flags are cleared; the cursor lands on "Powtórki"
// even when a saved run would otherwise take it.
TEST_F(ReplaysScreen, BackReachesTheTitleLikeEveryOtherWayIn) {
    testsupport::TempPreferenceFolder preferences;
    g.runSaveState.runSave.exists = true;  // seen before the file went away
    g.frameState.musicCategory = engine::kMusicTown;
    g.menus.abandonConfirm = true;
    g.menus.settingsOverlay = true;
    g.menus.menuIndex = 2;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 7);
    EXPECT_FALSE(g.runSaveState.runSave.exists);
    EXPECT_EQ(g.frameState.musicCategory, engine::kMusicMenu);
    EXPECT_FALSE(g.menus.abandonConfirm);
    EXPECT_FALSE(g.menus.settingsOverlay);

    // With a run save on disk the title's panel shows it, and the cursor stays on "Powtórki".
    std::filesystem::create_directories(std::filesystem::path(runSavePath(g)).parent_path());
    std::ofstream(runSavePath(g), std::ios::binary) << "not a run save";
    g.screen = Screen::Replays;
    menu.screenFrame(navBack());
    EXPECT_TRUE(g.runSaveState.runSave.exists);
    menu.screenFrame();
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 7);
}

TEST_F(ReplaysScreen, TheServerViewAsksForTheListAndDownloadsTheChosenEntryOnce) {
    g.menus.devUnlocked = true;
    g.menus.replayServerView = true;

    // Not logged in: reconnecting is allowed, nothing is asked.
    menu.screenFrame();
    EXPECT_TRUE(g.online.autoReconnect);
    EXPECT_EQ(sink.lists, 0);

    logIn();
    menu.screenFrame();
    EXPECT_EQ(sink.lists, 1);
    menu.screenFrame();
    EXPECT_EQ(sink.lists, 1);  // loading: asked once

    g.online.replayListState = list_state::Loaded;
    g.online.replays = {serverEntry("nie_ma_go_1", game::gameVersion()), serverEntry("../../save", "")};
    menu.screenFrame();
    menu.heard();
    menu.screenFrame(navConfirm());  // cursor 0
    EXPECT_EQ(sink.replays, std::vector<std::string>{"nie_ma_go_1"});
    EXPECT_EQ(g.online.pendingReplay, "nie_ma_go_1");
    EXPECT_EQ(count(engine::SfxId::UiMove, 0.6f), 1);
    menu.screenFrame(navConfirm());  // a download runs: no second one
    EXPECT_EQ(sink.replays.size(), 1u);

    // A name that would leave the download folder is never asked for.
    g.online.pendingReplay.clear();
    g.menus.menuIndex = 1;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(sink.replays.size(), 1u);

    // "Odśwież" asks again.
    g.menus.menuIndex = 3;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(sink.lists, 2);
}

TEST_F(ReplaysScreen, AFinishedDownloadThatCannotBeKeptShowsWhy) {
    logIn();
    g.menus.devUnlocked = true;
    g.menus.replayServerView = true;
    g.online.replayListState = list_state::Loaded;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"gone", {}, "Tej powtórki nie ma już na serwerze."},
        {"../gone", {1, 2, 3}, "Nie udało się zapisać powtórki."},
    };
    for (const Case& c : cases) {
        g.online.finishedReplayName = c.name;
        g.online.finishedReplayBytes = c.bytes;
        g.online.replayDone = true;
        menu.screenFrame();
        EXPECT_FALSE(g.online.replayDone) << c.name;
        EXPECT_EQ(g.replays.replayListError, c.error) << c.name;
        EXPECT_EQ(g.screen, Screen::Replays) << c.name;
    }
}

class ReplayBar : public ::testing::Test {
protected:
    void SetUp() override { g.replays.replayPlayer.playing = true; }
    void frame(const game::MenuNav& nav, bool pause = false) {
        menu.press(nav);
        g.commandLatch.input.pause = pause;
        menu.frames.next();
        drawReplayBar(g);
    }

    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(ReplayBar, KeysChangeTheSpeedWithinOneToEightPauseAndLeave) {
    struct Case {
        int speed;
        bool right;
        int after;
    };
    const Case cases[] = {{1, true, 2}, {4, true, 8}, {8, true, 8}, {8, false, 4}, {2, false, 1}, {1, false, 1}};
    for (const Case& c : cases) {
        g.replays.replayPlayer.speed = c.speed;
        frame(c.right ? navRight() : navLeft());
        EXPECT_EQ(g.replays.replayPlayer.speed, c.after) << c.speed << (c.right ? " right" : " left");
    }

    frame(navConfirm());
    EXPECT_TRUE(g.replays.replayPlayer.paused);
    frame(navConfirm());
    EXPECT_FALSE(g.replays.replayPlayer.paused);
    EXPECT_FALSE(g.replays.replayPlayer.exitRequested);
    EXPECT_NE(ImGui::FindWindowByName("##replay_bar"), nullptr);

    frame({}, true);
    EXPECT_TRUE(g.replays.replayPlayer.exitRequested);
    g.replays.replayPlayer.exitRequested = false;
    frame(navBack());
    EXPECT_TRUE(g.replays.replayPlayer.exitRequested);
}

}  // namespace
