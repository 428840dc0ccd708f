// The run-over screen's rules and the helpers it shares with the pause screen.
#include <algorithm>
#include <cmath>

#include "game/ui/menus/game_over.h"

namespace game {

void dimScreen(int alpha) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The background list paints beneath every window, so the menus stay bright over the dimmed
    // scene. The clamp matters because the packed colour keeps only eight bits of alpha: 300 would
    // come out as 44 instead of 255.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display,
                                                  IM_COL32(5, 4, 10, std::clamp(alpha, 0, 255)));
}

void centredText(const ImVec4& colour, const char* text) {
    const float width = ImGui::CalcTextSize(text).x;
    // The width is measured as one unwrapped line. Text wider than the room left is printed from
    // the current cursor, left-aligned and wrapped at the window's content edge.
    if (width > ImGui::GetContentRegionAvail().x) {
        // Too long for one line (a longer translation): wrapped rather than cut off.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(colour, "%s", text);
        ImGui::PopTextWrapPos();
        return;
    }
    ImGui::SetCursorPosX(std::max((ImGui::GetWindowWidth() - width) / 2.0f, 0.0f));
    ImGui::TextColored(colour, "%s", text);
}

GameOverButton gameOverFirstButton(bool network, bool townRun, bool host) {
    GameOverButton b;
    // The combined case has to be tested first, since a networked town run also matches each
    // single test below.
    if (network && townRun) {
        b.label = "Wróć do miasta";
        b.countdown = host ? "Drużyna wróci do miasta za %d s" : "Host zabierze drużynę do miasta za %d s";
        // A guest gets the same label but a disabled button.
        b.enabled = host;
        b.action = GameOverAction::PartyTown;
    } else if (townRun) {
        b.label = "Wróć do miasta";
        b.action = GameOverAction::ToTown;
    } else if (network) {
        b.label = "Wróć do pokoju";
        b.action = GameOverAction::ToLobby;
    } else {
        b.label = "Zagraj ponownie";
        b.action = GameOverAction::PlayAgain;
    }
    return b;
}

// Rounded up, so 3.2 s after the end shows 7 and 0 appears only after ten full seconds.
int gameOverCountdown(float secondsSinceEnd) { return std::max(int(std::ceil(10.0f - secondsSinceEnd)), 0); }

// The bound is inclusive: at exactly 1.0 s the keys are still ignored.
bool gameOverInputDelayed(float secondsSinceEnd) { return secondsSinceEnd <= 1.0f; }

}  // namespace game
