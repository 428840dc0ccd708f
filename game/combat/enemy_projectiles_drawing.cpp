// The warnings the horde gives before it strikes, drawn in the glow pass (the basic program bound
// in its ground-decal mode): the patch of a rising enemy, the lane of a dash about to start, each
// boss attack's wind-up, and the boss hazards before and while they act. Drawing only: it reads
// the simulation and changes none of it.
#include <algorithm>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/math/det_math.h"
#include "game/combat/boss_hazards.h"
#include "game/combat/bosses.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/combat/spawn_director.h"
#include "game/core/game.h"

namespace game {
namespace {

// Turns timers kept by the simulation into decals whose size or opacity tells how close a strike
// is. Game::drawEnemyTelegraphs walks the enemies, then the hazards, and hands each to the helper
// its state calls for. Round marks go through drawGroundDisc and lanes through drawTelegraphDecal.
// One pulse, worked out per call from the render time, is shared by dash lanes and waiting
// hazards, so they throb together.
constexpr float kLaneRing = 0.6f;
const glm::vec3 kDangerRed{1.0f, 0.15f, 0.1f};
const glm::vec3 kFireOrange{1.0f, 0.45f, 0.1f};

float sine(float x) { return engine::detSinf(x); }

void drawRising(Game& game, const EnemyState& enemy) {
    // Grows from 0 at 1.3 on the timer to 1 at 0.7; a timer of 1.0 gives 0.5, so radius 0.725 and
    // opacity 0.3. Above 1.3 it is negative, hence the lower limits below.
    const float e = std::min((1.3f - enemy.riseTimer) / 0.6f, 1.0f);
    game.drawGroundDisc(enemy.position.x, enemy.position.y, 0.55f + 0.35f * std::max(e, 0.0f),
                        glm::vec3(0.16f, 0.11f, 0.07f), 0.6f * std::max(e, 0.2f), 0.0f);
}

void drawDashLane(Game& game, const EnemyState& enemy, float p) {
    const bool brute = enemy.kind == static_cast<std::uint8_t>(EnemyKind::HornedBrute);
    // The run-time bonus stops growing at 20 %, reached at a runTime of 600.
    const float speed = eliteInfo(enemy.elite).speedFactor * enemyKindInfo(enemy.kind).speed *
                        (1.0f + std::min(game.sim.runTime / 3000.0f, 0.2f));
    // At speed 3 this gives 13.26 for the brute and 5.1 for the others; the lane is drawn 1
    // longer.
    const float distance = brute ? speed * 5.2f * 0.85f : speed * 3.4f * 0.5f;
    const float alpha = 0.25f + 0.35f * (1.0f - enemy.stateTimer / (brute ? 1.05f : 0.6f)) + 0.1f * p;
    drawTelegraphDecal(game, enemy.position, enemy.dashDir, 1.0f + distance, 1.3f, kDangerRed, alpha);
}

// The wind-up timer counts down, so f is 0 at twice kBossAttackAt and nears 1 at kBossAttackAt.
// The caller draws only above that mark, so the warning ends as the attack goes off.
void drawBossWindup(Game& game, const EnemyState& boss) {
    // 0 when the wind-up starts, 1 when the attack goes off.
    const float f = 1.0f - (boss.windup - kBossAttackAt) / kBossAttackAt;
    const glm::vec3 bossColour = game.sim.world.lighting.bossGlowColor;
    const glm::vec3 attackColour = game.sim.world.lighting.bossAttackColor;
    const bool ashLord = boss.kind == static_cast<std::uint8_t>(EnemyKind::LordOfAshes);
    const glm::vec2 c = boss.position;
    switch (static_cast<BossAttack>(boss.bossAttack)) {
        case BossAttack::RadialBurst:
            game.drawGroundDisc(c.x, c.y, 2.0f + 6.0f * f, attackColour, 0.25f + 0.3f * f, 1.0f);
            break;
        case BossAttack::AimedFan: {
            const int half = fanHalfWidth(game.sim.boss.bossRaged);
            // Draws 2 x half + 1 lanes, so a half of 2 gives five.
            for (int i = -half; i <= half; ++i)
                drawTelegraphDecal(game, c, fanDirection(boss.dashDir, i), 16.0f, 0.7f, attackColour, 0.2f + 0.35f * f);
            break;
        }
        case BossAttack::RaiseDead:
            game.drawGroundDisc(c.x, c.y, enemyKindInfo(boss.kind).radius + 1.5f + 2.0f * f, bossColour,
                                0.25f + 0.3f * f, 0.6f);
            break;
        case BossAttack::SummonRing: {
            const SummonCircle circle = summonCircle(ashLord, game.sim.boss.bossRaged);
            for (int i = 0; i < circle.count; ++i) {
                // Spaces the discs evenly: a count of 4 puts them a quarter turn apart.
                const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(circle.count);
                const float x = c.x + engine::detCosf(angle) * circle.radius;
                const float z = c.y + engine::detSinf(angle) * circle.radius;
                game.drawGroundDisc(x, z, 0.5f + 0.4f * f, bossColour, 0.3f + 0.3f * f, 1.0f);
            }
            break;
        }
        case BossAttack::GroundStrike: break;  // its hazards show
    }
}

void drawHazard(Game& game, const BossHazard& h, float p) {
    const glm::vec2 c = h.position;
    if (h.delay > 0.0f) {
        glm::vec3 colour = kDangerRed;
        if (h.kind == static_cast<std::uint8_t>(BossHazardKind::Grave)) colour = game.sim.world.lighting.bossGlowColor;
        if (h.kind == static_cast<std::uint8_t>(BossHazardKind::BurningGround)) colour = kFireOrange;
        game.drawGroundDisc(c.x, c.y, h.radius, colour, 0.25f + 0.2f * p, 1.0f);
        // The inner disc fills the outer one as the delay runs out: 0.5 left of 2 gives three
        // quarters of the radius. A zero total counts as full instead of being divided by.
        const float fill = h.totalDelay > 0.0f ? 1.0f - h.delay / h.totalDelay : 1.0f;
        game.drawGroundDisc(c.x, c.y, fill * h.radius, colour, 0.35f, 0.0f);
        return;
    }
    // Once the delay is over, only burning ground is still drawn here.
    if (h.kind == static_cast<std::uint8_t>(BossHazardKind::BurningGround)) {
        // The x position shifts the phase, so patches at different x flicker out of step.
        const float flicker = 0.45f + 0.1f * sine(13.0f * game.frameState.renderTime + c.x);
        // Opacity follows the remaining life below 1, so the patch fades out instead of vanishing.
        game.drawGroundDisc(c.x, c.y, h.radius, glm::vec3(1.0f, 0.4f, 0.08f), std::min(h.life, 1.0f) * flicker, 0.3f);
    }
}

}  // namespace

void drawTelegraphDecal(Game& game, glm::vec2 start, glm::vec2 dir, float length, float width, const glm::vec3& colour,
                        float alpha) {
    // The mesh is placed by its middle, so it moves half a length ahead for the lane to begin at
    // start. This needs a unit dir: from (2, 0) along (1, 0), length 16 is centred on (10, 0).
    const glm::vec2 centre = start + dir * (0.5f * length);
    // The basic program's ground conforming lifts the lane onto the terrain; y stays 0 here.
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(centre.x, 0.0f, centre.y));
    // With x first, the angle turns the mesh's z axis onto dir: (1, 0) gives a quarter turn.
    // Scaling comes last in the code and so acts first, stretching length along z before the turn.
    model = glm::rotate(model, engine::detAtan2(dir.x, dir.y), glm::vec3(0.0f, 1.0f, 0.0f));
    model = glm::scale(model, glm::vec3(width, 1.0f, length));
    const engine::Shader& program = game.gpu.shaders.basic;
    program.setMat4("uModel", glm::value_ptr(model));
    program.setVec3("uColor", glm::value_ptr(colour));
    program.setFloat("uAlpha", alpha);
    program.setFloat("uRing", kLaneRing);
    game.gpu.shapeMeshes[5].draw();
    ++game.frameState.drawCalls;
}

void Game::drawEnemyTelegraphs() {
    // Swings between 0 and 1, about 3.5 times per unit of render time.
    const float p = 0.5f + 0.5f * sine(22.0f * frameState.renderTime);
    for (const EnemyState& enemy : sim.enemies) {
        // These tests are independent, so one enemy may show several warnings at once.
        if (enemy.riseTimer > 0.0f) drawRising(*this, enemy);
        if (enemy.dashState == static_cast<std::uint8_t>(EnemyDashState::WindUp)) drawDashLane(*this, enemy, p);
        if (isBossKind(enemy.kind) && enemy.windup > kBossAttackAt) drawBossWindup(*this, enemy);
    }
    for (const BossHazard& hazard : sim.bossHazards) drawHazard(*this, hazard, p);
}

}  // namespace game
