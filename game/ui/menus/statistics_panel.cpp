// The statistics panel beside the pause menu: the hero's class and level, then one row per
// effective value, the value right-aligned and coloured by whether it helps or hurts.
#include <algorithm>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/statistics_panel.h"

namespace game {

// Draws one fixed panel for a single hero slot, at the place and size the caller gives. It only
// reads the hero record: statisticsRows supplies finished texts and tones, and this function
// places each label, right-aligns its value and turns the tone into a colour. A hero index out of
// range is clamped to the nearest slot.
void drawStatistics(Game& game, int hero, const glm::vec2& position, const glm::vec2& size) {
    const HeroState& h = game.sim.heroes[std::clamp(hero, 0, kHeroSlots - 1)];

    ImGui::SetNextWindowPos(ImVec2(position.x, position.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kFramedPanelPadding);
    const bool open = ImGui::Begin("##stats", nullptr, kFramedPanelFlags);
    ImGui::PopStyleVar();
    // End is due even when Begin returns false, and the padding has been popped by then, so both
    // ways out leave ImGui's stacks balanced.
    if (!open) {
        ImGui::End();
        return;
    }
    game.gpu.uiAtlases.drawWindowFrame(34.0f);
    // The window's own padding: the style's was popped right after the window began.
    const float padX = kFramedPanelPadding.x;
    const float A = ImGui::GetWindowWidth() - 2.0f * padX;

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading, 0.6f);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("STATYSTYKI"));
    if (headingPushed) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, engine::tr("%s, poziom %d"), engine::tr(heroClassInfo(h.heroClass).name),
                       h.level);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    for (const StatisticsRow& row : statisticsRows(h)) {
        ImGui::TextColored(menuHintColour, "%s", engine::tr(row.label));
        ImGui::SameLine();
        const float valueWidth = ImGui::CalcTextSize(row.value.c_str()).x;
        // Ends the value at the right inner edge: a window of 300 with padding 20 gives A = 260,
        // and a value 50 wide starts at 230. A long label wins through the maximum, pushing the
        // value right instead of being overprinted.
        ImGui::SetCursorPosX(std::max(A + padX - valueWidth, ImGui::GetCursorPosX()));
        const ImVec4 colour = row.tone == StatTone::Bonus   ? bonusColour
                              : row.tone == StatTone::Malus ? malusColour
                                                            : menuTextColour;
        ImGui::TextColored(colour, "%s", row.value.c_str());
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // The wrap position is measured from the window's left edge, so the cursor's offset is added
    // to the inner width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + A);
    ImGui::PushStyleColor(ImGuiCol_Text, menuHintColour);
    ImGui::TextWrapped("%s", engine::tr("Procenty względem bazowych wartości bohatera bez ulepszeń."));
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::End();
}

}  // namespace game
