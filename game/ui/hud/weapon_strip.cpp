// The weapon strip along the bottom edge: the local hero's class ability, weapons and combat
// items with their cool-down sweeps and firing flashes.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/ui/hud/weapon_strip.h"

namespace game {
namespace {

// Swaps the top byte and keeps the other three: 0xFF64BDE6 with alpha 40 becomes 0x2864BDE6. The
// clamp stops a larger value from losing its high bits in the shift.
ImU32 withAlpha(std::uint32_t colour, int alpha) {
    return (colour & 0x00FFFFFFu) | (static_cast<ImU32>(std::clamp(alpha, 0, 255)) << 24);
}

// Shifts both coordinates by the same amount. Callers pass a negative value for the upper left
// corner and a positive one for the lower right, which widens a rectangle evenly on all sides.
ImVec2 grown(ImVec2 p, float by) { return ImVec2(p.x + by, p.y + by); }

}  // namespace

void Game::drawWeaponSlots() {
    // Leaving here also skips the flash updates, so flashes and remembered cool-downs stand still
    // while the map is open and carry on from there afterwards.
    if (gpu.uiAtlases.icons.id == 0 || menus.mapOpen) return;
    const float dt = ImGui::GetIO().DeltaTime;
    // Every slot is updated, not just the local one, so the stored cool-downs stay current for
    // whichever hero the strip shows.
    for (int h = 0; h < kHeroSlots; ++h) {
        HeroState& hero = sim.heroes[h];
        for (int w = 0; w < kWeaponCount; ++w)
            updateWeaponFlash(hero.weapons[w].cooldown, dt, frameState.weaponFlash[h][w], frameState.weaponPeakCooldown[h][w],
                              frameState.weaponLastCooldown[h][w]);
        // Items have no cool-down to watch here: their flash is only faded, from 1 to 0 in 0.4 s.
        for (float& flash : frameState.itemFlash[h]) flash = std::max(flash - 2.5f * dt, 0.0f);
        updateAbilityFlash(hero.abilityCooldown, dt, frameState.abilityReadyFlash[h], frameState.abilityLastCooldown[h]);
    }

    // Without a network session the strip shows slot 0, whatever localSlot holds.
    const int local = netSession.netMode != NetMode::None ? netSession.localSlot : 0;
    if (local < 0 || local >= kHeroSlots || !sim.heroes[local].joined) return;
    const HeroState& hero = sim.heroes[local];
    StripEntry entries[kStripEntryMax];
    int firstItem = 0;
    const int count = buildStripEntries(hero, frameState.weaponFlash[local], frameState.weaponPeakCooldown[local], frameState.itemFlash[local],
                                        frameState.abilityReadyFlash[local], entries, firstItem);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool touch = commandLatch.input.touchSeen;
    const StripLayout l = weaponStripLayout(display.x, display.y, count, firstItem, touch);
    const float G = l.scaledSlot();
    const float e = l.scaledGap();
    const float yt = l.top;
    // The background list is rendered before all ImGui windows, so an open window covers the
    // strip.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const bool hud = gpu.uiAtlases.hud.id != 0;

    const ImVec2 panelMin(l.left - 2.0f * e, yt - 2.0f * e);
    // The natural width is unscaled and has to be multiplied by the scale, while e is scaled
    // already.
    const ImVec2 panelMax(l.left + l.scale * l.natural + 2.0f * e, l.bottom + 1.5f * e);
    frameState.hudRects.weaponStrip = {panelMin.x, panelMin.y, panelMax.x, panelMax.y};
    if (hud)
        gpu.uiAtlases.drawHudPanel(list, panelMin, panelMax, 0.85f);
    else
        list->AddRectFilled(panelMin, panelMax, 0xC8181014u, 6.0f);

    ImFont* font = ImGui::GetFont();
    const float pulse = std::sin(4.0f * frameState.renderTime) * 0.5f + 0.5f;
    for (int j = 0; j < count; ++j) {
        const StripEntry& entry = entries[j];
        const float x = l.entryX(j);
        const ImVec2 min(x, yt);
        const ImVec2 max(x + G, yt + G);
        // buildStripEntries always writes the ability first, so index 0 identifies it.
        const bool ability = j == 0;

        if (ability && entry.fraction <= 0.0f) {
            // A glow for a ready ability: three rectangles from the largest to the smallest, so
            // the overlap is strongest next to the slot. The pulse moves the innermost alpha
            // between 40 and 90 and the outermost between 13 and 30. The slot's own frame is drawn
            // later and covers the middle.
            for (int n = 3; n >= 1; --n) {
                const float L = static_cast<float>(n) * 0.045f * G;
                const int alpha = static_cast<int>((pulse * 50.0f + 40.0f) / static_cast<float>(n));
                list->AddRectFilled(grown(min, -L), grown(max, L), withAlpha(entry.colour, alpha), L + 6.0f);
            }
        }
        if (entry.flash > 0.0f) {
            // The flash spreads as it fades. With G = 60 it starts 3 units beyond the slot at
            // alpha 150 and ends close to 13.8 units at alpha 0.
            const float by = 3.0f + (1.0f - entry.flash) * 0.18f * G;
            list->AddRectFilled(grown(min, -by), grown(max, by),
                                withAlpha(entry.colour, static_cast<int>(entry.flash * 150.0f)), 6.0f);
        }
        if (hud)
            gpu.uiAtlases.drawHudStrip(list, min, max, 1.0f);
        else
            list->AddRectFilled(min, max, 0xE623181Bu, 5.0f);

        // The margin is wider when the atlas frame is drawn, and the icon shrinks by it on both
        // sides to stay centred.
        const float m = (hud ? 0.16f : 0.1f) * G;
        gpu.uiAtlases.drawIcon(list, entry.icon, ImVec2(x + m, yt + m), G - 2.0f * m, 0xFFFFFFFFu);
        list->AddRectFilled(ImVec2(x + 0.28f * G, yt + G - 0.12f * G),
                            ImVec2(x + G - 0.28f * G, yt + G - 0.12f * G + 2.5f), entry.colour, 1.0f);

        // Drawn after the icon in order to darken it. Four quarters make a full turn, starting at
        // the top and running clockwise: a fraction of 0.25 ends at the right. A remainder of 2%
        // or less is left out.
        if (entry.fraction > 0.02f) {
            const ImVec2 centre(x + G / 2.0f, yt + G / 2.0f);
            constexpr float kQuarter = 1.5707963f;
            list->PathLineTo(centre);
            list->PathArcTo(centre, G / 2.0f - m / 2.0f, -kQuarter, entry.fraction * 4.0f * kQuarter - kQuarter, 24);
            list->PathFillConvex(0x8C000000u);
        }

        if (ability) {
            if (entry.fraction > 0.0f) {
                char seconds[16];
                // Rounded up, so the last part of a second reads 1 and not 0.
                std::snprintf(seconds, sizeof seconds, "%.0f", std::ceil(hero.abilityCooldown));
                const float size = 0.42f * G;
                const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, seconds);
                const ImVec2 at(x + (G - extent.x) / 2.0f, yt + (G - extent.y) / 2.0f);
                list->AddText(font, size, ImVec2(at.x + 1.5f, at.y + 1.5f), 0xE6000000u, seconds);
                list->AddText(font, size, at, 0xFFD7EBF5u, seconds);
            } else {
                list->AddRect(ImVec2(x + 1.0f, yt + 1.0f), ImVec2(x + G - 1.0f, yt + G - 1.0f), entry.colour, 5.0f, 0,
                              2.0f);
            }
            // The hint names a mouse button, so it disappears once touch input has been used.
            if (!touch) {
                const char* hint = engine::tr("PPM");
                const float size = 0.26f * G;
                const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, hint);
                list->AddRectFilled(ImVec2(x + 1.0f, yt + 1.0f), ImVec2(x + 6.0f + extent.x, yt + 1.0f + extent.y),
                                    0xC80E080Au, 3.0f);
                list->AddText(font, size, ImVec2(x + 3.0f, yt + 1.0f), 0xFF5EC7F0u, hint);
            }
        }

        // Weapons carry a level or an E here and stacked items a count. The ability and single
        // items leave the text empty and get no plate. The text is placed from its right edge, so
        // longer counts grow to the left.
        if (entry.text[0] != '\0') {
            const float size = 0.3f * G;
            const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, entry.text);
            const ImVec2 at(x + G - extent.x - 2.0f, yt + G - extent.y + 1.0f);
            list->AddRectFilled(ImVec2(at.x - 2.0f, at.y + 2.0f), ImVec2(x + G - 1.0f, yt + G - 1.0f), 0xBE0E080Au,
                                3.0f);
            list->AddText(font, size, at, 0xFFD2E6F0u, entry.text);
        }
    }
}

}  // namespace game
