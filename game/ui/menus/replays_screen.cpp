// The replays screen: the replays of this computer, and the way to the server's view.
#include "game/ui/menus/replays_screen.h"
#include "game/ui/menus/menu_screens.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/hero_state.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/replay_files.h"
#include "game/records/run_time.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// Lists the replays stored on this computer and starts the chosen one. The drawing function opens
// one window and either hands its content to the server view or draws the local list and its
// buttons. Rows and buttons share one cursor, `menuIndex`: rows take 0 to n - 1 and buttons follow
// from n. The loop over the rows just notes which one was chosen, and the replay is opened after
// the list region is closed. The row colour and list height rules also serve the server view.
std::string replayDateText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // If the conversion fails, the zeroed fields print as "00.01 00:00", since the month counts
    // from 0 and gets 1 added.
    if (localtime_r(&t, &local) == nullptr) local = std::tm{};
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_hour,
                  local.tm_min);
    return text;
}

std::string localReplayRowText(const RunSetup& setup) {
    std::string heroes;
    for (int slot = 0; slot < 4; ++slot) {
        // Bit n of the mask stands for slot n, so a mask of 5 lists the heroes of slots 0 and 2.
        if ((setup.playerMask & (1u << slot)) == 0) continue;
        if (!heroes.empty()) heroes += ", ";
        heroes += engine::tr(heroClassInfo(setup.heroClasses[slot]).name);
    }
    const int seconds = static_cast<int>(boundedRunSeconds(setup.runTime));
    const std::string result = runResultText(setup.result);
    char text[512];
    // The format itself is translated, so each translation must keep the same conversions in the
    // same order. Minutes are not split into hours: 3725 seconds print as 62:05.
    std::snprintf(text, sizeof text, engine::tr("%s   %s   etap %d, %02d:%02d, %d zabitych, %s%s"),
                  replayDateText(setup.startTime).c_str(), heroes.c_str(), static_cast<int>(setup.stage), seconds / 60,
                  seconds % 60, static_cast<int>(setup.kills), result.c_str(),
                  setup.networkGame != 0 ? engine::tr(", przez sieć") : "");
    return text;
}

ImVec4 replayRowColour(bool selected, bool playable) {
    if (!playable) return menuHintColour;
    return selected ? menuTitleColour : menuTextColour;
}

// Works in window coordinates, where the lower edge is 0.9 of the display height. With a display
// of 1000 px, padding of 10, the cursor at 150 and 60 px needed below, the list gets 900 - 10 -
// 150 - 60 = 680 px. It never gets less than 120, even if the items below then no longer fit.
float replayListHeight(float below) {
    const float bottom = 0.9f * ImGui::GetIO().DisplaySize.y - ImGui::GetStyle().WindowPadding.y;
    return std::max(120.0f, bottom - ImGui::GetCursorPosY() - below);
}

void drawReplaysScreen(Game& game, const MenuNav& nav) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = std::min(display.x - 100.0f, 860.0f);
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(W + 120.0f, display.y),
                                                  IM_COL32(8, 6, 14, 215));

    ImGui::SetNextWindowPos(ImVec2(60.0f, 0.06f * display.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(W, 0.9f * display.y), ImGuiCond_Always);
    // ImGui's own keyboard and gamepad navigation is turned off, because `menuIndex` is the cursor
    // here and a second one would compete with it.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
    ImGui::Begin("##replays", nullptr, flags);

    const bool titlePushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("POWTÓRKI"));
    // Popped only if the push took place; an unmatched pop would break ImGui's font stack.
    if (titlePushed) ImGui::PopFont();

    if (game.menus.replayServerView && game.menus.devUnlocked) {
        drawServerReplays(game, nav, W);
        ImGui::End();
        return;
    }
    // Reached with the flag set only while the developer view is locked. Clearing it keeps that
    // view from opening by itself if it is unlocked later.
    game.menus.replayServerView = false;

    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Ostatnie wyprawy z tego komputera. Powtórkę da się obejrzeć tylko w tej samej "
                                  "wersji gry."));
    if (!game.replays.replayListError.empty())
        ImGui::TextColored(menuErrorColour, "%s", game.replays.replayListError.c_str());
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    const int n = static_cast<int>(game.replays.replayList.size());
    // The count must match the indices used below. Five replays give 7 entries when unlocked: rows
    // 0 to 4, "Wstecz" at 5 and the server view at 6.
    game.menuCursor(nav, n + (game.menus.devUnlocked ? 2 : 1));

    // Under the list: a 6 px gap and the row of buttons.
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("##replay_list", ImVec2(W - 20.0f, replayListHeight(2.0f * spacing + 6.0f + kMenuButtonHeight)),
                      ImGuiChildFlags_None, ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
    // A stored scroll position is applied once, and -1 then marks it as used; otherwise it would
    // undo the player's scrolling in every frame. It has to come after BeginChild, since
    // SetScrollY acts on the current window.
    if (game.menus.replayListScroll >= 0.0f) ImGui::SetScrollY(game.menus.replayListScroll);
    game.menus.replayListScroll = -1.0f;
    if (n == 0)
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Brak powtórek. Zagraj wyprawę, a pojawi się tutaj."));
    int opened = -1;
    for (int i = 0; i < n; ++i) {
        const RunSetup& setup = game.replays.replayList[i].setup;
        const bool playable = game.replays.replayList[i].playable;
        const bool selected = game.menus.menuIndex == i;
        // The part after "##" is not shown but makes the ImGui ID unique, as two replays may have
        // the same row text.
        const std::string label = localReplayRowText(setup) + "##r" + std::to_string(i);

        ImGui::PushStyleColor(ImGuiCol_Text, replayRowColour(selected, playable));
        const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick);
        ImGui::PopStyleColor();
        // Scrolls just on a cursor key, so the mouse wheel can move the list away from the
        // selected row.
        if (selected && (nav.up || nav.down)) ImGui::SetScrollHereY(0.5f);
        if (!playable && ImGui::IsItemHovered()) ImGui::SetTooltip(engine::tr("Wersja %s"), setup.version.c_str());

        if (clicked) game.menus.menuIndex = i;
        const bool doubleClicked = clicked && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
        // One click opens a playable row. A row of another version needs a double click or the
        // confirm key, so a single click merely selects it. The first match in a frame wins.
        if (opened < 0 && (doubleClicked || (clicked && playable) || (selected && nav.confirm))) opened = i;
    }
    ImGui::EndChild();

    if (opened >= 0) {
        game.replays.replayListError.clear();
        // A copy: the playback may rebuild the list.
        const std::string path = game.replays.replayList[opened].path;
        // Once the playback has started, the window is closed at once and the buttons are skipped.
        // On failure the screen stays and the rest is drawn as usual.
        if (game.openReplay(path)) {
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            ImGui::End();
            return;
        }
        game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    }

    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    // The button stands first in the condition so that it is drawn even in the frame in which the
    // back key is pressed.
    if (game.menuButton("Wstecz", n, nav, 300.0f, true) || nav.back) {
        game.replays.replayListError.clear();
        // Through setScreen, like every way back to the title: the run save is read again, the
        // menu music comes back and the screens' flags are cleared. The cursor still returns to
        // the title's "Powtórki", not to the saved run.
        game.setScreen(Screen::Title);
        game.menus.menuIndex = 7;
        game.menus.focusRunSave = false;
    } else if (game.menus.devUnlocked) {
        ImGui::SameLine();
        if (game.menuButton("Powtórki graczy (deweloper)", n + 1, nav, 340.0f, true)) {
            game.replays.replayListError.clear();
            game.menus.replayServerView = true;
            // The server view numbers its own rows from 0, so a cursor kept from this list would
            // point at an unrelated entry.
            game.menus.menuIndex = 0;
            game.online.allowReconnect();
            game.online.requestReplayList();
        }
    }
    ImGui::End();
}

}  // namespace game
