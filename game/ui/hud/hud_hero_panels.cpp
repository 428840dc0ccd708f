// The HUD's hero panels: level badge, lives, health or the downed line, experience, ability,
// dog, and the tiles of stat upgrades and passive items.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/draw/widgets/ui_atlas_geometry.h"
#include "game/ui/hud/hud_layout.h"
#include "game/ui/hud/hud_parts.h"
#include "game/ui/hud/level_up_cards.h"

namespace game {

namespace {

// Draws one window for each joined hero: the local one at the top left, the others stacked down
// the right edge. drawHeroPanels places and sizes each window, drawHeroPanel fills it from the
// badge down to the tiles, and the measured boxes go into frameState.hudRects for the rest of the
// HUD. Hero state is only read here. The layout relies on ImGui's running cursor, so the order of
// the calls within a panel is also the order on the screen.
constexpr float kPanelIndent = 57.88f;
// Other literals depend on this side: drawTiles counts columns by a pitch of 50 (46 plus the gap
// of 4), and the backing of a tile's count ends at 45, one unit inside the edge.
constexpr float kTileSize = 46.0f;

// Text centred on a point of the draw list, over a shadow when shadow is not 0.
void centredText(ImDrawList* list, ImFont* font, float size, const ImVec2& centre, const char* text, ImU32 colour,
                 ImU32 shadow, const ImVec2& shadowOffset) {
    // FLT_MAX and a wrap width of 0 measure the text as a single unbroken line.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    const ImVec2 at(centre.x - extent.x / 2.0f, centre.y - extent.y / 2.0f);
    if (shadow != 0) list->AddText(font, size, ImVec2(at.x + shadowOffset.x, at.y + shadowOffset.y), shadow, text);
    list->AddText(font, size, at, colour, text);
}

// The number font's drawn size times scale; the current font stands in when it is missing.
ImFont* numberFont(const Game& game, float scale, float& size) {
    if (game.gpu.fontNumbers != nullptr) {
        // A size handed straight to the draw list skips ImGui's own scaling, so the style's main
        // scale is applied by hand. GetFontSize in the fallback below already includes it.
        size = game.gpu.fontNumbers->LegacySize * ImGui::GetStyle().FontScaleMain * scale;
        return game.gpu.fontNumbers;
    }
    size = ImGui::GetFontSize() * scale;
    return ImGui::GetFont();
}

// Paints on the draw list only and submits no item, so the cursor does not move and the name line
// starts beside the badge, not under it.
void drawLevelBadge(const Game& game, const HeroState& hero) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 c(cursor.x + 24.94f, cursor.y + 31.0f);
    if (game.gpu.uiAtlases.hud.id != 0) {
        game.gpu.uiAtlases.drawHudBadge(list, c, 58.0f, 1.0f);
    } else {
        // Without the HUD atlas a plain hexagon of about the same size stands in.
        list->AddNgonFilled(c, 27.84f, 0xFF352029u, 6);
        list->AddNgon(c, 27.84f, 0xFF5598B9u, 6, 2.0f);
    }
    char text[16];
    float size = 0.0f;
    // A single digit has room to be drawn larger; from level 10 on the text drops to the normal
    // scale to stay inside the badge.
    ImFont* font = numberFont(game, hero.level < 10 ? 1.2f : 1.0f, size);
    std::snprintf(text, sizeof text, "%d", hero.level);
    centredText(list, font, size, c, text, 0xFF96D6F0u, 0xC8000000u, ImVec2(1.0f, 1.5f));

    if (hero.pendingLevelUps > 0 && game.sim.simMode == SimMode::Running) {
        font = numberFont(game, 0.8f, size);
        std::snprintf(text, sizeof text, "+%d", hero.pendingLevelUps);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
        const ImVec2 p(c.x + 20.9496f, c.y - 24.36f);
        // The larger side of the text sets the circle, so "+1" and "+12" both fit: a text 20 wide
        // and 14 high gives 20 * 0.62 + 3 = 15.4.
        const float radius = std::max(extent.x, extent.y) * 0.62f + 3.0f;
        // Swings between 0.5 and 1.0 about once a second, so the circle's alpha runs from 127 to
        // 255 and never fades out.
        const float pulse = std::sin(static_cast<float>(ImGui::GetTime()) * 6.0f) * 0.25f + 0.75f;
        list->AddCircleFilled(p, radius, IM_COL32(150, 40, 30, static_cast<int>(pulse * 255.0f)));
        list->AddCircle(p, radius, 0xFF5EC7F0u, 0, 1.5f);
        centredText(list, font, size, p, text, 0xFFBEECFFu, 0, ImVec2(0.0f, 0.0f));
    }
}

// A downed hero gets a line of text in place of the bar, and the early return keeps the two from
// both being drawn.
void drawHealthLine(const Game& game, const HeroState& hero) {
    char text[128];
    if (hero.down) {
        const DownedLine line = downedLine(hero, game.sim.simMode == SimMode::RunOver);
        // The text is a format with a %d only when seconds is not negative. Otherwise it goes
        // through "%s" as plain data, so that no argument is expected. A translation of the
        // counting line has to keep its %d.
        if (line.seconds >= 0) {
            std::snprintf(text, sizeof text, engine::tr(line.text), line.seconds);
        } else {
            std::snprintf(text, sizeof text, "%s", engine::tr(line.text));
        }
        const ImVec4 colour = line.jumpHint ? ImVec4(0.941f, 0.78f, 0.369f, 1.0f) : ImVec4(1.0f, 0.4f, 0.3f, 1.0f);
        ImGui::TextColored(colour, "%s", text);
        return;
    }
    std::snprintf(text, sizeof text, "%.0f / %.0f", hero.hp, hero.maxHp);
    // A maximum of 0 gives an empty bar instead of a division by zero.
    const float fraction = hero.maxHp > 0.0f ? hero.hp / hero.maxHp : 0.0f;
    pushFontAtScale(game.gpu.fontNumbers, 0.82f);
    drawHudBar(fraction, 20.0f, healthBarColour(fraction), text,
               game.gpu.uiAtlases.icons.id != 0 ? &game.gpu.uiAtlases : nullptr, kIconHealth);
    ImGui::PopFont();
}

// Lays the stat and item tiles out in rows of as many 46-unit tiles as fit.
struct TileRow {
    // Held by reference: a TileRow lives only within one drawTiles call.
    const Game& game;
    int columns = 1;
    int column = 0;
    // Stays true until a tile has been placed, so the 1-unit spacer appears once above the whole
    // block, whether it begins with a stat or an item.
    bool first = true;

    // Places one tile at the current column and steps on. Without the icon sheet it writes a line
    // of text instead and leaves the column counters alone.
    void add(int icon, const char* polishName, const char* text, ImU32 accent) {
        const UiAtlas& atlas = game.gpu.uiAtlases;
        if (atlas.icons.id == 0) {
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(accent), "%s  %s", engine::tr(polishName), text);
            return;
        }
        // The previous tile's Dummy has already moved the cursor to a new line; SameLine takes it
        // back up beside that tile. At column 0 the cursor stays below, and the empty Dummy adds
        // only item spacing.
        if (column > 0) {
            ImGui::SameLine(0.0f, 4.0f);
        } else if (first) {
            ImGui::Dummy(ImVec2(0.0f, 1.0f));
            first = false;
        } else {
            ImGui::Dummy(ImVec2(0.0f, 0.0f));
        }
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 t = ImGui::GetCursorScreenPos();
        const ImVec2 end(t.x + kTileSize, t.y + kTileSize);
        if (atlas.hud.id != 0) {
            atlas.drawHudStrip(list, t, end, 1.0f);
            // The margin is equal on both sides: 7.36 + 31.28 + 7.36 = 46. The plain tile below
            // uses 4.6 + 36.8 + 4.6 in the same way.
            atlas.drawIcon(list, icon, ImVec2(t.x + 7.36f, t.y + 7.36f), 31.28f, 0xFFFFFFFFu);
            list->AddRectFilled(ImVec2(t.x + 12.88f, t.y + kTileSize - 5.52f),
                                ImVec2(t.x + kTileSize - 12.88f, t.y + kTileSize - 5.52f + 2.5f), accent, 1.0f);
        } else {
            list->AddRectFilled(t, end, 0xE623181Bu, 5.0f);
            atlas.drawIcon(list, icon, ImVec2(t.x + 4.6f, t.y + 4.6f), 36.8f, 0xFFFFFFFFu);
            list->AddRect(t, end, accent, 5.0f, 0, 1.5f);
        }
        if (text[0] != '\0') {
            // Pushed before the measuring, so that the backing is sized for the font the count is
            // drawn in.
            pushFontAtScale(nullptr, 0.78f);
            const ImVec2 size = ImGui::CalcTextSize(text);
            list->AddRectFilled(ImVec2(t.x + kTileSize - size.x - 4.0f, t.y + kTileSize - size.y + 3.0f),
                                ImVec2(t.x + 45.0f, t.y + 45.0f), 0xBE0E080Au, 3.0f);
            list->AddText(ImVec2(t.x + kTileSize - size.x - 2.0f, t.y + kTileSize - size.y + 1.0f), 0xFFD2E6F0u, text);
            ImGui::PopFont();
        }
        // Everything above went to the draw list, which the layout does not see. This item claims
        // the tile's square, so that SameLine and the window's automatic height take it into
        // account.
        ImGui::Dummy(ImVec2(kTileSize, kTileSize));
        // Wraps to 0 after the last column, which starts a new row. columns must be at least 1
        // here, or the remainder would divide by zero.
        column = (column + 1) % columns;
    }
};

void drawTiles(const Game& game, const HeroState& hero) {
    TileRow row{game};
    // A row of n tiles takes 46n + 4(n - 1) = 50n - 4 units, hence the added 4: 246 units give 250
    // / 50 = 5 columns. A very narrow window still gets one.
    row.columns = std::max(1, static_cast<int>((ImGui::GetContentRegionAvail().x + 4.0f) / 50.0f));
    char text[16];
    for (int s = 0; s < kStatUpgradeCount; ++s) {
        if (hero.stats[s] <= 0) continue;
        std::snprintf(text, sizeof text, "%d", hero.stats[s]);
        // The icons follow the order of the stat indices, so stat 2 uses icon 6 + 2 = 8.
        // Reordering the stats means reordering the sheet too.
        row.add(kIconFirstStat + s, kStatUpgradeTable[s].name, text, 0xFF5B4651u);
    }
    // Items begin on a row of their own even when the last row of stats is not full.
    row.column = 0;
    for (int k = 0; k < kItemCount; ++k) {
        if (hero.items[k] <= 0 || !itemShownAsTile(k)) continue;
        if (hero.items[k] >= 2) {
            std::snprintf(text, sizeof text, "x%d", hero.items[k]);
        } else {
            // A single copy shows no count; the empty text makes add skip the backing as well.
            text[0] = '\0';
        }
        const PassiveItemInfo& info = passiveItemInfo(k);
        // The mask keeps the colour index within 0 to 3.
        row.add(passiveItemIcon(k), info.name, text, rarityColours[static_cast<int>(info.rarity) & 3]);
    }
}

// The panel's first line: the player, the hero's class and the lives, as drawHeroPanel writes it.
float nameLineWidth(const HeroState& hero, int j) {
    // Has to build the same strings as drawHeroPanel, with one item spacing for each of its two
    // SameLine calls. A change to that line must be made here too, or the window may come out too
    // narrow.
    char text[160];
    std::snprintf(text, sizeof text, engine::tr("GRACZ %d"), j + 1);
    float width = ImGui::CalcTextSize(text).x + ImGui::CalcTextSize(engine::tr(heroClassInfo(hero.heroClass).name)).x;
    std::snprintf(text, sizeof text, engine::tr("Życia: %d"), hero.lives);
    return width + ImGui::CalcTextSize(text).x + 2.0f * ImGui::GetStyle().ItemSpacing.x;
}

void drawHeroPanel(Game& game, int j, bool local, bool compact) {
    const HeroState& hero = game.sim.heroes[j];
    const HeroClassInfo& heroClass = heroClassInfo(hero.heroClass);
    game.gpu.uiAtlases.drawWindowHudPanel(0.94f);
    // Comes before the indent, because the badge is placed from the cursor at the panel's left
    // edge.
    drawLevelBadge(game, hero);

    char text[160];
    ImGui::Indent(kPanelIndent);
    std::snprintf(text, sizeof text, engine::tr("GRACZ %d"), j + 1);
    ImGui::TextColored(playerColours[j], "%s", text);
    ImGui::SameLine();
    ImGui::TextColored(hudValueColour, "%s", engine::tr(heroClass.name));
    ImGui::SameLine();
    std::snprintf(text, sizeof text, engine::tr("Życia: %d"), hero.lives);
    ImGui::TextColored(hero.lives >= 1 ? ImVec4(1.0f, 0.45f, 0.55f, 1.0f) : ImVec4(0.6f, 0.55f, 0.6f, 1.0f), "%s",
                       text);

    if (hero.pendingLevelUps > 0 && game.sim.simMode == SimMode::Running && game.joinedHeroCount() > 1) {
        const int k = levelWaitPartner(game.sim.heroes, j);
        if (k >= 0) {
            // Counts down from 60 and rounds up: after 12.3 s of waiting it shows 48, and past 60
            // s it stays at 0.
            const int seconds = static_cast<int>(std::ceil(std::max(60.0f - hero.levelWaitTime, 0.0f)));
            std::snprintf(text, sizeof text, engine::tr("Awans czeka na G%d: %d s"), k + 1, seconds);
            ImGui::TextColored(ImVec4(0.941f, 0.78f, 0.369f, 1.0f), "%s", text);
        }
    }

    drawHealthLine(game, hero);
    drawHudBar(static_cast<float>(hero.xp) / static_cast<float>(heroXpNeed(hero.level)), 8.0f, 0xFFD6798Du, nullptr,
               nullptr, kNoIcon);
    ImGui::Unindent(kPanelIndent);

    // In a compact HUD the other players' panels end after the experience bar; the local hero's
    // panel is always drawn in full.
    if (compact && !local) return;
    if (hero.abilityCooldown > 0.0f) {
        std::snprintf(text, sizeof text, "%s: %.1f s", engine::tr(heroClass.abilityName), hero.abilityCooldown);
        ImGui::TextColored(hudLabelColour, "%s", text);
    } else {
        std::snprintf(text, sizeof text, engine::tr("%s: gotowe"), engine::tr(heroClass.abilityName));
        ImGui::TextColored(bonusColour, "%s", text);
    }
    if (hero.dog.active) {
        std::snprintf(text, sizeof text, engine::tr("Pies: poz. %d"), hero.dog.level);
        ImGui::TextColored(ImVec4(0.85f, 0.62f, 0.38f, 1.0f), "%s", text);
        if (hero.dog.level < 50)
            drawHudBar(static_cast<float>(hero.dog.xp) / static_cast<float>(dogXpNeed(hero.dog.level)), 5.0f,
                       0xFF5C96D9u, nullptr, nullptr, kNoIcon);
    }
    drawTiles(game, hero);
}

}  // namespace

// top is where the first panel of the right-hand stack begins; the local panel ignores it.
void drawHeroPanels(Game& game, float top) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool network = game.netSession.netMode != NetMode::None;
    const int localSlot = network ? game.netSession.localSlot : 0;
    const bool compact = compactHud(network, game.netPlayerCount());
    float y = top;
    for (int j = 0; j < kHeroSlots; ++j) {
        if (!game.sim.heroes[j].joined) continue;
        const bool local = j == localSlot;
        if (local) {
            ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_Always, ImVec2(0.0f, 0.0f));
        } else {
            // The pivot (1, 0) pins the window's top right corner, so a wider panel grows to the
            // left and stays on the screen.
            ImGui::SetNextWindowPos(ImVec2(display.x - 10.0f, y), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
        }
        // Wider than usual where the first line would not fit (a long class name in English).
        const float least =
            2.0f * ImGui::GetStyle().WindowPadding.x + kPanelIndent + nameLineWidth(game.sim.heroes[j], j) + 2.0f;
        // A height of 0 lets ImGui fit the window to its content, so panels differ in height and
        // the stack has to measure each one.
        ImGui::SetNextWindowSize(ImVec2(std::max(compact ? 250.0f : 290.0f, least), 0.0f), ImGuiCond_Always);
        char id[16];
        // One id per slot keeps each hero's window separate in ImGui.
        std::snprintf(id, sizeof id, "##player%d", j);
        ImGui::Begin(id, nullptr, kHudWindowFlags);
        drawHeroPanel(game, j, local, compact);
        const float height = ImGui::GetWindowHeight();
        const ImVec2 at = ImGui::GetWindowPos();
        const UiRect rect{at.x, at.y, at.x + ImGui::GetWindowWidth(), at.y + height};
        // The other heroes' boxes are joined into one around the whole stack, which
        // runInvitationPlace treats as part of the right column.
        if (local)
            game.frameState.hudRects.localPanel = rect;
        else
            game.frameState.hudRects.otherPanels = game.frameState.hudRects.otherPanels.joined(rect);
        ImGui::End();
        // Only panels on the right push the next one down, with a gap of 6.
        if (!local) y += height + 6.0f;
    }
}

}  // namespace game
