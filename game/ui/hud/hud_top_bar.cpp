// The HUD's top bar (stage, clock, kills, difficulty, the town's next stop and the teleporter's
// charge) and the gold window beside the minimap.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/core/town_place_name.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/draw/widgets/ui_atlas_geometry.h"
#include "game/ui/hud/hud_layout.h"
#include "game/ui/hud/hud_parts.h"

namespace game {

// Draws two Dear ImGui windows from the simulation's state each frame: a bar centred at the top of
// the screen and a gold counter pinned to its top right corner. Both take their textures from the
// shared atlases and fall back to words or plain shapes when a texture id is 0. Text is measured
// with the font it will be drawn in, so each pushFontAtScale comes before the measuring and has
// its own PopFont. Each window leaves its rectangle in frameState.hudRects, where the level-up
// screen reads the bar's bottom edge, and returns an edge or height to the caller.
void pushFontAtScale(ImFont* font, float scale) {
    const float base = font != nullptr ? font->LegacySize : ImGui::GetStyle().FontSizeBase;
    ImGui::PushFont(font, base * scale);
}

namespace {

// A value right-aligned against the window's inner right edge, on the current line.
void rightAlignedValue(const char* text, float padding) {
    // SameLine counts its offset from the window's left edge, so in a window 330 wide with padding
    // 10, a text 50 wide starts at 270 and ends at 320.
    ImGui::SameLine(ImGui::GetWindowWidth() - padding - ImGui::CalcTextSize(text).x);
    ImGui::TextColored(hudValueColour, "%s", text);
}

}  // namespace

float drawHudTopBar(Game& game) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const UiAtlas& atlas = game.gpu.uiAtlases;
    const bool icons = atlas.icons.id != 0;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, 10.0f), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    // A height of 0 leaves that axis to auto-fit, so the bar grows when the town or teleporter
    // rows appear.
    ImGui::SetNextWindowSize(ImVec2(330.0f, 0.0f), ImGuiCond_Always);
    ImGui::Begin("##hud", nullptr, kHudWindowFlags);
    // Drawn straight after Begin, so that the panel lies under everything submitted later.
    atlas.drawWindowHudPanel(0.94f);
    // Excludes the padding on both sides; avail + padding is therefore the inner right edge in
    // window coordinates, which the clock and the kills below rely on.
    const float avail = ImGui::GetContentRegionAvail().x;
    const float padding = ImGui::GetStyle().WindowPadding.x;
    const float y0 = ImGui::GetCursorPosY();

    // One buffer serves every row in turn, so each text must be drawn before the next is
    // formatted.
    char text[96];
    pushFontAtScale(game.gpu.fontHeading, 0.52f);
    ImGui::SetCursorPosY(y0 + 4.0f);
    if (game.sim.world.inTown) {
        // localSlot is read only in a network game; otherwise the place name is asked for slot 0.
        const int local = game.netSession.netMode != NetMode::None ? game.netSession.localSlot : 0;
        std::snprintf(text, sizeof text, "%s", engine::tr(townPlaceName(game, local)));
    } else {
        // The translation is itself the format here, so it must keep exactly one %d. The town's
        // name goes through "%s" instead.
        std::snprintf(text, sizeof text, engine::tr("ETAP %d"), game.sim.world.stage);
    }
    ImGui::TextColored(menuTitleColour, "%s", text);
    ImGui::PopFont();

    formatRunClock(game.sim.runTime, text, sizeof text);
    pushFontAtScale(game.gpu.fontNumbers, 1.15f);
    // SameLine also moves the cursor back to the line's own height, so SetCursorPosY has to follow
    // it. The clock's font is larger than its neighbours', hence its own offset from y0.
    ImGui::SameLine((avail - ImGui::CalcTextSize(text).x) / 2.0f + padding);
    ImGui::SetCursorPosY(y0 - 2.0f);
    ImGui::TextColored(hudValueColour, "%s", text);
    ImGui::PopFont();

    pushFontAtScale(game.gpu.fontNumbers, 1.0f);
    const float numberSize = ImGui::GetFontSize();
    if (icons) {
        std::snprintf(text, sizeof text, "%d", game.sim.kills);
    } else {
        std::snprintf(text, sizeof text, engine::tr("Zabici: %d"), game.sim.kills);
    }
    // The whole group is right-aligned: with a 20 unit icon and a number 30 wide it starts 20 + 4
    // + 30 = 54 before the inner right edge. The 4 is the same gap as in the SameLine after the
    // icon.
    ImGui::SameLine(avail - ((icons ? numberSize + 4.0f : 0.0f) + ImGui::CalcTextSize(text).x) + padding);
    ImGui::SetCursorPosY(y0 + 1.0f);
    if (icons) {
        atlas.iconItem(kIconKills, numberSize, 0xFFFFFFFFu);
        ImGui::SameLine(0.0f, 4.0f);
    }
    ImGui::TextColored(hudValueColour, "%s", text);
    ImGui::PopFont();

    const DifficultyDisplay difficulty = difficultyDisplay(game.sim.world.stage, game.sim.runTime);
    drawStatRow(nullptr, engine::tr("Trudność"), engine::tr(kDifficultyNames[difficulty.level]), difficulty.colour,
                kNoIcon);
    drawHudBar(difficulty.fraction, 7.0f, ImGui::ColorConvertFloat4ToU32(difficulty.colour), nullptr, nullptr, kNoIcon);

    if (game.sim.world.inTown) {
        ImGui::TextColored(hudLabelColour, "%s", engine::tr("Czas stoi. Dalej"));
        const std::int32_t next = townNextStage(game.sim.world.stage, game.sim.travel.runWaiting != 0);
        // Stages 1 to 3 are shown by number; from 4 on the final opponent's name stands in their
        // place.
        if (next < 4) {
            std::snprintf(text, sizeof text, engine::tr("Etap %d"), next);
        } else {
            std::snprintf(text, sizeof text, "%s", engine::tr("Król Nekromantów"));
        }
        rightAlignedValue(text, padding);
    }

    if (game.sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Charging)) {
        // The charge is a fraction: 0.5 reads "50%". The text rounds, so 0.996 already reads
        // "100%" while the bar below still gets the exact value.
        std::snprintf(text, sizeof text, "%.0f%%", game.sim.world.teleporterCharge * 100.0f);
        if (icons) {
            atlas.iconItem(kIconTeleporter, ImGui::GetFontSize(), 0xFFFFFFFFu);
            ImGui::SameLine(0.0f, 5.0f);
        }
        ImGui::TextColored(hudLabelColour, "%s", engine::tr("Teleporter"));
        rightAlignedValue(text, padding);
        drawHudBar(game.sim.world.teleporterCharge, 8.0f, 0xFFE04DA6u, nullptr, nullptr, kNoIcon);
    }

    // Position and size belong to the current window, so they are read before End.
    const ImVec2 at = ImGui::GetWindowPos();
    const float bottom = at.y + ImGui::GetWindowSize().y;
    game.frameState.hudRects.topBar = {at.x, at.y, at.x + ImGui::GetWindowSize().x, bottom};
    ImGui::End();
    return bottom;
}

// Goes over the joined heroes twice: first to measure the widest line, which fixes the window's
// width, then to draw the lines. Any change to what a line holds must be made in both passes.
float drawHudGold(Game& game) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const UiAtlas& atlas = game.gpu.uiAtlases;
    const bool skinned = atlas.hud.id != 0;
    if (!skinned) {
        // These two colours are popped after End under the same condition; the style stack goes
        // out of balance if the two tests ever differ.
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.125f, 0.11f, 0.153f, 0.92f));
        ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.427f, 0.349f, 0.247f, 1.0f));
    }
    const bool several = game.joinedHeroCount() > 1;
    // The counter is as wide as its widest line in the frame that line grows: a window sized by
    // itself takes its width from the frame before, and would cut a new digit off at the screen's
    // edge for as long as that frame stays up.
    pushFontAtScale(game.gpu.fontNumbers, 1.1f);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Must equal the widths of the Dummy items in the drawing loop: at font size 20 that is 24
    // with the icon and 20.8 with the drawn coin.
    const float iconWidth = atlas.icons.id != 0 ? 1.1f * ImGui::GetFontSize() + 2.0f : 0.84f * ImGui::GetFontSize() + 4.0f;
    float widest = 0.0f;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = game.sim.heroes[i];
        if (!hero.joined) continue;
        char figure[16];
        std::snprintf(figure, sizeof figure, "%d", hero.gold);
        float width = iconWidth + style.ItemSpacing.x + ImGui::CalcTextSize(figure).x;
        if (several) {
            char player[8];
            std::snprintf(player, sizeof player, "G%d", i + 1);
            width += ImGui::CalcTextSize(player).x + style.ItemSpacing.x;
        }
        widest = std::max(widest, width);
    }
    ImGui::PopFont();
    ImGui::SetNextWindowContentSize(ImVec2(std::ceil(widest) + 1.0f, 0.0f));  // the cursor rounds to whole pixels
    // The pivot is the window's top right corner, so a longer figure widens it to the left and
    // never past the screen's edge.
    ImGui::SetNextWindowPos(ImVec2(display.x - 10.0f, 10.0f), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::Begin("##gold", nullptr, kHudWindowFlags | ImGuiWindowFlags_AlwaysAutoResize);
    atlas.drawWindowHudPanel(0.94f);
    // The same font and scale as in the measuring pass, or the width set above would not fit the
    // lines.
    pushFontAtScale(game.gpu.fontNumbers, 1.1f);

    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = game.sim.heroes[i];
        if (!hero.joined) continue;
        if (several) {
            ImGui::TextColored(playerColours[i], "G%d", i + 1);
            ImGui::SameLine();
        }
        const float f = ImGui::GetFontSize();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (atlas.icons.id != 0) {
            // The icon is a tenth taller than the line and centred on it: at size 20 it is 22 high
            // and starts 1 above. The Dummy reserves only the line's height, so rows keep their
            // spacing.
            atlas.drawIcon(list, kIconCoin, ImVec2(at.x, at.y + (f - 1.1f * f) / 2.0f), 1.1f * f, 0xFFFFFFFFu);
            ImGui::Dummy(ImVec2(1.1f * f + 2.0f, f));
        } else {
            const ImVec2 centre(at.x + 0.42f * f + 1.0f, at.y + f / 2.0f);
            list->AddCircleFilled(centre, 0.42f * f, 0xFF2E9ED6u, 20);
            list->AddCircleFilled(centre, 0.42f * f * 0.62f, 0xFF66D6FFu, 20);
            ImGui::Dummy(ImVec2(0.84f * f + 4.0f, f));
        }
        ImGui::SameLine();
        // The figure lights up for a moment after every gain.
        const float k = std::min(hero.goldFlash / 0.35f, 1.0f);
        // k is 1 while goldFlash is 0.35 or more and falls to 0 with it. At 0.175 it is 0.5, which
        // lifts green from 0.78 to 0.88 and blue from 0.369 to 0.619.
        ImGui::TextColored(ImVec4(0.941f, 0.78f + 0.2f * k, 0.369f + 0.5f * k, 1.0f), "%d", hero.gold);
    }

    ImGui::PopFont();
    const float height = ImGui::GetWindowHeight();
    const ImVec2 at = ImGui::GetWindowPos();
    game.frameState.hudRects.gold = {at.x, at.y, at.x + ImGui::GetWindowWidth(), at.y + height};
    ImGui::End();
    if (!skinned) ImGui::PopStyleColor(2);
    return height;
}

}  // namespace game
