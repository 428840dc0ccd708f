// The touch controls drawn over everything once a finger has touched the screen, and the
// interaction hint that world prompts begin with.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "engine/runner/imgui_glue.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/hud_layout.h"

namespace game {

namespace {

// The keyboard and gamepad hint that opens every world prompt offering an interaction.
constexpr char kPromptPrefix[] = "[E / X] ";
// sizeof also counts the terminating zero, which must stay out of the comparison; what remains is
// 8 characters, the trailing space included.
constexpr std::size_t kPromptPrefixLength = sizeof kPromptPrefix - 1;

constexpr float kPi = 3.14159265f;

ImVec2 scaled(const glm::vec2& p, float k) { return ImVec2(p.x * k, p.y * k); }

// Measures the text at a starting size, lets fitTouchLabel adjust that size to the button, then
// measures again, because centring needs the extent at the final size. The dark copy one unit down
// and right goes first so that the light text lies over it.
void drawButtonLabel(ImDrawList* list, ImFont* font, const ImVec2& centre, float radius, const char* text) {
    float size = touchLabelStartSize(radius);
    size = fitTouchLabel(size, font->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x, radius);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    const ImVec2 at(centre.x - extent.x / 2.0f, centre.y - extent.y / 2.0f);
    list->AddText(font, size, ImVec2(at.x + 1.0f, at.y + 1.0f), 0xC8000000u, text);
    list->AddText(font, size, at, 0xEBC8E6F5u, text);
}

}  // namespace

// The result points into the caller's text, so it lives only as long as that text does. Null, or a
// text without the prefix, comes back unchanged and marks nothing.
const char* Game::stripPromptPrefix(const char* text) {
    if (text == nullptr || std::strncmp(text, kPromptPrefix, kPromptPrefixLength) != 0) return text;
    // Set before the touch check, so the flag is raised for keyboard and gamepad play too.
    // drawTouchControls reads it to light the use button, so a prompt has to pass through here
    // before the buttons are drawn to light them in that pass.
    frameState.interactionAvailable = true;
    // Once touch input was used the hint names keys the player does not press: the use button
    // lights instead. The text itself stays as it is (it may be a translation or a literal).
    return commandLatch.input.touchSeen ? text + kPromptPrefixLength : text;
}

void drawTouchControls(Game& game) {
    const engine::Input& input = game.commandLatch.input;
    if (!input.touchSeen || !input.touchVisible) return;
    // The input works in window pixels, the interface in interface units.
    const float k = 1.0f / engine::uiScale();
    // The foreground list is rendered after all ImGui windows, which keeps the controls on top of
    // them.
    ImDrawList* list = ImGui::GetForegroundDrawList();

    if (input.stickActive) {
        const ImVec2 base = scaled(input.stickCentre, k);
        const float r = input.stickRadius * k;
        list->AddCircleFilled(base, r, 0x1CFFFFFFu, 48);
        list->AddCircle(base, r, 0x46FFFFFFu, 48, 2.0f);
        list->AddCircleFilled(scaled(input.stickKnob, k), 0.4f * r, 0x6EB4DCFFu, 32);
    }

    // The clamp keeps the index inside the heroes array whatever the session holds: a slot of -1
    // reads hero 0.
    const int slot = std::clamp(game.netSession.localSlot, 0, kHeroSlots - 1);
    const HeroState& hero = game.sim.heroes[slot];
    const HeroClassInfo& heroClass = heroClassInfo(hero.heroClass);
    ImFont* font = game.gpu.fontStrong != nullptr ? game.gpu.fontStrong : ImGui::GetFont();
    const float time = static_cast<float>(ImGui::GetTime());

    for (int i = 0; i < engine::kTouchButtonCount; ++i) {
        const engine::TouchButton& button = input.touchButtons[i];
        const ImVec2 p = scaled(button.centre, k);
        const float d = button.radius * k;
        ImU32 fill = button.held ? 0x5AA0DCFFu : 0x6E181014u;
        ImU32 outline = 0x968CC8E6u;
        if (i == engine::kTouchUse && game.frameState.interactionAvailable) {
            // The sine is shifted to 0..1, so alpha swings between 90 and 170, about once a second
            // (2 pi / 6).
            const int alpha = static_cast<int>((std::sin(6.0f * time) * 0.5f + 0.5f) * 80.0f + 90.0f);
            fill = IM_COL32(255, 200, 80, alpha);
            outline = 0xFF78DCFFu;
        }
        list->AddCircleFilled(p, d, fill, 40);
        list->AddCircle(p, d, outline, 40, 2.0f);

        char number[16];
        const char* label = nullptr;
        switch (i) {
            case engine::kTouchJump: label = engine::tr("Skok"); break;
            case engine::kTouchSlide: label = engine::tr("Ślizg"); break;
            case engine::kTouchAbility: label = engine::tr(heroClass.abilityName); break;
            case engine::kTouchUse: label = engine::tr("Użyj"); break;
            case engine::kTouchView: label = engine::tr("Widok"); break;
            case engine::kTouchMap: label = engine::tr("Mapa"); break;
            default: break;
        }
        // The wedge starts at the top (-90 degrees) and, as y grows downwards, opens clockwise: a
        // fraction of 0.5 ends at the bottom. It is drawn over the button's fill and before the
        // label, so the number stays readable.
        if (i == engine::kTouchAbility && hero.abilityCooldown > 0.0f) {
            const float fr = abilityPieFraction(hero.abilityCooldown, heroClass.abilityCooldown);
            list->PathLineTo(p);
            list->PathArcTo(p, d - 1.0f, -kPi / 2.0f, fr * 2.0f * kPi - kPi / 2.0f, 32);
            list->PathFillConvex(0x96000000u);
            // Rounded up, so 0.2 s left still reads 1 and 0 is not shown while the ability cools
            // down. The number replaces the ability's name; its buffer belongs to this loop pass
            // and outlives the label's drawing below.
            std::snprintf(number, sizeof number, "%.0f", std::ceil(hero.abilityCooldown));
            label = number;
        }
        if (i == engine::kTouchPause) {
            // Two upright bars, mirrored about the centre. With d = 50, h is 25 and b is 9, so
            // they span 5.4 to 18 units to either side.
            const float h = d / 2.0f;
            const float b = 0.18f * d;
            list->AddRectFilled(ImVec2(p.x - 2.0f * b, p.y - h), ImVec2(p.x - 0.6f * b, p.y + h), outline);
            list->AddRectFilled(ImVec2(p.x + 0.6f * b, p.y - h), ImVec2(p.x + 2.0f * b, p.y + h), outline);
        }
        if (label != nullptr) drawButtonLabel(list, font, p, d, label);
    }
}

}  // namespace game
