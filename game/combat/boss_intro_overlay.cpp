// The boss intro's picture on the interface: letterbox bars, the boss's name and title sliding in
// from the sides, and the skip hint while a skip is possible.
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/combat/boss_intro.h"
#include "game/combat/enemy.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"

namespace game {

// Draws the intro afresh each frame from one clock, the tracked intro's time, and keeps no state
// of its own. The bars, the name with its title, and the skip hint each have their own time
// window, so one can show without the others. It draws into ImGui's background list, which lies
// behind the interface's windows.
void Game::drawBossIntroOverlay() {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float w = display.x;
    const float h = display.y;
    const float t = sim.boss.bossIntro.time;

    // An ease-in from 0 times an ease-out from 4.9: fully open, each bar takes 11 % of the height,
    // 118.8 pixels of 1080.
    const float bar = bossIntroEase(t / 0.6f) * (1.0f - bossIntroEase((t - 4.9f) / 0.7f)) * 0.11f * h;
    if (bar > 0.0f) {
        list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(w, bar), IM_COL32(0, 0, 0, 255));
        list->AddRectFilled(ImVec2(0.0f, h - bar), ImVec2(w, h), IM_COL32(0, 0, 0, 255));
    }

    ImFont* defaultFont = ImGui::GetFont();
    // The current size already holds the interface's global font scale.
    const float fontSize = ImGui::GetFontSize();
    // One factor drives the opacity, the slide and the line's length, so they move together.
    const float m = bossIntroEase((t - 1.8f) / 0.6f) * (1.0f - bossIntroEase((t - 4.5f) / 0.7f));
    const EnemyState* boss = findBossEnemy(*this);
    if (m > 0.0f && boss != nullptr) {
        const BossIntroTitle words = bossIntroTitle(boss->kind, sim.world.finalStage);
        const char* name = engine::tr(words.name);
        const char* title = engine::tr(words.title);
        ImFont* font = gpu.fontTitle != nullptr ? gpu.fontTitle : defaultFont;
        const float u = 3.0f * fontSize;
        const float titleSize = 0.42f * u;
        // The name comes from the right and the title from the left. At m = 0.25 each is 30 pixels
        // off centre, at 1 both are centred.
        const float slide = 40.0f * (1.0f - m);
        const float y = 0.7f * h;
        const auto alpha = static_cast<ImU32>(std::trunc(255.0f * m));
        const ImVec2 nameExtent = font->CalcTextSizeA(u, FLT_MAX, 0.0f, name);
        const ImVec2 titleExtent = font->CalcTextSizeA(titleSize, FLT_MAX, 0.0f, title);

        const float nameX = (w - nameExtent.x) * 0.5f + slide;
        list->AddText(font, u, ImVec2(nameX + 3.0f, y + 3.0f), IM_COL32(0, 0, 0, alpha), name);
        list->AddText(font, u, ImVec2(nameX, y), IM_COL32(240, 199, 94, alpha), name);

        // At m = 1 the line is 1.2 times as wide as the wider text.
        const float half = 0.6f * m * std::fmax(nameExtent.x, titleExtent.x);
        const float lineY = y + nameExtent.y + 4.0f;
        list->AddLine(ImVec2(w * 0.5f - half, lineY), ImVec2(w * 0.5f + half, lineY), IM_COL32(200, 60, 50, alpha),
                      2.0f);

        // The title is outlined: its red alone is lost on the stage behind it.
        drawOutlinedText(list, font, titleSize, {(w - titleExtent.x) * 0.5f - slide, y + nameExtent.y + 10.0f},
                         IM_COL32(235, 105, 88, alpha), title);
    }

    if (t > kBossIntroSkipFrom && t < kBossIntroSkipTo) {
        const char* hint = engine::tr("Spacja / E: pomiń");
        const ImVec2 extent = defaultFont->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, hint);
        list->AddText(defaultFont, fontSize, ImVec2(w - extent.x - 24.0f, h - extent.y - 14.0f),
                      IM_COL32(200, 200, 200, 170), hint);
    }
}

}  // namespace game
