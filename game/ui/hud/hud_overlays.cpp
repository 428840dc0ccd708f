// The HUD's centre notice, the local hero's level-up choice and the network game's warnings.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/step_commands.h"
#include "game/draw/side_panel.h"
#include "game/draw/world_label.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/hud_layout.h"
#include "game/ui/hud/hud_parts.h"

namespace game {

namespace {

// A small window of one coloured line, anchored at a point of the screen.
void warningWindow(const char* id, const ImVec2& at, const ImVec2& pivot, const ImVec4& colour, const char* text) {
    ImGui::SetNextWindowPos(at, ImGuiCond_Always, pivot);
    ImGui::Begin(id, nullptr, kHudWindowFlags | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextColored(colour, "%s", text);
    ImGui::End();
}

}  // namespace

void drawHudBanner(Game& game) {
    if (game.frameState.noticeTimer <= 0.0f || game.sim.simMode != SimMode::Running ||
        game.sim.boss.bossIntro.active != 0)
        return;
    // The altar's panel fills the middle of the screen; what a notice says meanwhile is about its
    // purchases, which the panel shows, and the notice's time goes on under it.
    if (game.menus.altarPanelOpen) return;
    // So does the full map, which covers the world the notice speaks of.
    if (game.menus.mapOpen) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A long notice wraps rather than run under the hero's panel, a panel open beside it or into
    // the minimap and the invitation; with a panel open at the left it stands in the room right
    // of it.
    const HudRects& hud = game.frameState.hudRects;
    float left = 10.0f;
    float right = display.x - 10.0f;
    if (!hud.localPanel.empty()) left = std::max(left, hud.localPanel.x1 + 12.0f);
    // The training islet's meter stands at the left like a town service's panel.
    const UiRect side = shownSidePanel().joined(hud.trainingPanel);
    if (!side.empty()) left = std::max(left, side.x1 + 12.0f);
    for (const UiRect& r : {hud.minimap, hud.invitation})
        if (!r.empty()) right = std::min(right, r.x0 - 12.0f);
    const float middle = display.x / 2.0f;
    float half = std::min(middle - left, right - middle);
    float centre = middle;
    if (!side.empty()) {
        half = (right - left) / 2.0f;
        centre = (left + right) / 2.0f;
    }
    const float wrapWidth = std::max(2.0f * (half - ImGui::GetStyle().WindowPadding.x), 120.0f);

    ImGui::SetNextWindowPos(ImVec2(centre, display.y / 4.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::Begin("##banner", nullptr,
                 kHudWindowFlags | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBackground);
    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading, 1.1f);
    // The notice fades out during its last second.
    const float a = std::min(game.frameState.noticeTimer, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Outlined: the notice stands over the sky and the town's bright stone.
    drawTextOutline(ImGui::GetWindowDrawList(), ImGui::GetFont(), ImGui::GetFontSize(), {at.x, at.y}, a,
                    game.frameState.noticeText.c_str(), wrapWidth);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrapWidth);
    ImGui::TextColored(ImVec4(0.941f, 0.78f, 0.369f, a), "%s", game.frameState.noticeText.c_str());
    ImGui::PopTextWrapPos();
    if (headingPushed) ImGui::PopFont();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    game.frameState.hudRects.banner = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    ImGui::End();
}

void hudLevelUpChoice(Game& game) {
    const int j = game.netSession.netMode != NetMode::None ? game.netSession.localSlot : 0;
    if (j < 0 || j >= kHeroSlots || !game.sim.heroes[j].joined) return;
    LevelUpOffers& cards = game.sim.levelUp.levelUpOffers[j];
    if (!cards.open) {
        drawLevelUpWait(game, j);
        return;
    }
    const int count = std::clamp(cards.count, 0, static_cast<int>(std::size(cards.offers)));
    const engine::Input& input = game.commandLatch.input;
    bool moved = false;
    game.sim.levelUp.levelUpCursor[j] = moveLevelUpCursor(game.sim.levelUp.levelUpCursor[j], count,
                                                          input.up || input.left, input.down || input.right, moved);
    if (moved) game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    int keyChoice = input.confirm ? game.sim.levelUp.levelUpCursor[j] : -1;
    // A windowed autotest picks once the choice has been open a moment.
    if (game.testSwitches.autotest && count > 0 && game.testHooks.levelUpPick) {
        const int pick = game.testHooks.levelUpPick(j, count);
        if (pick >= 0) keyChoice = pick;
    }

    int choice = game.drawLevelUpCards(j);
    if (choice < 0) choice = keyChoice;
    // A cursor left over from a longer offer must not pick past the cards.
    if (choice < 0 || choice >= count) return;

    // The press that picked is the cards': the chat does not open on it once the run goes on,
    // and a pad's button that also jumps does not make the hero jump.
    game.commandLatch.takePresses();
    handOverCardPick(game, j, choice);
    if (game.netSession.netMode == NetMode::None && game.testSwitches.autotest && !game.anyHeroChoosingLevelUp() &&
        game.testHooks.levelUpClosed)
        game.testHooks.levelUpClosed();
}

void drawNetworkWarnings(Game& game) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (game.netSession.desyncDetected) {
        warningWindow("##desync", ImVec2(display.x / 2.0f, display.y - 20.0f), ImVec2(0.5f, 1.0f),
                      ImVec4(1.0f, 0.4f, 0.35f, 1.0f),
                      engine::tr("Gra rozjechała się między komputerami. Wyjdź do pokoju i zacznij od nowa."));
    }
    if (game.sim.simMode == SimMode::RunOver) return;
    if (game.netSession.netStallTime > 0.35f) {
        warningWindow("##stall", ImVec2(display.x / 2.0f, display.y * 0.4f), ImVec2(0.5f, 0.5f),
                      ImVec4(1.0f, 0.8f, 0.5f, 1.0f), engine::tr("Czekam na drugiego gracza…"));
    }
    const SlowPcWarning slow =
        slowPcWarning(game.netSession.lockstepStep, game.netSession.ownFps, game.netSession.peerFps, game.netSession.playerMask, game.netSession.localSlot);
    if (slow.kind != 0) {
        char text[200];
        const char* name = slow.slot >= 0 && slow.slot < kHeroSlots ? game.netSession.netSlots[slow.slot].name.c_str() : "";
        formatSlowPcWarning(slow, name, text, sizeof text);
        warningWindow("##slowpc", ImVec2(display.x / 2.0f, display.y - 56.0f), ImVec2(0.5f, 1.0f),
                      ImVec4(1.0f, 0.75f, 0.4f, 1.0f), text);
    }
}

}  // namespace game
