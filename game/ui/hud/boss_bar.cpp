// The tracked boss's health bar below the top bar: name, rage label, damage trail and ticks.
#include "game/ui/hud/boss_bar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace game {

// Turns the tracked boss's health into a fraction, moves a slower trail value after it and paints
// both as layers of one bar, later calls covering earlier ones. The trail and the id of the boss
// it belongs to stay in frameState between frames, and the trail is advanced before the band is
// drawn from it. The clamp keeps negative or excess health inside the bar.
float bossHealthFraction(float hp, float maxHp) { return std::clamp(hp / std::max(maxHp, 1.0f), 0.0f, 1.0f); }

// With a trail of 1.0, a fraction of 0.5 and dt 0.1, the step is 0.25 of the gap and the trail
// falls to 0.875. From dt 0.4 on, it lands on the fraction in one frame.
void advanceBossTrail(float& trail, std::int32_t& followedId, std::int32_t bossId, float fraction, float dt) {
    if (bossId != followedId) {
        trail = fraction;
        followedId = bossId;
    }
    if (fraction >= trail)
        trail = fraction;
    else
        trail -= (trail - fraction) * std::min(2.5f * dt, 1.0f);
}

void Game::drawFuryAndHealth(float topY) {
    const EnemyState* boss = trackedBoss();
    if (boss == nullptr) {
        // Forgetting the id makes the next boss with a nonzero id start with the trail at its own
        // health, not at the last value left here.
        frameState.bossBarId = 0;
        return;
    }
    const float fr = bossHealthFraction(boss->hp, sim.boss.bossMaxHp);
    advanceBossTrail(frameState.bossBarTrail, frameState.bossBarId, boss->id, fr, ImGui::GetIO().DeltaTime);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = display.x;
    const float T = topY;
    const float g = std::clamp(0.022f * display.y, 14.0f, 26.0f);
    // At a display width of 1920 half would be 960, so the cap gives 760 and the bar runs from 580
    // to 1340.
    const float w = std::min(W / 2.0f, 760.0f);
    const float l = W / 2.0f - w / 2.0f;
    const float r = l + w;
    ImDrawList* list = ImGui::GetBackgroundDrawList();

    ImFont* heading = gpu.fontHeading != nullptr ? gpu.fontHeading : ImGui::GetFont();
    const float n = 1.15f * g;
    const char* name = engine::tr(enemyKindInfo(boss->kind).name);
    const ImVec2 nameExtent = heading->CalcTextSizeA(n, FLT_MAX, 0.0f, name);
    const bool icons = gpu.uiAtlases.icons.id != 0;
    const float o = 1.1f * n;
    const float lead = icons ? o + 6.0f : 0.0f;
    // Icon, gap and name are centred as one block; without the icon atlas the name alone is
    // centred.
    const float start = W / 2.0f - (lead + nameExtent.x) / 2.0f;
    if (icons) gpu.uiAtlases.drawIcon(list, 31, ImVec2(start, T + (nameExtent.y - o) / 2.0f), o, 0xFFFFFFFFu);
    list->AddText(heading, n, ImVec2(start + lead + 1.5f, T + 1.5f), 0xDC000000u, name);
    list->AddText(heading, n, ImVec2(start + lead, T), 0xFF5EC7F0u, name);

    if (sim.boss.bossRaged) {
        const char* fury = engine::tr("FURIA");
        const float size = 0.7f * n;
        const ImVec2 extent = heading->CalcTextSizeA(size, FLT_MAX, 0.0f, fury);
        // The sine term gives 0.2 to 1.0, so the label pulses between alpha 51 and 255 and does
        // not vanish.
        const int alpha = static_cast<int>((std::sin(8.0f * frameState.renderTime) * 0.4f + 0.6f) * 255.0f);
        list->AddText(heading, size, ImVec2(r - extent.x, T + nameExtent.y - extent.y),
                      IM_COL32(255, 90, 70, std::clamp(alpha, 0, 255)), fury);
    }

    const float yb = T + nameExtent.y + 4.0f;
    frameState.hudRects.fury = {l - 3.0f, T, r + 3.0f, yb + g + 3.0f};
    list->AddRectFilled(ImVec2(l - 3.0f, yb - 3.0f), ImVec2(r + 3.0f, yb + g + 3.0f), 0xE60E080Cu, 4.0f);
    if (fr < frameState.bossBarTrail)
        list->AddRectFilled(ImVec2(l + w * fr, yb), ImVec2(l + w * frameState.bossBarTrail, yb + g), 0xC8AAE1FFu);
    if (fr > 0.0f) {
        // Colours are packed as alpha, blue, green, red in ImGui's default layout, so 0xFF6E3CD7
        // has a red of 0xD7. The corners go clockwise from the upper left, which makes the fill
        // darken downwards.
        list->AddRectFilledMultiColor(ImVec2(l, yb), ImVec2(l + w * fr, yb + g), 0xFF6E3CD7u, 0xFF6E3CD7u, 0xFF3C1E96u,
                                      0xFF3C1E96u);
        list->AddRectFilled(ImVec2(l, yb), ImVec2(l + w * fr, yb + 0.3f * g), 0x28FFFFFFu);
    }
    for (int i = 1; i <= 9; ++i) {
        const float x = l + static_cast<float>(i) * w / 10.0f;
        const bool middle = i == 5;
        list->AddLine(ImVec2(x, yb + 1.0f), ImVec2(x, yb + g - 1.0f), middle ? 0x96000000u : 0x50000000u,
                      middle ? 2.0f : 1.0f);
    }
    list->AddRect(ImVec2(l - 3.0f, yb - 3.0f), ImVec2(r + 3.0f, yb + g + 3.0f), 0xFF5AA0C8u, 4.0f, 0, 2.0f);

    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%.0f / %.0f", std::max(boss->hp, 0.0f), sim.boss.bossMaxHp);
    ImFont* font = gpu.fontNumbers != nullptr ? gpu.fontNumbers : ImGui::GetFont();
    const float size = 0.85f * g;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, numbers);
    const ImVec2 at(W / 2.0f - extent.x / 2.0f, yb + (g - extent.y) / 2.0f);
    list->AddText(font, size, ImVec2(at.x + 1.0f, at.y + 1.0f), 0xE6000000u, numbers);
    list->AddText(font, size, at, 0xFFE6F0FFu, numbers);
}

}  // namespace game
