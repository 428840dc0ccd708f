// The title divider, the progress bar and the label/value row.
#include "game/draw/widgets/hud_widgets.h"

#include <algorithm>

#include "game/draw/widgets/ui_atlas.h"
#include "game/draw/widgets/ui_atlas_geometry.h"

namespace game {

void drawTitleDivider(ImDrawList* list, const ImVec2& centre, float width, float alpha) {
    const ImU32 clear = 0x005AA3C6u;
    // Both colours share their RGB bits and differ in the top alpha byte alone, so the bars fade
    // without shifting hue; alpha 0.5 gives 127.
    const ImU32 gold = clear | (ImU32(int(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)) << 24);
    const float h = width / 2.0f;
    const float x = centre.x;
    const float y = centre.y;
    // Colours in the order upper left, upper right, lower right, lower left.
    list->AddRectFilledMultiColor(ImVec2(x - h, y - 0.75f), ImVec2(x - 9.0f, y + 0.75f), clear, gold, gold, clear);
    list->AddRectFilledMultiColor(ImVec2(x + 9.0f, y - 0.75f), ImVec2(x + h, y + 0.75f), gold, clear, clear, gold);
    // The diamond reaches 5 from the centre and the bars stop at 9, leaving a gap of 4 on each
    // side.
    list->AddQuadFilled(ImVec2(x, y - 5.0f), ImVec2(x + 5.0f, y), ImVec2(x, y + 5.0f), ImVec2(x - 5.0f, y), gold);
}

void drawHudBar(float fraction, float height, ImU32 colour, const char* text, const UiAtlas* atlas, int icon) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImVec2 p = ImGui::GetCursorScreenPos();
    const float w0 = ImGui::GetContentRegionAvail().x;
    float w = w0;

    if (atlas != nullptr && icon != kNoIcon) {
        atlas->drawIcon(list, icon, ImVec2(p.x - 2.0f, p.y - 3.0f), height + 6.0f, 0xFFFFFFFFu);
        // At height 16 the bar starts 24 further right and is 24 narrower, so its right edge stays
        // where it was.
        p.x += height + 8.0f;
        w -= height + 8.0f;
    }

    const float r = std::min(height / 2.0f, 3.0f);
    list->AddRectFilled(p, ImVec2(p.x + w, p.y + height), 0xEB1D1216u, r);

    if (f > 0.0f) {
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
        // A channel of 0.5 becomes 0.685 at the top and 0.35 at the bottom; the added 0.06
        // brightens even a zero channel. Alpha is forced to 1, so the caller's alpha has no
        // effect.
        const ImU32 top = ImGui::ColorConvertFloat4ToU32(ImVec4(std::min(c.x * 1.25f + 0.06f, 1.0f),
                                                                std::min(c.y * 1.25f + 0.06f, 1.0f),
                                                                std::min(c.z * 1.25f + 0.06f, 1.0f), 1.0f));
        const ImU32 bottom = ImGui::ColorConvertFloat4ToU32(ImVec4(c.x * 0.7f, c.y * 0.7f, c.z * 0.7f, 1.0f));
        list->AddRectFilledMultiColor(ImVec2(p.x + 1.0f, p.y + 1.0f), ImVec2(p.x + f * w - 1.0f, p.y + height - 1.0f),
                                      top, top, bottom, bottom);
        // The highlight needs a bar at least 10 high; the max keeps its right end from falling
        // left of its start when the fill is narrow.
        if (height >= 10.0f)
            list->AddLine(ImVec2(p.x + 2.0f, p.y + 2.0f), ImVec2(std::max(p.x + f * w - 2.0f, p.x + 2.0f), p.y + 2.0f),
                          0x3CFFFFFFu, 1.0f);
    }

    // Drawn after the fill, because the gradient rectangle has square corners and would otherwise
    // cover the rounded outline.
    list->AddRect(p, ImVec2(p.x + w, p.y + height), 0xFF46738Au, r, 0, 1.2f);

    if (text != nullptr) {
        const ImVec2 size = ImGui::CalcTextSize(text);
        // Centred on the bar itself, without the icon's share of the row.
        const ImVec2 at(p.x + (w - size.x) / 2.0f, p.y + (height - size.y) / 2.0f);
        list->AddText(ImVec2(at.x + 1.0f, at.y + 1.0f), 0xC8000000u, text);
        list->AddText(at, 0xFFF5F0F5u, text);
    }

    // Draw list calls don't advance the layout, so this reserves the whole row, icon included, at
    // the original width.
    ImGui::Dummy(ImVec2(w0, height));
}

void drawStatRow(const UiAtlas* atlas, const char* label, const char* value, const ImVec4& valueColour, int icon) {
    if (atlas != nullptr && icon != kNoIcon) {
        atlas->iconItem(icon, ImGui::GetFontSize(), 0xFFFFFFFFu);
        ImGui::SameLine(0.0f, 5.0f);
    }
    ImGui::TextColored(hudLabelColour, "%s", label);
    // The offset counts from the window's left edge: width 300, padding 10 and a value 40 wide
    // start it at 250, ending at the padding.
    ImGui::SameLine(ImGui::GetWindowWidth() - ImGui::GetStyle().WindowPadding.x - ImGui::CalcTextSize(value).x);
    ImGui::TextColored(valueColour, "%s", value);
}

}  // namespace game
