// Visual effect state beside the simulation: particle bursts, the per-frame ageing of particles,
// floating numbers and screen flashes, and the look variation of enemies. None of it feeds back
// into the simulation, is hashed or is saved; its random numbers come from the effect source, or
// for the enemy look from a hash of the enemy's id and the run seed, never from a run stream.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/core/enemy_look.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr std::size_t kParticleCap = 900;

// The look variation of one enemy kind: relative jitters, the turn used with probability
// 1 - threshold, the tint mode (0 none, 1 bone palette, 2 grey) and the chance of a head part.
struct LookRow {
    float vary0;
    float vary1;
    float size;
    float turnAmplitude;
    float turnThreshold;
    int tintMode;
    float headChance;
};

constexpr float kPi = 3.1415927f;
constexpr LookRow kLookRows[kEnemyKindCount] = {
    {0.10f, 0.14f, 0.07f, 0.6f, 0.3f, 1, 0.5f},   // skeleton
    {0.08f, 0.12f, 0.06f, kPi, 0.25f, 1, 0.0f},   // skeleton rogue
    {0.06f, 0.08f, 0.05f, 0.35f, 0.4f, 1, 0.0f},  // skeleton warrior
    {0.05f, 0.06f, 0.05f, kPi, 0.3f, 1, 0.0f},    // skeleton archer
    {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0.0f},      // necromancer
    {0.10f, 0.14f, 0.08f, 0.35f, 0.3f, 2, 0.0f},  // imp
    {0.10f, 0.0f, 0.08f, 0.6f, 0.3f, 2, 0.0f},    // hellhound
    {0.08f, 0.10f, 0.06f, 0.3f, 0.4f, 2, 0.0f},   // horned brute
    {0.06f, 0.08f, 0.05f, kPi, 0.3f, 2, 0.0f},    // cultist
    {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0.0f},      // lord of ashes
};

constexpr glm::vec3 kBonePalette[6] = {
    {1.0f, 1.0f, 1.0f},    {1.04f, 0.95f, 0.80f}, {1.10f, 1.08f, 1.06f},
    {0.80f, 0.76f, 0.72f}, {0.86f, 0.95f, 0.80f}, {0.98f, 0.88f, 0.84f},
};

// The lowbias32 integer hash.
std::uint32_t lowbias32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// One draw of the look hash: advances it and gives 24 bits in [0, 1).
float lookDraw(std::uint32_t& h) {
    h = lowbias32(h + 0x6D2B79F5u);
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

void Game::spawnParticles(const glm::vec3& position, std::int32_t count, const glm::vec3& colour, float speed,
                          float size) {
    static constexpr float kDensity[3] = {0.3f, 0.6f, 1.0f};
    const float f = kDensity[std::clamp(progress.settings.particles, 0, 2)];
    // The rounding draw is made on every call, so the sequence does not depend on the cap.
    const float u0 = fxRandomUnit(frameState.fxRandom);
    const float n = static_cast<float>(count) * f;
    const float whole = std::trunc(n);
    const int total = static_cast<int>(whole) + (n - whole > u0 ? 1 : 0);
    for (int i = 0; i < total; ++i) {
        if (sim.particles.size() >= kParticleCap) break;
        const float u1 = fxRandomUnit(frameState.fxRandom);
        const float u2 = fxRandomUnit(frameState.fxRandom);
        const float u3 = fxRandomUnit(frameState.fxRandom);
        const float u4 = fxRandomUnit(frameState.fxRandom);
        const float u5 = fxRandomUnit(frameState.fxRandom);
        const float u6 = fxRandomUnit(frameState.fxRandom);
        // Always upward-biased: the vertical part is at least 0.6 before normalising.
        glm::vec3 direction(2.0f * u3 - 1.0f, u2 + 0.6f, 2.0f * u1 - 1.0f);
        direction /= std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        Particle particle;
        particle.position = position;
        particle.velocity = direction * (speed * (0.5f + u5));
        particle.colour = colour;
        particle.life = 0.35f + 0.45f * u4;
        particle.maxLife = particle.life;
        particle.size = size * (0.6f + 0.6f * u6);
        sim.particles.push_back(particle);
    }
}

void Game::updateFxForFrame(float dt) {
    for (HeroCamera& camera : frameState.heroCameras) {
        camera.trauma = std::max(camera.trauma - 1.6f * dt, 0.0f);
        camera.hurtFlash = std::max(camera.hurtFlash - 2.5f * dt, 0.0f);
    }
    for (float& flash : frameState.portalArrivalFlash) flash = std::max(flash - 1.6f * dt, 0.0f);
    frameState.portalEyeFlash = std::max(frameState.portalEyeFlash - dt / 1.1f, 0.0f);
    if (frameState.portalRippleAge >= 0.0f) {
        frameState.portalRippleAge += dt;
        if (frameState.portalRippleAge > 1.4f) frameState.portalRippleAge = -1.0f;
    }

    for (std::size_t i = 0; i < frameState.floatingNumbers.size();) {
        FloatingNumber& number = frameState.floatingNumbers[i];
        number.position.y += 1.2f * dt;
        number.age += dt;
        if (number.age > kFloatingNumberLife) {
            number = frameState.floatingNumbers.back();
            frameState.floatingNumbers.pop_back();
            continue;
        }
        ++i;
    }

    for (std::size_t i = 0; i < sim.particles.size();) {
        Particle& p = sim.particles[i];
        p.life -= dt;
        if (p.life <= 0.0f) {
            p = sim.particles.back();
            sim.particles.pop_back();
            continue;
        }
        p.velocity.y -= 18.0f * dt;
        p.position.z += p.velocity.z * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        const float ground = groundHeight(glm::vec2(p.position.x, p.position.z));
        if (p.position.y < ground) {
            // A damped bounce.
            p.position.y = ground;
            p.velocity.x *= 0.6f;
            p.velocity.z *= 0.6f;
            p.velocity.y = std::fabs(p.velocity.y) * 0.35f;
        }
        ++i;
    }
}

EnemyLook Game::enemyLookVariation(EnemyKind kind, std::int32_t enemyId) const {
    EnemyLook look;
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kEnemyKindCount) return look;
    const LookRow& row = kLookRows[k];
    std::uint32_t h = lowbias32((static_cast<std::uint32_t>(k) << 24) ^
                                (static_cast<std::uint32_t>(enemyId) * 0x9E3779B9u) ^ sim.runSeed);
    look.vary0 = (2.0f * lookDraw(h) - 1.0f) * row.vary0 + 1.0f;
    look.vary1 = (2.0f * lookDraw(h) - 1.0f) * row.vary1 + 1.0f;
    look.size = (2.0f * lookDraw(h) - 1.0f) * row.size + 1.0f;
    if (lookDraw(h) >= row.turnThreshold) look.turn = (2.0f * lookDraw(h) - 1.0f) * row.turnAmplitude;
    const float tint = lookDraw(h);
    if (row.tintMode == 1) {
        look.tint = kBonePalette[std::min(static_cast<int>(6.0f * tint), 5)];
    } else if (row.tintMode == 2) {
        const float g = 0.86f + 0.26f * tint;
        look.tint = glm::vec3(g, g, g);
    }
    if (lookDraw(h) < row.headChance) {
        lookDraw(h);
        look.headPart = 1;
    }
    return look;
}

}  // namespace game
