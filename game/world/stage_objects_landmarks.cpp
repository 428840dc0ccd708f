// Landmark discovery: a hero coming near a landmark names it in the centre notice, once.
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/world/stage_objects_update.h"

namespace game {
namespace {

// Tests undiscovered landmarks against the heroes in slot order and announces each find with a
// translated notice.
constexpr float kDiscoverRadius = 30.0f;

}  // namespace

void discoverLandmarks(Game& game) {
    for (Landmark& landmark : game.sim.world.landmarks) {
        if (landmark.discovered) continue;
        for (int j = 0; j < kHeroSlots; ++j) {
            const HeroState& hero = game.sim.heroes[j];
            if (!hero.joined || hero.down) continue;
            const float dx = hero.position.x - landmark.position.x;
            const float dz = hero.position.y - landmark.position.y;
            // Squared distances avoid a root; a hero at exactly 30 still counts.
            if (dx * dx + dz * dz > kDiscoverRadius * kDiscoverRadius) continue;
            // This flag makes later calls skip the landmark, so it is announced once.
            landmark.discovered = 1;
            char text[96];
            std::snprintf(text, sizeof text, engine::tr("Odkryto: %s"),
                          engine::tr(landmarkKindInfo(landmark.kind).name));
            showFormattedNotice(game, text);
            // Without this, a second hero in range would repeat the notice.
            break;
        }
    }
}

}  // namespace game
