// The title screen and the screens around it, driven through Game::drawScreen: the version
// texts, the main menu's entries and counted labels, Back twice to quit, the way into the
// changelog and back, the pages of screens still to come, and a single-player start.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include <imgui_internal.h>

#include "engine/text/translate.h"
#include "game/online/server/online_client.h"
#include "game/records/progress.h"
#include "game/ui/menus/changelog.h"
#include "game/ui/menus/title_screen.h"
#include "support/menu_harness.h"
#include "support/screen_text.h"
#include "support/language_scope.h"

namespace {

using testsupport::screenText;

using game::Screen;
using game::UpdaterState;
using testsupport::navBack;
using testsupport::navConfirm;
using testsupport::navDown;
using testsupport::navUp;

using testsupport::LanguageScope;

TEST(VersionText, VersionBuildCodeAndTheLabelInTheLanguageOfTheMoment) {
    EXPECT_STREQ(game::gameVersion(), "0.112.3");
    EXPECT_EQ(game::buildVersionText(), "0.112.3 (f314f1a)");
    const char* text = game::versionText();
    EXPECT_STREQ(text, "0.112.3 (f314f1a)");
    EXPECT_EQ(game::versionText(), text);  // built once

    std::string polish, english;
    {
        LanguageScope pl(engine::kLanguagePolish);
        polish = game::versionLabel();
        LanguageScope en(engine::kLanguageEnglish);
        english = game::versionLabel();
        // Labels are values: the earlier one is not overwritten by the later call.
        EXPECT_EQ(polish, "Wersja 0.112.3 (f314f1a)");
    }
    EXPECT_EQ(english, "Version 0.112.3 (f314f1a)");
}

TEST(TitleMenu, EntriesCountedLabelsBestTimeAndDogPoints) {
    struct Case {
        UpdaterState updater;
        bool exists, compatible, corrupt;
        int base, runSave;
        bool panel;
    };
    const Case cases[] = {
        {UpdaterState::Idle, false, false, false, 9, 0, false},
        {UpdaterState::Checking, true, true, false, 9, 2, false},
        {UpdaterState::UpToDate, true, false, false, 9, 1, false},
        {UpdaterState::UpdateAvailable, true, true, false, 10, 2, true},
        {UpdaterState::Downloading, true, true, true, 10, 1, true},
        {UpdaterState::InstallerStarted, false, true, false, 10, 0, true},
        {UpdaterState::Failed, true, false, true, 10, 1, true},
    };
    for (const Case& c : cases) {
        const game::TitleMenuEntries e = game::titleMenuEntries(c.updater, c.exists, c.compatible, c.corrupt);
        EXPECT_EQ(e.base, c.base) << int(c.updater);
        EXPECT_EQ(e.runSave, c.runSave) << int(c.updater);
        EXPECT_EQ(e.updatePanel, c.panel) << int(c.updater);
        EXPECT_EQ(e.count(), c.base + c.runSave) << int(c.updater);
    }

    LanguageScope pl(engine::kLanguagePolish);
    EXPECT_EQ(game::countedLabel("Talenty", "Talenty (%d)", 0), "Talenty");
    EXPECT_EQ(game::countedLabel("Talenty", "Talenty (%d)", -3), "Talenty");
    EXPECT_EQ(game::countedLabel("Talenty", "Talenty (%d)", 2), "Talenty (2)");
    {
        LanguageScope en(engine::kLanguageEnglish);
        EXPECT_EQ(game::countedLabel("Talenty", "Talenty (%d)", 2), "Talents (2)");
        EXPECT_EQ(game::countedLabel("Talenty", "Talenty (%d)", 0), "Talents");
    }

    // The friends buttons count what waits for an answer: invitations and requests to the player,
    // not the player's own requests or the friends themselves.
    game::OnlineClient online;
    online.friends.resize(4);
    online.outgoingRequests.resize(2);
    EXPECT_EQ(game::friendNewsCount(online), 0);
    online.invitations.resize(2);
    online.incomingRequests.resize(1);
    EXPECT_EQ(game::friendNewsCount(online), 3);

    EXPECT_EQ(game::bestTimeText(125.9f), "02:05");
    EXPECT_EQ(game::bestTimeText(0.0f), "00:00");
    EXPECT_EQ(game::bestTimeText(3599.99f), "59:59");
    EXPECT_EQ(game::bestTimeText(6000.0f), "100:00");
    // A time from a tampered file ("best_time=1e30" in save.txt, a run save's header) shows as at
    // most a million seconds; one that is no number or below zero as none.
    EXPECT_EQ(game::bestTimeText(1e30f), "16666:40");
    EXPECT_EQ(game::bestTimeText(std::numeric_limits<float>::infinity()), "00:00");
    EXPECT_EQ(game::bestTimeText(std::numeric_limits<float>::quiet_NaN()), "00:00");
    EXPECT_EQ(game::bestTimeText(-5.0f), "00:00");

    game::Progress progress;
    progress.petLevel = 6;
    progress.petSkills = {};
    EXPECT_EQ(game::petFreeTalentPoints(progress), 5);
    progress.petSkills[0] = 2;
    progress.petSkills[9] = 1;
    EXPECT_EQ(game::petFreeTalentPoints(progress), 2);
    progress.petSkills[4] = 7;  // more spent than earned (an edited file): none left, not fewer
    EXPECT_EQ(game::petFreeTalentPoints(progress), 0);
}

class TitleFlow : public ::testing::Test {
protected:
    testsupport::MenuHarness menu;
    game::Game& g = *menu.game;
};

TEST_F(TitleFlow, TheProfileLineShowsTheNickAndTheConnectionOnceThereIsAProfile) {
    LanguageScope polish(engine::kLanguagePolish);
    EXPECT_EQ(screenText(menu).find("Profil:"), std::string::npos);
    g.online.profile = game::OnlineProfile{"17", "", "Ola"};  // no token: not a profile yet
    EXPECT_EQ(screenText(menu).find("Profil:"), std::string::npos);
    g.online.profile = game::OnlineProfile{"17", "token", "Ola"};
    EXPECT_NE(screenText(menu).find("Profil: Ola (offline)"), std::string::npos);
    g.online.state = game::online_state::LoggedIn;
    EXPECT_NE(screenText(menu).find("Profil: Ola (online)"), std::string::npos);
}

TEST_F(TitleFlow, BackFirstGoesToQuitThenQuits) {
    g.menus.menuIndex = 2;
    menu.screenFrame(navBack());
    EXPECT_EQ(g.menus.menuIndex, 8);
    EXPECT_FALSE(g.quitRequest);
    menu.screenFrame();
    EXPECT_FALSE(g.quitRequest);
    menu.screenFrame(navBack());
    EXPECT_TRUE(g.quitRequest);
    EXPECT_EQ(g.screen, Screen::Title);

    // "Wyjdź" itself quits too.
    testsupport::MenuHarness other;
    other.game->menus.menuIndex = 8;
    other.screenFrame(navConfirm());
    EXPECT_TRUE(other.game->quitRequest);
}

TEST_F(TitleFlow, KeysRunOverTheMainEntriesAndTheSavedRunEntries) {
    g.menus.menuIndex = 0;
    menu.screenFrame(navUp());
    EXPECT_EQ(g.menus.menuIndex, 8);
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 0);

    // A usable run save on arrival: the cursor jumps to its first entry, once.
    g.runSaveState.runSave.exists = g.runSaveState.runSave.compatible = true;
    g.menus.focusRunSave = true;
    menu.screenFrame();
    EXPECT_EQ(g.menus.menuIndex, 9);
    EXPECT_FALSE(g.menus.focusRunSave);
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 10);
    menu.screenFrame(navDown());
    EXPECT_EQ(g.menus.menuIndex, 0);

    // A save that cannot be continued has the abandon entry only.
    g.runSaveState.runSave.corrupt = true;
    g.menus.menuIndex = 0;
    menu.screenFrame(navUp());
    EXPECT_EQ(g.menus.menuIndex, 9);

    // Without a save the flag moves nothing, and is cleared all the same.
    g.runSaveState.runSave = {};
    g.menus.menuIndex = 3;
    g.menus.focusRunSave = true;
    menu.screenFrame();
    EXPECT_EQ(g.menus.menuIndex, 3);
    EXPECT_FALSE(g.menus.focusRunSave);
}

TEST_F(TitleFlow, EachMainEntryOpensItsScreenAndEveryPageLeadsBackToIt) {
    struct Case {
        int entry;
        Screen opens;
        Screen back;
        int backIndex;
    };
    // Each screen leads back to the entry that leads to it; the pages still to come show a
    // heading and "Wstecz".
    const Case cases[] = {
        {1, Screen::MultiplayerHub, Screen::Title, 1}, {2, Screen::Friends, Screen::Title, 2},
        {3, Screen::Talents, Screen::Title, 3},        {4, Screen::Pets, Screen::Title, 4},
        {5, Screen::Settings, Screen::Title, 5},       {7, Screen::Replays, Screen::Title, 7},
    };
    for (const Case& c : cases) {
        g.screen = Screen::Title;
        g.menus.menuIndex = c.entry;
        g.menus.petLookEditorOpen = true;
        g.menus.petColourPicker = 3;
        g.menus.settingsSection = 2;
        menu.screenFrame(navConfirm());
        EXPECT_EQ(g.screen, c.opens) << c.entry;
        EXPECT_EQ(g.menus.menuIndex, 0) << c.entry;
        if (c.opens == Screen::Pets) {
            EXPECT_FALSE(g.menus.petLookEditorOpen);
            EXPECT_EQ(g.menus.petColourPicker, -1);
        }
        if (c.opens == Screen::Settings) {
            EXPECT_EQ(g.menus.settingsSection, -1);
        }

        menu.screenFrame();  // the page shows
        EXPECT_EQ(g.screen, c.opens) << c.entry;
        // Back, or "Wstecz" itself where it is the page's first entry.
        const bool viaBack = c.entry % 2 != 0 || c.opens == Screen::Pets;
        menu.screenFrame(viaBack ? navBack() : navConfirm());
        EXPECT_EQ(g.screen, c.back) << c.entry;
        EXPECT_EQ(g.menus.menuIndex, c.backIndex) << c.entry;
    }

    // The pages reached from the multiplayer hub lead back into it (the LAN screen's way back is
    // checked with its own tests).
    const Case fromHub[] = {
        {0, Screen::ServerList, Screen::MultiplayerHub, 2},
        {0, Screen::NewServer, Screen::MultiplayerHub, 3},
    };
    for (const Case& c : fromHub) {
        g.screen = c.opens;
        g.menus.menuIndex = 5;
        menu.screenFrame();
        EXPECT_EQ(g.menus.menuIndex, 0);  // "Wstecz" is the page's only entry
        menu.screenFrame(navBack());
        EXPECT_EQ(g.screen, c.back) << int(c.opens);
        EXPECT_EQ(g.menus.menuIndex, c.backIndex) << int(c.opens);
    }
}

TEST_F(TitleFlow, ChangelogOpensAtTheTopAndReturnsToItsEntry) {
    g.menus.menuIndex = 6;
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::Changelog);
    EXPECT_EQ(g.menus.menuIndex, 0);
    EXPECT_EQ(g.menus.changelogScroll, 0.0f);

    // Already read for this language: the screen keeps the lines it has.
    g.menus.changelogLanguage = engine::currentLanguage();
    g.menus.changelogLines = game::parseChangelog("## 1.0\n- one\n- two\n");
    menu.screenFrame();
    EXPECT_EQ(g.menus.changelogScroll, -1.0f);  // the pending position was taken
    EXPECT_EQ(g.menus.changelogLines.size(), 3u);
    menu.screenFrame(navDown());
    EXPECT_EQ(g.screen, Screen::Changelog);
    EXPECT_EQ(g.menus.menuIndex, 0);

    menu.screenFrame(navBack());
    EXPECT_EQ(g.screen, Screen::Title);
    EXPECT_EQ(g.menus.menuIndex, 6);
}

TEST_F(TitleFlow, SingleplayerWithALockedRememberedClassStartsAsClassZero) {
    g.menus.menuHeroClass[0] = 2;
    g.progress.unlocked[2] = 0;
    g.menus.menuIndex = 0;
    menu.heard();
    menu.screenFrame(navConfirm());
    EXPECT_EQ(g.screen, Screen::InRun);
    EXPECT_EQ(int(g.menus.menuHeroClass[0]), 0);
    EXPECT_EQ(int(g.sim.heroClasses[0]), 0);
    EXPECT_TRUE(g.sim.townRun);
    EXPECT_EQ(g.menus.menuIndex, 0);
    if (menu.audioOpen()) {
        // The button's select sound and the start's own.
        int selects = 0;
        for (const testsupport::HeardEffect& e : menu.heard()) selects += e.id == engine::SfxId::UiSelect ? 1 : 0;
        EXPECT_EQ(selects, 2);
    }

    // An unlocked remembered class is kept.
    testsupport::MenuHarness other;
    other.game->menus.menuHeroClass[0] = 3;
    other.screenFrame(navConfirm());
    EXPECT_EQ(int(other.game->sim.heroClasses[0]), 3);
}

// The changelog list scrolls by the menu keys and never past its ends.
TEST_F(TitleFlow, ChangelogScrollsByLinesAndPagesAndStopsAtTheEnd) {
    std::string text = "## 1.0\n";
    for (int i = 0; i < 200; ++i) text += "- line " + std::to_string(i) + "\n";
    g.screen = Screen::Changelog;
    g.menus.changelogLanguage = engine::currentLanguage();
    g.menus.changelogLines = game::parseChangelog(text);
    g.menus.changelogScroll = 0.0f;
    auto list = []() -> ImGuiWindow* {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(w->Name, "##changelog_list") != nullptr) return w;
        return nullptr;
    };
    // A pressed key moves the list from the next frame on.
    auto step = [&](const game::MenuNav& nav) {
        menu.screenFrame(nav);
        menu.screenFrame();
        return list()->Scroll.y;
    };
    step({});
    ASSERT_NE(list(), nullptr);
    const float line = ImGui::GetTextLineHeightWithSpacing();
    EXPECT_FLOAT_EQ(step(testsupport::navDown()), 3.0f * line);
    EXPECT_FLOAT_EQ(step(testsupport::navUp()), 0.0f);
    EXPECT_FLOAT_EQ(step(testsupport::navUp()), 0.0f);  // not above the top
    const float page = step(testsupport::navRight());
    EXPECT_GT(page, 10.0f * line);
    float last = page;
    for (int i = 0; i < 40; ++i) last = step(testsupport::navRight());
    EXPECT_GT(last, page);
    EXPECT_FLOAT_EQ(last, list()->ScrollMax.y);  // at the end it stays at the end
    EXPECT_FLOAT_EQ(step(testsupport::navRight()), last);
    EXPECT_FLOAT_EQ(step(testsupport::navLeft()), last - page);
    EXPECT_EQ(g.screen, Screen::Changelog);
}

// The update panel on its own: its button (entry 9) exists only after a failure or while an
// update waits; while one downloads or installs the cursor may rest on 9 with nothing there.
TEST_F(TitleFlow, UpdatePanelButtonOnlyWhereTheStateHasOne) {
    struct Case {
        UpdaterState state;
        bool button;
    };
    const Case cases[] = {
        {UpdaterState::UpdateAvailable, true},
        {UpdaterState::Failed, true},
        {UpdaterState::Downloading, false},
        {UpdaterState::InstallerStarted, false},
    };
    for (const Case& c : cases) {
        game::UpdatePanelView view;
        view.state = c.state;
        view.newVersion = "0.113.0";
        view.progress = 0.4f;
        view.lastError = "brak sieci";
        g.menus.menuIndex = 9;
        menu.frames.next();
        EXPECT_EQ(game::drawUpdatePanel(g, testsupport::navConfirm(), view, 60.0f), c.button) << int(c.state);
        EXPECT_EQ(g.menus.menuIndex, 9) << int(c.state);
    }
}

}  // namespace
