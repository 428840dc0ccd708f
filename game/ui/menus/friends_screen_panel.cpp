// The friends screen's profile panel at the right: the friend under the cursor, or the player's
// own profile with a word on how invitations work.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/text/translate.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/server/nick_text.h"
#include "game/ui/menus/friends_screen.h"
#include "game/ui/menus/friends_screen_parts.h"

namespace game {
namespace {

// Draws the panel at the right edge from data it only reads, taking no input.
// drawFriendProfilePanel shows the player's own progress when it gets no friend, and the given
// entry otherwise. Both cases go through the same helpers: line puts one string into a translated
// format and draws the result as plain text, runsAndRecord adds the record, and heroName looks up
// the class.
void line(const ImVec4& colour, const char* polishFormat, const std::string& value) {
    char text[192];
    std::snprintf(text, sizeof text, engine::tr(polishFormat), value.c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

void runsAndRecord(std::uint32_t runs, std::uint32_t bestSeconds, int bestStage, std::uint32_t bestKills) {
    ImGui::Text(engine::tr("Wyprawy: %u"), runs);
    // Without a finished count of runs above zero there is no record line, so no row of zeros
    // appears.
    if (runs > 0) ImGui::TextUnformatted(friendRecordLine(bestSeconds, bestStage, bestKills).c_str());
}

const char* heroName(int heroClass) {
    // Clamped before the lookup: -1 gives class 0, and a number past the end gives the last class.
    return engine::tr(heroClassInfo(static_cast<std::uint8_t>(std::clamp(heroClass, 0, kHeroClassCount - 1))).name);
}

}  // namespace

void drawFriendProfilePanel(Game& game, const FriendEntry* selected) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot (1, 0.5) makes this the middle of the panel's right edge. On a display 1920 wide
    // that edge lies at 1880 and the left one at 1500.
    ImGui::SetNextWindowPos(ImVec2(display.x - 40.0f, display.y * 0.5f), ImGuiCond_Always, ImVec2(1.0f, 0.5f));
    // A height of zero lets the panel grow with its text, while the width stays at 380.
    ImGui::SetNextWindowSize(ImVec2(380.0f, 0.0f), ImGuiCond_Always);
    // Begin already draws the background, so the colour has to be pushed before it.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.07f, 0.05f, 0.1f, 0.85f));
    ImGui::Begin("##friendprofile", nullptr,
                 kFramedPanelFlags | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (selected == nullptr) {
        const Progress& progress = game.progress;
        line(kFriendsGold, "TWÓJ PROFIL: %s", cleanNick(game.online.profile.nick));
        line(kFriendsGrey, "Kod znajomego: %s", formatFriendCode(cleanNick(game.online.profile.code)));
        // Negative values become 0 before the change to unsigned, where -1 would turn into
        // 4294967295. The same goes for the time and the kills below; the time also loses its
        // fraction, so 754.9 becomes 754.
        const std::uint32_t runs = static_cast<std::uint32_t>(std::max(progress.runs, 0));
        runsAndRecord(runs, static_cast<std::uint32_t>(std::max(progress.bestTime, 0.0f)), progress.bestStage,
                      static_cast<std::uint32_t>(std::max(progress.bestKills, 0)));
        line(menuTextColour, "Postać: %s", heroName(game.menus.menuHeroClass[0]));
        ImGui::PushStyleColor(ImGuiCol_Text, kFriendsGrey);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360.0f);
        ImGui::TextUnformatted(engine::tr("Kliknij znajomego, który jest w grze, żeby go zaprosić. Gdy przyjmie "
                                          "zaproszenie, oboje traficie do pokoju i host rozpocznie wyprawę."));
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    } else {
        char status[96];
        selected->statusText(status, sizeof status);
        line(kFriendsGold, "PROFIL: %s", cleanNick(selected->nick));
        line(kFriendsGrey, "Kod znajomego: %s", formatFriendCode(cleanNick(selected->code)));
        line(menuTextColour, "Status: %s", status);
        runsAndRecord(selected->runs, selected->bestTimeSeconds, selected->bestStage, selected->bestKills);
        // Values above 3 count as 3 here, before heroName clamps to the class table.
        line(menuTextColour, "Postać: %s", heroName(std::min<int>(selected->hero, 3)));
    }
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace game
