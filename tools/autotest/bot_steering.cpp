// The bot's steering pieces: roaming points, the push away from enemies, hazards and dashes, the
// gate-portal keep-off, the overspeed watch of a burst and the stick a world move becomes.
#include "tools/autotest/bot.h"

#include <cmath>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace game::Bot {

namespace {

glm::vec2 unit(glm::vec2 v) {
    const float len = engine::length2d(v);
    return len > 0.0f ? v / len : glm::vec2{0.0f, 0.0f};
}

// A test-generator value in [0, 1): its top 24 bits.
float testUnit(TestTools& tools) { return static_cast<float>(tools.autotest.testRng() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

glm::vec2 drawRoamPoint(TestTools& tools, glm::vec2 hero) {
    Game& game = tools.game;
    const float h = game.sim.world.mapHalfSize;
    const float r = 0.8f * h;
    bool have = false;
    glm::vec2 last = hero;
    for (int i = 0; i < 10; ++i) {
        const float z = (testUnit(tools) * 2.0f - 1.0f) * 0.8f * h;
        const float x = (testUnit(tools) * 2.0f - 1.0f) * 0.8f * h;
        if (x * x + z * z > r * r) continue;
        const glm::vec2 candidate{x, z};
        // Unseen ground first: the fog still covers it.
        if (!game.isExplored(candidate)) return candidate;
        last = candidate;
        have = true;
    }
    return have ? last : hero;
}

glm::vec2 avoidance(const TestTools& tools, const HeroState& hero, glm::vec2 base, bool calmEnemies,
                    std::int32_t& nearEnemies) {
    const Game& game = tools.game;
    nearEnemies = 0;
    glm::vec2 enemySum{0.0f, 0.0f};
    glm::vec2 dangerSum{0.0f, 0.0f};
    for (const EnemyState& e : game.sim.enemies) {
        const glm::vec2 away = hero.position - e.position;
        const float d2 = engine::dot2d(away, away);
        if (d2 < 36.0f && d2 > 1e-4f) {
            enemySum += away / d2;
            ++nearEnemies;
        }
        if (e.dashState == static_cast<std::uint8_t>(EnemyDashState::WindUp) ||
            e.dashState == static_cast<std::uint8_t>(EnemyDashState::Dash)) {
            const glm::vec2 dir = unit(e.dashDir);
            const glm::vec2 side{-dir.y, dir.x};
            const float along = engine::dot2d(away, dir);
            const float across = engine::dot2d(away, side);
            if (along > -1.0f && along < 9.0f && std::fabs(across) < 1.6f) {
                dangerSum += across >= 0.0f ? side : -side;
            }
        }
    }
    for (const BossHazard& z : game.sim.bossHazards) {
        const glm::vec2 away = hero.position - z.position;
        const float d = engine::length2d(away);
        if (d < z.radius + 1.2f) dangerSum += d > 0.0f ? away / d : glm::vec2{1.0f, 0.0f};
    }
    glm::vec2 move = base;
    if (engine::length2d(dangerSum) > 0.0f) move += 3.0f * unit(dangerSum);
    const float w = calmEnemies ? 0.5f : currentStyle(tools).enemyAvoidance;
    move += w * enemySum;
    if (engine::length2d(base) > 0.0f) move = unit(move);
    return move;
}

namespace {

// A hero's place before a gate portal: along its facing f (depth, negative behind the plane) and
// across it along s (offset from the middle of the opening).
struct GatePortalFrame {
    glm::vec2 f;
    glm::vec2 s;
    float depth;
    float offset;
};

GatePortalFrame gatePortalFrame(glm::vec2 hero, glm::vec2 portal, float yaw) {
    GatePortalFrame frame{{engine::detSinf(yaw), engine::detCosf(yaw)}, {engine::detCosf(yaw), -engine::detSinf(yaw)},
                          0.0f, 0.0f};
    const glm::vec2 rel = hero - portal;
    frame.depth = engine::dot2d(rel, frame.f);
    frame.offset = engine::dot2d(rel, frame.s);
    return frame;
}

// The along-facing part of a direction takes the hero toward the portal's plane.
bool towardThePlane(const GatePortalFrame& frame, float toward) {
    return (toward > 0.0f && frame.depth < 0.0f) || (toward < 0.0f && frame.depth > 0.0f);
}

}  // namespace

bool keepOffGatePortal(glm::vec2& move, glm::vec2 hero, glm::vec2 portal, float yaw) {
    const GatePortalFrame frame = gatePortalFrame(hero, portal, yaw);
    if (std::fabs(frame.offset) >= 4.4975f || std::fabs(frame.depth) >= 3.5f) return false;
    const float toward = engine::dot2d(move, frame.f);
    if (!towardThePlane(frame, toward)) return false;
    move -= toward * frame.f;
    if (engine::length2d(move) < 0.2f) move = frame.offset >= 0.0f ? frame.s : -frame.s;
    move += (frame.depth >= 0.0f ? 0.5f : -0.5f) * frame.f;
    return true;
}

bool headingIntoGatePortal(glm::vec2 hero, glm::vec2 velocity, glm::vec2 portal, float yaw) {
    const GatePortalFrame frame = gatePortalFrame(hero, portal, yaw);
    // A slide drifts: a little wider than the opening.
    if (std::fabs(frame.offset) >= 5.5f || std::fabs(frame.depth) >= 8.0f) return false;
    return towardThePlane(frame, engine::dot2d(velocity, frame.f));
}

bool overspeedStep(BotState& bot, float ratio, float limit) {
    if (ratio > limit * 1.1f) {
        bot.overspeedTime += kStep;
    } else {
        bot.overspeedTime = 0.0f;
    }
    if (bot.overspeedTime > 0.3f && bot.overspeedReported == 0) {
        bot.overspeedReported = 1;
        return true;
    }
    return false;
}

glm::vec2 commandMove(glm::vec2 world, float aim) {
    const float c = engine::detCosf(aim);
    const float s = engine::detSinf(aim);
    return {world.x * c + world.y * s, world.x * s - world.y * c};
}

}  // namespace game::Bot
