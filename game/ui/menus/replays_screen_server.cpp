// The replays screen's server view: the replays other players uploaded to the game server,
// downloaded into "graczy/" and played.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/replay_files.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/replays_screen.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// Draws the list of replays on the game server and plays the one chosen. A choice is first looked
// up in the download folder; if it can't be opened from there, it is requested from the server. A
// later frame picks up the finished download at the top of the drawing function, stores it and
// starts it. The list and the download live in `game.online`, while error texts go to the same
// field as in the local view.
std::string serverReplayRowText(const OnlineReplayEntry& entry) {
    // Reduced to less than one day, which keeps the conversion to int in range and the text short:
    // 86465 seconds become 65 and print as 01:05.
    const int seconds = static_cast<int>(entry.durationSeconds % 86400u);
    const std::string result = runResultText(entry.result);
    char text[768];
    std::snprintf(text, sizeof text, engine::tr("%s   %s   %s   etap %d, %02d:%02d, %s   (%s)"),
                  replayDateText(entry.recordedAt).c_str(),
                  entry.nick.empty() ? engine::tr("bez profilu") : entry.nick.c_str(),
                  entry.heroClass.empty() ? "?" : engine::tr(entry.heroClass.c_str()), static_cast<int>(entry.stage),
                  seconds / 60, seconds % 60, result.c_str(), entry.version.empty() ? "?" : entry.version.c_str());
    return text;
}

// The versions are compared as exact strings. In this view the answer sets just the row colour; a
// row of another version can still be chosen.
bool serverReplayPlayable(const OnlineReplayEntry& entry) {
    return entry.version.empty() || entry.version == gameVersion();
}

// Runs inside the window opened by drawReplaysScreen and returns with it still open on every path,
// because the caller calls ImGui::End. `width` is that window's width.
void drawServerReplays(Game& game, const MenuNav& nav, float width) {
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Powtórki innych graczy z serwera gry. Obejrzysz te z Twojej wersji gry."));

    std::string doneName;
    std::vector<std::uint8_t> doneBytes;
    if (game.online.takeReplayDownload(doneName, doneBytes)) {
        std::string path;
        // A download that ends without bytes is taken to mean that the server no longer has the
        // replay.
        if (doneBytes.empty()) {
            game.replays.replayListError = engine::tr("Tej powtórki nie ma już na serwerze.");
        } else if (!isSafeDownloadName(doneName) || !game.storeDownloadedReplay(doneName, doneBytes, path)) {
            game.replays.replayListError = engine::tr("Nie udało się zapisać powtórki.");
        } else if (game.openReplay(path)) {
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            // The playback has started, so the rest of this view is not drawn over it.
            return;
        }
    }

    if (game.online.state != online_state::LoggedIn) {
        game.online.allowReconnect();
        const char* text = game.online.state == online_state::NoProfile   ? "Najpierw załóż profil (Znajomi)."
                           : game.online.state == online_state::RetryWait ? "Brak połączenia z serwerem gry."
                                                                          : "Łączenie z serwerem gry...";
        ImGui::TextColored(menuHintColour, "%s", engine::tr(text));
    } else if (game.online.replayListState == replay_list_state::None) {
        // The first request waits for the login, since this branch is reached only in the LoggedIn
        // state.
        game.online.requestReplayList();
    } else if (game.online.replayListState == replay_list_state::Loading) {
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Pobieranie listy..."));
    } else if (game.online.replayListState == replay_list_state::NoAccess) {
        ImGui::TextColored(menuErrorColour, "%s",
                           engine::tr("Ten profil nie ma dostępu do powtórek innych graczy (lista deweloperów na "
                                      "serwerze)."));
    }
    // A name in `pendingReplay` means that a download is under way. Until it is empty again, no
    // other row can be chosen.
    const bool downloading = !game.online.pendingReplay.empty();
    if (downloading)
        ImGui::TextColored(menuTitleColour, engine::tr("Pobieranie powtórki... %d%%"),
                           game.online.replayDownloadPercent());
    if (!game.replays.replayListError.empty())
        ImGui::TextColored(menuErrorColour, "%s", game.replays.replayListError.c_str());

    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    const bool loaded = game.online.replayListState == replay_list_state::Loaded;
    // Entries count only in the Loaded state, so rows of an earlier list are neither drawn nor
    // reachable while a new one loads. With no entries, "Wstecz" is item 0 and "Odśwież" is item
    // 1.
    const int entries = loaded ? static_cast<int>(game.online.replays.size()) : 0;
    game.menuCursor(nav, entries + 2);

    // Under the list: the row of buttons.
    const float below = ImGui::GetStyle().ItemSpacing.y + kMenuButtonHeight;
    ImGui::BeginChild("##replay_online", ImVec2(width - 20.0f, replayListHeight(below)), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
    if (loaded && entries == 0)
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Na serwerze nie ma jeszcze powtórek."));
    int chosen = -1;
    for (int i = 0; i < entries; ++i) {
        const OnlineReplayEntry& entry = game.online.replays[i];
        const bool selected = game.menus.menuIndex == i;
        const std::string label = serverReplayRowText(entry) + "##o" + std::to_string(i);
        ImGui::PushStyleColor(ImGuiCol_Text, replayRowColour(selected, serverReplayPlayable(entry)));
        const bool clicked = ImGui::Selectable(label.c_str(), selected);
        ImGui::PopStyleColor();
        if (selected && (nav.up || nav.down)) ImGui::SetScrollHereY(0.5f);
        if (chosen < 0 && !downloading && (clicked || (selected && nav.confirm))) chosen = i;
    }
    ImGui::EndChild();

    // A name that could leave the download folder is neither opened nor asked for.
    if (chosen >= 0 && isSafeDownloadName(game.online.replays[chosen].name)) {
        // A copy, so that the name stays valid even if a call below changes the list it came from.
        const std::string name = game.online.replays[chosen].name;
        game.replays.replayListError.clear();
        const std::string path = replayFolderPath() + "graczy/" + name + ".qvr";
        std::error_code ignored;
        // With an error code, a failed check counts as "not there" instead of throwing, and the
        // replay is then downloaded. A file already in the folder is played without asking the
        // server.
        if (std::filesystem::exists(path, ignored) && game.openReplay(path)) {
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            return;
        }
        // Cleared a second time, because a failed attempt to open the local file may have left an
        // error, and the new download may still succeed.
        game.replays.replayListError.clear();
        game.online.requestReplay(name);
        game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    }

    if (game.menuButton("Wstecz", entries, nav, 300.0f, true) || nav.back) {
        game.replays.replayListError.clear();
        // The next frame draws the local list again, with the cursor on its first entry.
        game.menus.replayServerView = false;
        game.menus.menuIndex = 0;
    } else {
        ImGui::SameLine();
        if (game.menuButton("Odśwież", entries + 1, nav, 300.0f, true)) game.online.requestReplayList();
    }
}

}  // namespace game
