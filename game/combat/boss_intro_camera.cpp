// The boss intro's camera: a clear side of the boss chosen once among ten turns, a slow swing
// around it, an eye high enough to see over the ground between, and the blend in and out of the
// hero's own camera. Drawing only: nothing here feeds the simulation.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

#include "game/combat/boss_intro.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"

namespace game {
namespace {

constexpr float kRayOffsets[3] = {-0.15f, 0.0f, 0.15f};
constexpr float kIntroFov = 48.0f;

}  // namespace

glm::vec2 chooseBossIntroView(glm::vec2 boss, glm::vec2 base, float d, float bodyRadius,
                              const std::vector<PropCollider>& colliders) {
    const float nearby = d + 3.0f;
    glm::vec2 best = base;
    float bestCost = 0.0f;
    bool first = true;
    for (const float a : kBossIntroViewAngles) {
        const glm::vec2 c = rotate2d(base, a);
        float cost = 0.3f * std::fabs(a);
        for (const PropCollider& collider : colliders) {
            const glm::vec2 rel{collider.x - boss.x, collider.z - boss.y};
            if (rel.x * rel.x + rel.y * rel.y > nearby * nearby) continue;
            const float clear = collider.radius + 1.2f;
            for (const float offset : kRayOffsets) {
                const glm::vec2 ray = rotate2d(c, offset);
                const float r = std::clamp(rel.x * ray.x + rel.y * ray.y, 0.0f, d + 1.0f);
                if (r <= bodyRadius) continue;
                const float px = rel.x - ray.x * r;
                const float pz = rel.y - ray.y * r;
                if (px * px + pz * pz < clear * clear) cost += 1.0f;
            }
        }
        if (first || cost < bestCost) {
            best = c;
            bestCost = cost;
            first = false;
        }
    }
    return best;
}

void Game::bossIntroCamera(glm::vec2 camXZ, glm::vec3& eye, glm::vec3& lookAt, float& fov) {
    if (!sim.boss.bossIntro.active || screen != Screen::InRun) {
        sim.boss.bossIntro.viewChosen = 0;
        return;
    }
    const EnemyState* boss = findBossEnemy(*this);
    if (boss == nullptr) return;
    const EnemyKindInfo& info = enemyKindInfo(boss->kind);
    const glm::vec2 at = boss->position;

    const float t = sim.boss.bossIntro.time;
    const float w = bossIntroEase(t / 0.9f) * (1.0f - bossIntroEase(t - 4.6f));
    const float d = 1.9f * info.height + 3.0f - 1.2f * bossIntroEase((t - 1.7f) / 0.7f);

    if (!sim.boss.bossIntro.viewChosen) {
        // Seen from beyond the boss, away from the teleporter, or else from the hero's side.
        const bool placed = sim.world.teleporterState != static_cast<std::uint8_t>(TeleporterState::Dormant);
        glm::vec2 b = placed ? at - sim.world.teleporterPos : camXZ - at;
        const float length = std::sqrt(b.x * b.x + b.y * b.y);
        b = length < 0.5f ? glm::vec2(0.0f, 1.0f) : b / length;
        sim.boss.bossIntro.viewDir = chooseBossIntroView(at, b, d, info.radius, sim.world.propColliders);
        sim.boss.bossIntro.viewChosen = 1;
    }

    const glm::vec2 c = rotate2d(sim.boss.bossIntro.viewDir, 0.15f - 0.06f * t);
    const glm::vec2 e = at + c * d;

    const float bossGround = groundHeight(at);
    const float look = bossGround + 0.62f * info.height + 0.5f * bossIntroRiseOffset(*this, *boss);
    float height = std::max(groundHeight(e) + 0.8f, bossGround + 0.35f * info.height);
    for (int i = 1; i <= 7; ++i) {
        // The sight line from the eye to the look point clears the ground between them.
        const float g = static_cast<float>(i) / 8.0f;
        const glm::vec2 p = e + g * (at - e);
        const float q = groundHeight(p) + 0.7f;
        if (q > height * (1.0f - g) + look * g) height = std::max(height, (q - look * g) / (1.0f - g));
    }

    eye += w * (glm::vec3(e.x, height, e.y) - eye);
    lookAt += w * (glm::vec3(at.x, look, at.y) - lookAt);
    fov += w * (kIntroFov - fov);
}

}  // namespace game
