// The islets' world labels: each islet's name over its gate on the square, "Powrót do miasta"
// over each gate on an islet, and the name over the islet the viewed hero stands on, fading in
// and out. The same label drawer serves the player's island. Drawing only.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/island/island_labels.h"
#include "game/town/island/islet_labels.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

using engine::tr;

// Turns points in the world into text on an ImGui draw list, inside the screen rectangle given by
// origin and size. For a label, isletLabelPlace first decides from the clip point whether it
// shows, how large and how opaque; the LabelRoom then checks the sight to the point and finds room
// for the block, and the plate is drawn before the text so that it lies underneath. isleLabels
// does this for the player's island first and then for the islets. The fade of the name over an
// islet is kept between frames in labelFade.
constexpr float kLabelLift = 7.6f;
constexpr float kGateLabelReach = 34.0f;
constexpr float kLandingLabelReach = 30.0f;
constexpr float kIsletLabelReach = 40.0f;
constexpr glm::vec3 kLandingColour{1.0f, 0.86f, 0.55f};
constexpr glm::vec3 kIsletLabelColour{0.98f, 0.84f, 0.5f};
// The subtitle's least size: at 0.62 of a far title's it could not be read.
constexpr float kLeastSubtitle = 12.5f;

ImU32 packColour(const glm::vec3& c, float alpha) {
    // Clamped before the conversion, because IM_COL32 shifts the channels together and a value
    // above 255 would spill into its neighbour.
    const auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(alpha));
}

void outlinedText(ImDrawList* list, ImFont* font, float size, glm::vec2 at, const glm::vec3& colour, float alpha,
                  const char* text) {
    drawOutlinedText(list, font, size, at, packColour(colour, alpha), text);
}

}  // namespace

IsletLabelPlace isletLabelPlace(const glm::vec4& clip, float reach) {
    IsletLabelPlace place;
    const float w = clip.w;
    // The test of w comes first, so the divisions after it never meet zero or a point behind the
    // camera.
    if (w <= 0.1f || w > reach || std::abs(clip.x / w) > 1.0f || std::abs(clip.y / w) > 1.0f) return place;
    place.shown = true;
    place.ndc = {clip.x / w, clip.y / w};
    // With a reach of 34, w = 30 gives alpha 0.5 and w = 26 or less gives 1.
    place.alpha = std::clamp((reach - w) * 0.125f, 0.0f, 1.0f);
    // The size follows 352 / w between its limits: 26 up to about 13.5 away, 22 at 16, and 13 from
    // about 27 on.
    place.size = std::clamp(352.0f / w, 13.0f, 26.0f);
    place.depth = w;
    return place;
}

void isleLabels(Game& game, ImDrawList* list, const glm::mat4& viewProj, glm::vec2 origin, glm::vec2 size, int hero) {
    if (list == nullptr || game.sim.world.terrain.isles.empty() || game.sim.menuBackdrop != 0) return;
    ImFont* titleFont = game.gpu.fontTitle != nullptr ? game.gpu.fontTitle : ImGui::GetFont();
    ImFont* bodyFont = ImGui::GetFont();
    const auto screenOf = [&](glm::vec2 ndc) {
        // Clip space has y pointing up and the screen has it pointing down, so y is flipped: ndc y
        // = 1 lands on the top edge, origin.y.
        return glm::vec2((0.5f + 0.5f * ndc.x) * size.x + origin.x, (0.5f - 0.5f * ndc.y) * size.y + origin.y);
    };
    // Every label keeps to the view and clear of the HUD, title and subtitle as one block.
    const LabelRoom room = labelRoom(game, origin, size);
    // The drawer every islet and island label goes through.
    const auto label = [&](const glm::vec3& position, const char* title, const char* subtitle, const glm::vec3& colour,
                           float reach, float opacity) {
        const IsletLabelPlace place = isletLabelPlace(viewProj * glm::vec4(position, 1.0f), reach);
        if (!place.shown || !room.sees(position)) return;
        const float alpha = place.alpha * opacity;
        const char* shownTitle = tr(title);
        const ImVec2 extent = titleFont->CalcTextSizeA(place.size, 1e9f, 0.0f, shownTitle);
        const char* shownSubtitle = subtitle != nullptr ? tr(subtitle) : nullptr;
        // A title of 26 gives a subtitle of 16.1; a title of 13 would give 8.1 and gets 12.5
        // instead.
        const float small = std::max(0.62f * place.size, kLeastSubtitle);
        // Without a subtitle the height of -1 cancels the 1 pixel gap added in the block's height,
        // so the block is exactly the title.
        const ImVec2 under =
            shownSubtitle != nullptr ? bodyFont->CalcTextSizeA(small, 1e9f, 0.0f, shownSubtitle) : ImVec2(0.0f, -1.0f);
        const glm::vec2 block(std::max(extent.x, under.x), extent.y + 1.0f + under.y);
        glm::vec2 at = screenOf(place.ndc) - glm::vec2(0.5f * block.x, 0.0f);
        if (!room.placePlated(at, block, place.depth)) return;
        // Taken after the placing, from the corner that the block ended up with; title and
        // subtitle are then centred on it separately, as their widths differ.
        const float middle = at.x + 0.5f * block.x;
        drawLabelPlate(list, at, block, alpha);
        outlinedText(list, titleFont, place.size, {middle - 0.5f * extent.x, at.y}, colour, alpha, shownTitle);
        if (shownSubtitle == nullptr) return;
        outlinedText(list, bodyFont, small, {middle - 0.5f * under.x, at.y + extent.y + 1.0f}, {0.94f, 0.92f, 0.88f},
                     alpha, shownSubtitle);
    };
    drawIslandLabels(
        game,
        [&](const glm::vec3& position, const char* title, const char* subtitle, const glm::vec3& colour, float reach) {
            label(position, title, subtitle, colour, reach, 1.0f);
        },
        hero);

    const int h = std::clamp(hero, 0, kHeroSlots - 1);
    const std::int32_t standing = game.sim.world.terrain.isleAt(game.sim.heroes[h].position);
    // The share of the remaining way that a fade covers in this frame: 0.05 at 60 frames a second.
    // The cap at 1 keeps a long frame from overshooting.
    const float step = std::min(3.0f * ImGui::GetIO().DeltaTime, 1.0f);
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        const IsletInfo& row = kIslets[static_cast<std::size_t>(i)];
        const glm::vec2 d = isletDirection(i);
        const glm::vec2 gate = isletGatePosition(i);
        label({gate.x, game.groundHeight(gate) + kLabelLift, gate.y}, isletName(i), isletSubtitle(i), row.colour,
              kGateLabelReach, 1.0f);

        const glm::vec2 landing = isletLandingPosition(i);
        const glm::vec3 backPoint(landing.x, game.groundHeight(landing) + kLabelLift, landing.y);
        // The way back has no subtitle, so it takes the same steps as the drawer above with the
        // title's extent as the whole block.
        const IsletLabelPlace back = isletLabelPlace(viewProj * glm::vec4(backPoint, 1.0f), kLandingLabelReach);
        if (back.shown && room.sees(backPoint)) {
            const char* text = tr("Powrót do miasta");
            const ImVec2 extent = titleFont->CalcTextSizeA(back.size, 1e9f, 0.0f, text);
            glm::vec2 at = screenOf(back.ndc) - glm::vec2(0.5f * extent.x, 0.0f);
            if (room.placePlated(at, {extent.x, extent.y}, back.depth)) {
                drawLabelPlate(list, at, {extent.x, extent.y}, back.alpha);
                outlinedText(list, titleFont, back.size, at, kLandingColour, back.alpha, text);
            }
        }

        // setupIsletIsles puts the islets first among the isles, so the isle under the hero can be
        // compared with the islet index. The fade is stepped before anything is skipped, so it
        // also runs down after the hero leaves.
        float& fade = game.townViews.islets.labelFade[i];
        fade += ((standing == i ? 1.0f : 0.0f) - fade) * step;
        // The fade only creeps toward 0, so a small remainder counts as gone.
        if (fade < 0.01f) continue;
        const bool training = row.kind == IsletKind::TrainingIslet;
        // Over the dummy on the training islet, otherwise one unit beyond the stall that
        // placeIsletProps sets 5.5 from the centre.
        const glm::vec2 over = (row.distance + (training ? 1.0f : 6.5f)) * d;
        label({over.x, game.groundHeight(over) + (training ? 4.0f : 5.2f), over.y}, isletName(i), isletSubtitle(i),
              kIsletLabelColour, kIsletLabelReach, fade);
    }
}

}  // namespace game
