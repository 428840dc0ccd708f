// Shrine labels. Drawn in the frame, inside the Dear ImGui
// frame, with the current font.
#include "game/world/stage_objects_labels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include <glm/vec4.hpp>

#include "engine/text/translate.h"
#include "game/core/game.h"

namespace game {
namespace {

// Drawing walks the shrine list by index, skips depleted shrines and those whose anchor does not
// project within range, and measures the distance to the nearest hero. That distance and the
// shrine's index decide the text: the plain name, a use prompt, or the count of a running
// challenge. The prompt's prefix is then stripped, and the rest is drawn in the colour of the
// shrine's kind if the room left by the HUD sees the anchor.
constexpr float kShrineLabelDistance = 40.0f;
// Matches the use radius of updateShrines (3.2 squared is 10.24), so the prompt shows where
// pressing use works; change both together.
constexpr float kShrineNearRadius = 3.2f;
// Feeds only the prompt's wording; a running challenge shows its own clock from the event state.
constexpr float kChallengeSeconds = 30.0f;

}  // namespace

void shrineLabelText(const Game& game, const Shrine& shrine, std::int32_t index, bool near, char* out,
                     std::size_t size) {
    if (out == nullptr || size == 0) return;
    const char* name = engine::tr(shrineKindInfo(shrine.kind).name);
    switch (static_cast<ShrineKind>(shrine.kind)) {
        case ShrineKind::Combat:
            if (near)
                std::snprintf(out, size, engine::tr("[E / X] %s: przywołaj elity"), name);
            else
                std::snprintf(out, size, "%s", name);
            return;
        case ShrineKind::Challenge: {
            const WorldEventState& events = game.sim.events.worldEvents;
            // The index must be the shrine's position in the world's list. The running count comes
            // before the nearness test, so it also shows from afar.
            if (events.challengeShrine == index) {
                // Rounded up, so 0.2 s left still reads 1 and 0 appears only when no time remains.
                std::snprintf(out, size, engine::tr("Wyzwanie: %d / %d  (%.0f s)"),
                              static_cast<int>(events.challengeKills), static_cast<int>(events.challengeTarget),
                              std::ceil(static_cast<double>(events.challengeTimeLeft)));
                return;
            }
            if (!near) {
                std::snprintf(out, size, "%s", name);
                return;
            }
            const float helpers = static_cast<float>(std::max(game.joinedHeroCount() - 1, 0));
            // Each hero beyond the first adds half of the base. With stage 1 and two heroes: 1.5 x
            // 33 = 49.5, which the added 0.5 below turns into 50.
            const float target = (helpers * 0.5f + 1.0f) * (8.0f * static_cast<float>(game.sim.world.stage) + 25.0f);
            std::snprintf(out, size, engine::tr("[E / X] %s: zabij %d wrogów w %.0f s"), name,
                          static_cast<int>(target + 0.5f), static_cast<double>(kChallengeSeconds));
            return;
        }
        case ShrineKind::Blood:
        default:
            // The doubled percent sign prints as one, because the translated text is itself the
            // format; a translation must keep it, and the %s as well.
            if (near)
                std::snprintf(out, size, engine::tr("[E / X] %s: 25%% zdrowia za złoto"), name);
            else
                std::snprintf(out, size, "%s", name);
            return;
    }
}

void Game::drawShrineLabels(ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 viewOrigin,
                            glm::vec2 viewSize) {
    for (std::size_t i = 0; i < sim.world.shrines.size(); ++i) {
        const Shrine& shrine = sim.world.shrines[i];
        if (shrine.depleted) continue;
        // Ground positions are two-dimensional: their y is the world's z, and the height comes
        // from the ground.
        const glm::vec3 anchor(shrine.position.x, groundHeight(shrine.position) + 3.2f, shrine.position.y);
        glm::vec2 ndc;
        float w = 0.0f;
        if (!projectLabelPoint(viewProjection, anchor, kShrineLabelDistance, ndc, w)) continue;

        const std::int32_t hero = nearestHero(shrine.position, true);
        bool near = false;
        // A negative slot means no hero was found, so the label stays a plain name and the hero
        // array is not indexed.
        if (hero >= 0) {
            const float dx = sim.heroes[hero].position.x - shrine.position.x;
            const float dz = sim.heroes[hero].position.y - shrine.position.y;
            near = dx * dx + dz * dz <= kShrineNearRadius * kShrineNearRadius;
        }
        char text[96];
        shrineLabelText(*this, shrine, static_cast<std::int32_t>(i), near, text, sizeof text);
        const ShrineKindInfo& info = shrineKindInfo(shrine.kind);
        const std::uint32_t colour =
            ImGui::ColorConvertFloat4ToU32(ImVec4(info.colour[0], info.colour[1], info.colour[2], 1.0f));
        // The HUD is drawn over the world's labels: a shrine's label (the running challenge's
        // count above all) steps aside rather than vanish under it.
        const LabelRoom room = labelRoom(*this, viewOrigin, viewSize);
        const char* shown = stripPromptPrefix(text);
        if (!room.sees(anchor)) continue;
        drawOutlinedLabel(list, viewOrigin, viewSize, ndc, w, shown, colour, &room);
    }
}

}  // namespace game
