// The hero screen's statistics bars: their scales over the four classes, a class's fill
// fractions, and the drawing of one bar.
#include <algorithm>

#include "engine/text/translate.h"
#include "game/core/hero_state.h"
#include "game/ui/menus/hero_select.h"

namespace game {
namespace {

constexpr float kSpeedFloor = 0.7f;  // the speed bar counts from here
constexpr float kBarLeft = 130.0f;
constexpr float kBarRight = 350.0f;

}  // namespace

// Each maximum starts from 1, so heroStatFractions never divides by zero, even if no class had
// armour. The speed scale less the 0.7 floor is at least 0.3 for the same reason.
HeroStatScales heroStatScales() {
    HeroStatScales scales;
    for (const HeroClassInfo& info : kHeroClassTable) {
        scales.health = std::max(scales.health, info.baseHealth);
        scales.speed = std::max(scales.speed, info.speedFactor);
        scales.armour = std::max(scales.armour, info.armour);
    }
    return scales;
}

HeroStatFractions heroStatFractions(const HeroClassInfo& info, const HeroStatScales& scales) {
    HeroStatFractions f;
    f.health = info.baseHealth / scales.health;
    // With a fastest factor of 1.2, a class at 0.95 gets 0.25 / 0.5 = 0.5. A factor below 0.7
    // gives a negative fraction, which statBarFill lifts to 0.04.
    f.speed = (info.speedFactor - kSpeedFloor) / (scales.speed - kSpeedFloor);
    f.armour = info.armour / scales.armour;
    return f;
}

float statBarFill(float fraction) { return std::clamp(fraction, 0.04f, 1.0f); }

void drawStatBar(ImDrawList* list, const char* label, float fraction, const char* value, ImU32 fill) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float fontSize = ImGui::GetFontSize();
    list->AddText(at, IM_COL32(222, 214, 228, 255), engine::tr(label));

    // The bar's height follows the font size, so it stays within its text line at any interface
    // scale.
    const ImVec2 min(at.x + kBarLeft, at.y + fontSize * 0.25f);
    const ImVec2 max(at.x + kBarRight, at.y + fontSize * 0.8f);
    list->AddRectFilled(min, max, IM_COL32(30, 24, 40, 230), 4.0f);
    // The bar is 220 px wide, so a fraction of 0.5 fills 110 px. Back, fill and outline are added
    // in painting order.
    list->AddRectFilled(min, ImVec2(min.x + (max.x - min.x) * statBarFill(fraction), max.y), fill, 4.0f);
    list->AddRect(min, max, IM_COL32(102, 84, 119, 230), 4.0f, 0, 1.0f);
    list->AddText(ImVec2(max.x + 12.0f, at.y), IM_COL32(240, 208, 140, 255), value);
    // Draw list calls leave the layout cursor alone; this item moves it on to the next row.
    ImGui::Dummy(ImVec2(420.0f, fontSize + 6.0f));
}

}  // namespace game
