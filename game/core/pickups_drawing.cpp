// Pickups and downed heroes in the world pass: the glow on the ground, the beam and the spinning
// model of each pickup (blinking in its last seconds), and the beacon over a downed hero's
// respawn point. Presentation only: it reads the simulation and writes nothing back.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "game/core/game.h"
#include "game/core/pickups.h"

namespace game {
namespace {

constexpr float kBlinkSeconds = 6.0f;
constexpr float kPi = 3.14159f;

// The fallback figure of a pickup whose effect model is missing: a sphere of the kind's colour
// on a small cube.
void drawFallbackFigure(Game& game, const glm::mat4& base, const glm::vec3& colour) {
    game.drawMesh(game.gpu.shapeMeshes[0], glm::scale(base, glm::vec3(0.35f)), colour, 0.6f, 0.0f);
    const glm::mat4 cube = glm::scale(glm::translate(base, glm::vec3(0.0f, -0.3f, 0.0f)), glm::vec3(0.22f));
    game.drawMesh(game.gpu.shapeMeshes[2], cube, colour * 0.7f, 0.3f, 0.0f);
}

}  // namespace

void Game::drawPickupGlows() {
    const float t = frameState.renderTime;
    for (const Pickup& pickup : sim.pickups) {
        const PickupKindInfo& info = pickupKindInfo(pickup.kind);
        const float d = 0.5f + 0.5f * std::sin(3.5f * t + pickup.position.x);
        const float b = pickup.life < kBlinkSeconds && std::sin(14.0f * t) < 0.0f ? 0.35f : 1.0f;
        drawGroundDisc(pickup.position.x, pickup.position.y, 0.85f + 0.12f * d, info.colour, (0.35f + 0.25f * d) * b,
                       0.55f);
    }
}

void Game::drawPickups(float alpha) {
    const float t = frameState.renderTime;
    for (const Pickup& pickup : sim.pickups) {
        if (pickup.life < kBlinkSeconds && std::sin(14.0f * t) < -0.3f) continue;
        const PickupKindInfo& info = pickupKindInfo(pickup.kind);
        const glm::vec2 p = pickup.position * alpha + pickup.prevPosition * (1.0f - alpha);
        const float ground = groundHeight(p);
        drawBeam(glm::vec3(p.x, ground, p.y), glm::vec3(p.x, ground + 2.6f, p.y), 0.035f, info.colour * 0.8f);

        const float hop = 1.2f * std::sin(std::min(2.0f * pickup.age, 1.0f) * kPi);
        const float y = ground + 1.0f + 0.12f * std::sin(3.0f * t + p.x) + hop;
        const float scale = 1.9f * std::min(3.0f * pickup.age, 1.0f);
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, y, p.y));
        model = glm::rotate(model, 1.8f * t + p.y, glm::vec3(0.0f, 1.0f, 0.0f));
        model = glm::scale(model, glm::vec3(scale));

        glm::vec3 tint(1.0f);
        if (pickup.kind == static_cast<std::uint8_t>(PickupKind::Heart)) {
            tint = glm::vec3(1.0f, 0.75f, 0.85f);
        } else if (pickup.kind == static_cast<std::uint8_t>(PickupKind::Bomb)) {
            tint = glm::vec3(0.7f + 0.3f * std::sin(23.0f * t));  // the fuse flickers
        }
        if (!pushFxInstance(info.fxModel, model, tint, 0.12f)) drawFallbackFigure(*this, model, info.colour);
    }
}

void Game::drawDownedHeroMarkers() {
    if (screen != Screen::InRun) return;
    const float t = frameState.renderTime;
    for (int j = 0; j < kHeroSlots; ++j) {
        const HeroState& hero = sim.heroes[j];
        if (!hero.joined || !hero.down || hero.lives < 1) continue;
        const glm::vec2 at = hero.respawnPoint;
        const float ground = groundHeight(at);
        const glm::vec3 colour = j == 0 ? glm::vec3(0.4f, 0.84f, 0.65f) : glm::vec3(0.89f, 0.71f, 1.0f);
        drawBeam(glm::vec3(at.x, ground, at.y), glm::vec3(at.x, ground + 9.0f, at.y), 0.18f, colour);
        for (int m = 0; m < 6; ++m) {
            const float angle = static_cast<float>(m) * 6.2831855f / 6.0f + 1.5f * t;
            const float height = ground + 0.3f + std::fmod(1.2f * t + 0.5f * static_cast<float>(m), 3.0f);
            const glm::vec3 mote(at.x + 1.6f * std::cos(angle), height, at.y + 1.6f * std::sin(angle));
            const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), mote), glm::vec3(0.12f));
            drawMesh(gpu.shapeMeshes[2], model, colour, 1.0f, 0.0f);
        }
    }
}

}  // namespace game
