// The bar over a replay being played: who played it, the run clock, how far it has got, its
// state, and the keys that pause, change the speed and leave.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/hud/hud_helpers.h"

namespace game {

void drawReplayBar(Game& game) {
    const MenuNav keys = menuNavFromInput(game.commandLatch.input);
    if (keys.confirm) game.replays.replayPlayer.paused = !game.replays.replayPlayer.paused;
    if (keys.back) game.replays.replayPlayer.exitRequested = true;
    if (keys.right) game.replays.replayPlayer.speed = std::min(8, game.replays.replayPlayer.speed * 2);
    if (keys.left) game.replays.replayPlayer.speed = std::max(1, game.replays.replayPlayer.speed / 2);
    // The bar's keys are its own: Enter that pauses the replay does not open the chat too.
    if (keys.confirm || keys.back || keys.right || keys.left) game.commandLatch.takePresses();

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // At the top centre, but below the HUD's top bar, the boss bar and a notice, which stand there too.
    const float top = std::max({12.0f, game.frameState.hudRects.topBar.y1 + 8.0f,
                                game.frameState.hudRects.fury.y1 + 8.0f, game.frameState.hudRects.banner.y1 + 8.0f});
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, top), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.55f);
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
    ImGui::Begin("##replay_bar", nullptr, flags);

    const RunSetup& setup = game.replays.replayPlayer.setup;
    const bool hasNick = !setup.nick.empty();
    const int seconds = std::max(0, static_cast<int>(game.sim.runTime));
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", seconds / 60, seconds % 60);
    // Whole percent, from integers so that no rounding takes a percent off.
    const int percent = setup.steps == 0
                            ? 0
                            : static_cast<int>(std::min<std::uint64_t>(
                                  100, std::uint64_t{game.replays.replayPlayer.stepCounter} * 100 / setup.steps));
    ImGui::TextColored(menuTitleColour, engine::tr("POWTÓRKA%s%s   %s   %d%%"), hasNick ? ": " : "",
                       hasNick ? setup.nick.c_str() : "", clock, percent);

    if (game.replays.replayPlayer.desynchronised)
        ImGui::TextColored(menuErrorColour, "%s",
                           engine::tr("Powtórka rozjechała się z nagraniem. Dalej nie da się jej wiernie pokazać."));
    else if (game.replays.replayPlayer.ended)
        ImGui::TextColored(menuTextColour, "%s", engine::tr("Koniec powtórki"));

    ImGui::TextColored(menuHintColour, engine::tr("Spacja: %s   Strzałki: prędkość %dx   Esc: wyjście"),
                       game.replays.replayPlayer.paused ? engine::tr("wznów") : engine::tr("pauza"),
                       game.replays.replayPlayer.speed);
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    game.frameState.hudRects.replayBar = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    ImGui::End();
}

}  // namespace game
