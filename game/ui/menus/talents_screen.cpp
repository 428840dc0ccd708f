// The talents screen: the hero level with its progress, the free points, one button per talent
// with its icon, level pips and cost, the free reset, and the description of the selected entry.
#include "game/ui/menus/talents_screen.h"
#include "game/ui/menus/menu_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"

namespace game {
namespace {

// Runs the talent menu in immediate mode: each frame moves the cursor, draws the level and points,
// then lets every button act on game.progress as it is drawn. Talents take the indices from 0,
// followed by the reset and back entries, so menuIndex doubles as the index into kTalentTable once
// it is checked to be below kTalentCount. Buying and resetting change only the stored talent
// levels and save at once. The description comes last and follows the selected entry.
constexpr int kResetEntry = Progress::kTalentCount;
constexpr int kBackEntry = Progress::kTalentCount + 1;
constexpr int kEntryCount = Progress::kTalentCount + 2;
constexpr float kColumnWidth = 540.0f;
constexpr int kMostPips = 15;

constexpr ImU32 kGold = IM_COL32(230, 189, 100, 255);

// The pips, the icon and the cost drawn over the talent button just laid out.
void decorateTalentButton(const Game& game, int t, bool enabled) {
    const TalentInfo& talent = kTalentTable[t];
    const std::int32_t level = game.progress.talents[static_cast<std::size_t>(t)];
    const bool atTop = level >= talent.maxLevel;
    // These are the bounds of the last item laid out, so nothing may be laid out between the
    // talent's button and this call.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const float height = max.y - min.y;
    const float middle = min.y + height / 2.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();

    // A finished talent cannot be bought either, yet it keeps its full colour; only one that is
    // out of reach is dimmed.
    const ImU32 tint = enabled || atTop ? IM_COL32(255, 255, 255, 255) : IM_COL32(150, 140, 160, 200);
    // The icon is inset 5 px above and below: a button 40 px high gets a 30 px icon.
    game.gpu.uiAtlases.drawIcon(list, talent.icon, ImVec2(min.x + 12.0f, min.y + 5.0f), height - 10.0f, tint);

    // A talent with more levels than kMostPips shows 15 pips, all filled from level 15 on; the
    // description gives the exact level as a number.
    const int pips = std::min(talent.maxLevel, kMostPips);
    for (int k = 0; k < pips; ++k) {
        const ImVec2 centre(min.x + 280.0f + 16.0f * static_cast<float>(k), middle);
        if (k < level)
            list->AddCircleFilled(centre, 5.0f, kGold, 12);
        else
            list->AddCircle(centre, 5.0f, IM_COL32(120, 110, 135, 255), 12, 1.5f);
    }

    char cost[48];
    ImU32 colour = kGold;
    // The top level is tested first because such a talent is not buyable and would otherwise show
    // its cost as if the points were lacking.
    if (atTop) {
        std::snprintf(cost, sizeof cost, "%s", engine::tr("MAKS."));
    } else {
        // The singular has a text of its own; the other text is used as a format, so its
        // translation must keep the %d.
        if (talent.cost == 1)
            std::snprintf(cost, sizeof cost, "%s", engine::tr("1 punkt"));
        else
            std::snprintf(cost, sizeof cost, engine::tr("%d punkty"), talent.cost);
        colour = enabled ? IM_COL32(140, 216, 255, 255) : IM_COL32(150, 110, 120, 255);
    }
    const ImVec2 size = ImGui::CalcTextSize(cost);
    // Right-aligned 18 px inside the column: a text 60 px wide starts at 462. This counts on the
    // button being kColumnWidth wide.
    list->AddText(ImVec2(min.x + kColumnWidth - 18.0f - size.x, middle - size.y / 2.0f), colour, cost);
}

void drawDescription(const Game& game) {
    // The bounds check comes before the table is read, as the cursor may also stand on reset or
    // back; the back entry has no description.
    if (game.menus.menuIndex >= 0 && game.menus.menuIndex < Progress::kTalentCount) {
        const TalentInfo& talent = kTalentTable[game.menus.menuIndex];
        const bool strongPushed = pushInterfaceFont(game.gpu.fontStrong);
        ImGui::TextColored(menuTitleColour, "%s  %d/%d", engine::tr(talent.name),
                           game.progress.talents[static_cast<std::size_t>(game.menus.menuIndex)], talent.maxLevel);
        if (strongPushed) ImGui::PopFont();
        ImGui::TextColored(menuHintColour, engine::tr("Każdy poziom: %s"), engine::tr(talent.perLevel));
    } else if (game.menus.menuIndex == kResetEntry) {
        ImGui::TextColored(menuHintColour, "%s", engine::tr("Wszystkie punkty wracają do puli za darmo."));
    }
}

}  // namespace

std::int32_t spentTalentPoints(const Progress& progress) {
    std::int32_t spent = 0;
    // Each level costs the same, so levels times cost is the sum: level 3 at cost 2 and level 1 at
    // cost 1 make 7.
    for (int t = 0; t < Progress::kTalentCount; ++t)
        spent += progress.talents[static_cast<std::size_t>(t)] * kTalentTable[t].cost;
    return spent;
}

bool talentBuyable(const Progress& progress, int talent) {
    // An index outside the table is simply not buyable, so callers need no check of their own.
    if (talent < 0 || talent >= Progress::kTalentCount) return false;
    const TalentInfo& info = kTalentTable[talent];
    // Both conditions must hold: with 2 free points a talent of cost 3 is refused even at level 0,
    // and one at its top level is refused whatever the points.
    return progress.talents[static_cast<std::size_t>(talent)] < info.maxLevel &&
           progress.freeTalentPoints() >= info.cost;
}

void drawTalentsScreen(Game& game, const MenuNav& nav) {
    const float H = ImGui::GetIO().DisplaySize.y;
    menuPanel(640.0f);
    // Done before the buttons are drawn, so they show and confirm the entry the cursor has just
    // reached.
    game.menuCursor(nav, kEntryCount);
    ImGui::SetNextWindowPos(ImVec2(60.0f, H * 0.08f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(620.0f, H * 0.9f), ImGuiCond_Always);
    ImGui::Begin("##shop", nullptr, kMenuWindowFlags);

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("TALENTY"));
    if (headingPushed) ImGui::PopFont();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(cursor.x + 200.0f, cursor.y + 2.0f), 400.0f, 0.8f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 560.0f);
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Twoja postać zdobywa doświadczenie w każdej wyprawie. Każdy poziom daje punkt "
                                  "talentu. Talenty działają dla wszystkich postaci."));
    ImGui::PopTextWrapPos();

    const HeroLevelProgress hero = game.progress.heroLevelProgress();
    const bool strongPushed = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, engine::tr("Poziom postaci: %d"), hero.level);
    if (strongPushed) ImGui::PopFont();

    char barText[64];
    // The full bar is the preset for the highest level, where next is 0 or less and the division
    // below must not happen. Otherwise 150 of 600 fills a quarter.
    float fraction = 1.0f;
    if (hero.next <= 0) {
        std::snprintf(barText, sizeof barText, "%s", engine::tr("Najwyższy poziom"));
    } else {
        fraction = static_cast<float>(hero.xp) / static_cast<float>(hero.next);
        std::snprintf(barText, sizeof barText, engine::tr("%d / %d doświadczenia"), hero.xp, hero.next);
    }
    ImGui::ProgressBar(fraction, ImVec2(kColumnWidth, 0.0f), barText);

    // Taken before the buttons run, so a purchase or reset in this frame changes the displayed
    // number from the next one.
    const std::int32_t freePoints = game.progress.freeTalentPoints();
    ImGui::TextColored(freePoints > 0 ? menuInfoColour : menuHintColour, engine::tr("Wolne punkty talentów: %d"),
                       freePoints);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    // Eight blanks leave room for the icon in front of the name.
    const bool icons = game.gpu.uiAtlases.icons.id != 0;
    for (int t = 0; t < Progress::kTalentCount; ++t) {
        const bool enabled = talentBuyable(game.progress, t);
        const std::string label = std::string(icons ? "        " : "") + engine::tr(kTalentTable[t].name);
        const bool bought = game.menuButton(label.c_str(), t, nav, kColumnWidth, enabled);
        // Drawn before the purchase is applied, so pips, cost and the enabled state all describe
        // the same moment; the new pip appears in the next frame.
        decorateTalentButton(game, t, enabled);
        if (bought) {
            // Only the level is raised. No counter of points is adjusted here, since the points
            // spent follow from the levels, as in spentTalentPoints.
            game.progress.talents[static_cast<std::size_t>(t)] += 1;
            game.progress.save();
            game.playSfx(engine::SfxId::Gem, 0.9f, 1.0f);
            game.playSfx(engine::SfxId::LevelUp, 0.5f, 1.2f);
        }
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (game.menuButton("Rozdaj punkty od nowa", kResetEntry, nav, kColumnWidth, talentResetEnabled(game.progress))) {
        // Clearing the levels is the whole refund: the points spent then add up to 0. The talent
        // buttons are already drawn, so their pips empty in the next frame.
        game.progress.talents.fill(0);
        game.progress.save();
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
    }

    // The back input leaves from any entry, the button only when it is used itself.
    if (game.menuButton("Wstecz", kBackEntry, nav, kColumnWidth, true) || nav.back) {
        // Leaving sets menuIndex for the title menu, where 3 means something else; the description
        // is drawn only in the other branch, so it does not read that index as a talent.
        game.screen = Screen::Title;
        game.menus.menuIndex = 3;  // the title's "Talenty"
    } else {
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        ImGui::Separator();
        drawDescription(game);
    }
    ImGui::End();
}

}  // namespace game
