// The market's trader figures: each idles in place, turns to the nearest hero and waves once
// when a hero walks up to it.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/draw/character_models.h"
#include "game/town/market/town_drawing.h"
#include "game/town/town_helpers.h"

namespace game {

namespace {

constexpr float kTraderScales[4] = {0.86f, 0.95f, 1.02f, 0.80f};

// The view whose trader clock and greetings are used: the portal-view slot being drawn, else the
// hero view. Every view keeps its own so that drawing several views in one frame neither stops
// nor speeds up the waves.
int traderViewSlot(const Game& game) {
    if (game.portalViews.activePortalView >= 0 && game.portalViews.activePortalView < kTownViewSlots - 4)
        return 4 + game.portalViews.activePortalView;
    return std::clamp(int(game.frameState.viewedHero), 0, 3);
}

// The squared distance from a point to the nearest joined hero, with that hero's position; 1e9
// without one.
float nearestHero(const Game& game, glm::vec2 point, glm::vec2& heroPosition) {
    float best = 1e9f;
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined) continue;
        const glm::vec2 d = hero.position - point;
        const float squared = d.x * d.x + d.y * d.y;
        if (squared < best) {
            best = squared;
            heroPosition = hero.position;
        }
    }
    return best;
}

}  // namespace

void drawTownNpcsAt(Game& game, const std::vector<TownNpcSpot>& spots) {
    if (!game.sim.world.inTown) return;
    const int view = traderViewSlot(game);
    const float step = std::clamp(game.frameState.renderTime - game.townViews.traderClock[view], 0.0f, 0.1f);
    game.townViews.traderClock[view] = game.frameState.renderTime;

    const engine::Shader& skinned = game.gpu.shaders.skinned;
    skinned.use();
    skinned.setFloat("uUseTexture", 1.0f);
    skinned.setInt("uAlbedo", 0);
    engine::Shader* previousSkinned = game.gpu.shaders.activeSkinned;
    game.gpu.shaders.activeSkinned = &game.gpu.shaders.skinned;

    const int count = std::min(int(spots.size()), kTownTraderSlots);
    for (int j = 0; j < count; ++j) {
        const TownNpcSpot& spot = spots[std::size_t(j)];
        if (spot.traderModel >= 4) continue;
        const TraderModel& trader = game.gpu.traderModels[spot.traderModel];
        if (!trader.loaded || trader.idleClip < 0) continue;
        // The islet traders are culled; the four of the square always draw.
        if (j >= 4) {
            const glm::vec3 centre(spot.position.x, game.groundHeight(spot.position) + 1.5f, spot.position.y);
            if (!game.sphereVisible(centre, 5.0f)) continue;
        }
        const glm::vec2 at = traderStandPoint(spot);
        glm::vec2 heroPosition(0.0f);
        const float nearest = nearestHero(game, at, heroPosition);
        float yaw = spot.yaw;
        if (nearest < 100.0f) {
            const glm::vec2 d = heroPosition - at;
            if (d.x * d.x + d.y * d.y > 0.0001f) yaw = std::atan2(d.x, d.y);
        }

        const engine::Model& model = trader.model;
        const float waveDuration = trader.waveClip >= 0 ? model.animationDuration(trader.waveClip) : 0.0f;
        TraderGreeting& greeting = game.townViews.traderGreetings[view][j];
        const float weight = stepTraderGreeting(greeting, nearest, step, waveDuration);
        model.samplePose(trader.idleClip, 1.3f * float(spot.model) + game.frameState.renderTime, true,
                         game.townViews.traderIdleBones);
        if (weight > 0.0f) {
            model.samplePose(trader.waveClip, greeting.waveTime, false, game.townViews.traderWaveBones);
            const std::size_t bones =
                std::min(game.townViews.traderIdleBones.size(), game.townViews.traderWaveBones.size());
            for (std::size_t b = 0; b < bones; ++b)
                game.townViews.traderIdleBones[b] =
                    game.townViews.traderIdleBones[b] * (1.0f - weight) + game.townViews.traderWaveBones[b] * weight;
        }

        glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(at.x, game.groundHeight(at), at.y));
        matrix = glm::rotate(matrix, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
        matrix = glm::scale(matrix, glm::vec3(kTraderScales[spot.traderModel]));
        game.drawSkinned(model, matrix, game.townViews.traderIdleBones, glm::vec3(1.0f), 0.0f);
    }
    game.gpu.shaders.activeSkinned = previousSkinned;
    game.gpu.shaders.basic.use();
}

void drawTownNpcs(Game& game) {
    if (game.isMarketTown()) drawTownNpcsAt(game, townNpcSpots(game));
}

}  // namespace game
