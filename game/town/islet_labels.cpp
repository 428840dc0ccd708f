// The islets' world labels: each islet's name over its gate on the square, "Powrót do miasta"
// over each gate on an islet, and the name over the islet the viewed hero stands on, fading in
// and out. The same label drawer serves the player's island. Drawing only.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/town/island_labels.h"
#include "game/town/islet_labels.h"
#include "game/town/islet_table.h"

namespace game {
namespace {

using engine::tr;

// Height above the ground of the labels over both kinds of gate.
constexpr float kLabelLift = 7.6f;
// The three reaches are limits on the clip-space w, the distance at which a label is gone.
constexpr float kGateLabelReach = 34.0f;
constexpr float kLandingLabelReach = 30.0f;
constexpr float kIsletLabelReach = 40.0f;
constexpr glm::vec3 kLandingColour{1.0f, 0.86f, 0.55f};
constexpr glm::vec3 kIsletLabelColour{0.98f, 0.84f, 0.5f};

// Channels are clamped before scaling, so a value out of range cannot spill into its neighbour;
// 0.5 becomes 127.
ImU32 packColour(const glm::vec3& c, float alpha) {
    const auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(alpha));
}

void shadowedText(ImDrawList* list, ImFont* font, float size, ImVec2 at, const glm::vec3& colour, float alpha,
                  const char* text) {
    // The shadow goes first so that the text covers it, and its alpha follows the text's, so both
    // fade together.
    list->AddText(font, size, ImVec2(at.x + 1.5f, at.y + 1.5f), packColour(glm::vec3(0.0f), 0.75f * alpha), text);
    list->AddText(font, size, at, packColour(colour, alpha), text);
}

}  // namespace

// Projects a clip-space point to a label's place, strength and size. Points behind the camera or
// too close to it, beyond reach or off the screen return early, so callers have to test shown
// before using the rest.
IsletLabelPlace isletLabelPlace(const glm::vec4& clip, float reach) {
    IsletLabelPlace place;
    const float w = clip.w;
    if (w <= 0.1f || w > reach || std::abs(clip.x / w) > 1.0f || std::abs(clip.y / w) > 1.0f) return place;
    place.shown = true;
    place.ndc = {clip.x / w, clip.y / w};
    // Fades over the last 8 units: with reach 34, w = 30 gives 0.5, and from 26 inwards the label
    // is full.
    place.alpha = std::clamp((reach - w) * 0.125f, 0.0f, 1.0f);
    // The size falls with distance between its limits: 22 at w = 16, 26 up to about 13.5 and 13
    // from about 27 on.
    place.size = std::clamp(352.0f / w, 13.0f, 26.0f);
    return place;
}

void Game::isleLabels(ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size, int hero) {
    if (list == nullptr || sim.world.terrain.isles.empty() || sim.menuBackdrop != 0) return;
    ImFont* titleFont = gpu.fontTitle != nullptr ? gpu.fontTitle : ImGui::GetFont();
    ImFont* bodyFont = ImGui::GetFont();
    const auto screenOf = [&](glm::vec2 ndc) {
        // The vertical axis is flipped: ndc y of 1 is the top of the view, and (0, 0) its middle.
        return ImVec2((0.5f + 0.5f * ndc.x) * size.x + origin.x, (0.5f - 0.5f * ndc.y) * size.y + origin.y);
    };
    // The drawer every islet and island label goes through.
    const auto label = [&](const glm::vec3& position, const char* title, const char* subtitle, const glm::vec3& colour,
                           float reach, float opacity) {
        const IsletLabelPlace place = isletLabelPlace(viewProj * glm::vec4(position, 1.0f), reach);
        if (!place.shown) return;
        const float alpha = place.alpha * opacity;
        const char* shownTitle = tr(title);
        const ImVec2 extent = titleFont->CalcTextSizeA(place.size, 1e9f, 0.0f, shownTitle);
        ImVec2 at = screenOf(place.ndc);
        at.x -= 0.5f * extent.x;
        shadowedText(list, titleFont, place.size, at, colour, alpha, shownTitle);
        if (subtitle == nullptr) return;
        const char* shownSubtitle = tr(subtitle);
        const float small = 0.62f * place.size;
        const ImVec2 under = bodyFont->CalcTextSizeA(small, 1e9f, 0.0f, shownSubtitle);
        // Centred on the projected point again, because at.x has already been moved by half the
        // title's width.
        const ImVec2 below(screenOf(place.ndc).x - 0.5f * under.x, at.y + extent.y + 1.0f);
        shadowedText(list, bodyFont, small, below, {0.94f, 0.92f, 0.88f}, alpha, shownSubtitle);
    };
    drawIslandLabels(*this,
                     [&](const glm::vec3& position, const char* title, const char* subtitle, const glm::vec3& colour,
                         float reach) { label(position, title, subtitle, colour, reach, 1.0f); },
                     hero);

    // Keeps the index valid, so a hero of -1 is treated as slot 0.
    const int h = std::clamp(hero, 0, kHeroSlots - 1);
    const std::int32_t standing = sim.world.terrain.isleAt(sim.heroes[h].position);
    // Share of the remaining fade covered in this frame, 6 % at 0.02 s. The cap of 1 stops a long
    // frame from overshooting.
    const float step = std::min(3.0f * ImGui::GetIO().DeltaTime, 1.0f);
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        const IsletInfo& row = kIslets[static_cast<std::size_t>(i)];
        const glm::vec2 d = isletDirection(i);
        const glm::vec2 gate = isletGatePosition(i);
        label({gate.x, groundHeight(gate) + kLabelLift, gate.y}, isletName(i), isletSubtitle(i), row.colour,
              kGateLabelReach, 1.0f);

        const glm::vec2 landing = isletLandingPosition(i);
        const IsletLabelPlace back =
            isletLabelPlace(viewProj * glm::vec4(landing.x, groundHeight(landing) + kLabelLift, landing.y, 1.0f),
                            kLandingLabelReach);
        if (back.shown) {
            const char* text = tr("Powrót do miasta");
            const ImVec2 extent = titleFont->CalcTextSizeA(back.size, 1e9f, 0.0f, text);
            ImVec2 at = screenOf(back.ndc);
            at.x -= 0.5f * extent.x;
            shadowedText(list, titleFont, back.size, at, kLandingColour, back.alpha, text);
        }

        // Kept between frames, one per islet: it moves towards 1 while the hero stands there and
        // back to 0 afterwards, so two names can overlap while one fades out.
        float& fade = frameState.islets.labelFade[i];
        fade += ((standing == i ? 1.0f : 0.0f) - fade) * step;
        // The fade only approaches 0, so a small remainder is treated as gone.
        if (fade < 0.01f) continue;
        const bool training = row.kind == IsletKind::TrainingIslet;
        // On the training islet the extra 1.0 puts the name over the dummy, which stands at the
        // same distance + 1; on the others it hangs 6.5 beyond the centre.
        const glm::vec2 over = (row.distance + (training ? 1.0f : 6.5f)) * d;
        label({over.x, groundHeight(over) + (training ? 4.0f : 5.2f), over.y}, isletName(i), isletSubtitle(i),
              kIsletLabelColour, kIsletLabelReach, fade);
    }
}

}  // namespace game
