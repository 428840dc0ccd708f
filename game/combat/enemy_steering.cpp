// How each kind of enemy goes for its target: bosses walk straight, the golden skeleton flees
// along the shore, dashers wind up and lunge, shooters keep their distance and fire, warriors turn
// slowly, hounds curve in and imps weave. The only random numbers are the combat stream's, and
// every angle goes through the deterministic trigonometry.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

bool isKind(const EnemyState& e, EnemyKind kind) { return e.kind == static_cast<std::uint8_t>(kind); }

// The length of dir scales the step, so shooters pass shortened vectors to back off or strafe more
// slowly. Only the position changes here; moveEnemy corrects ground and height afterwards.
void advance(EnemyState& e, glm::vec2 dir, float speed, float dt) {
    e.position.x += dir.x * speed * dt;
    e.position.y += dir.y * speed * dt;
}

// A fleeing golden skeleton near the coast turns to run along it, slightly inland.
glm::vec2 fleeDirection(const Game& game, const EnemyState& e, glm::vec2 f) {
    glm::vec2 dir{-f.x, -f.y};
    const glm::vec2 p = e.position;
    const float p2 = p.x * p.x + p.y * p.y;
    // The p2 test keeps the division below away from a zero length at the world origin.
    if (game.sim.world.terrain.landDepth(p) < 10.0f && p2 > 1.0f) {
        const float len = std::sqrt(p2);
        const glm::vec2 r{p.x / len, p.y / len};
        const glm::vec2 t{-r.y, r.x};
        // Of the two directions along the shore, takes the one closer to straight flight. With r =
        // (1, 0) and dir = (0.6, 0.8), side is 1 and w is (-0.3, 1), which normalizes to about
        // (-0.29, 0.96).
        const float side = engine::dot2d(dir, t) >= 0.0f ? 1.0f : -1.0f;
        const glm::vec2 w{side * t.x - 0.3f * r.x, side * t.y - 0.3f * r.y};
        const float wl = engine::length2d(w);
        dir = {w.x / wl, w.y / wl};
    }
    return dir;
}

}  // namespace

// moveEnemy calls this only when neither the boss arena nor a squad has steered the enemy. v may
// point at a path waypoint instead of the hero, but s is still the straight distance to the hero,
// and v has that length. The cases run in priority order, and each returns once it has handled the
// step.
void steerEnemy(Game& game, EnemyState& e, std::int32_t target, glm::vec2 v, float s, float dt) {
    (void)target;  // the kinds steer by v alone; the squad and arena steering use the target
    const EnemyKindInfo& info = enemyKindInfo(e.kind);
    const EliteInfo& elite = eliteInfo(e.elite);
    const EnemyRole role = enemyRole(e.kind);
    const bool boss = role == kRoleBoss;

    // The clock bonus stops at 20 %, reached after 600 s; bosses get neither it nor the squad
    // factor.
    const float m = boss ? 1.0f : squadSpeedFactor(game, e) * (1.0f + std::min(game.sim.runTime / 3000.0f, 0.2f));
    const float speed =
        elite.speedFactor * info.speed * (e.slowTime > 0.0f ? 0.6f : 1.0f) * (e.farTime > 0.0f ? 1.35f : 1.0f) * m;

    // f must stay a unit vector: on top of the target it falls back to the last facing, then to a
    // fixed axis, instead of dividing by almost zero.
    glm::vec2 f{0.0f, 1.0f};
    if (s > 0.001f) {
        f = {v.x / s, v.y / s};
    } else if (e.facing.x != 0.0f || e.facing.y != 0.0f) {
        f = e.facing;
    }

    if (boss) {
        e.facing = f;
        if (e.windup <= 0.0f) advance(e, f, speed, dt);
        return;
    }

    // Returning before the dash and attack code means this elite neither lunges nor shoots here,
    // whatever its kind.
    if (e.elite == static_cast<std::uint8_t>(EliteKind::GoldenSkeleton)) {
        const glm::vec2 dir = fleeDirection(game, e, f);
        e.facing = dir;
        advance(e, dir, speed, dt);
        return;
    }

    const bool brute = isKind(e, EnemyKind::HornedBrute);
    // While a dash runs, attackTimer stands still, as every state but Ready returns before it is
    // counted down.
    switch (static_cast<EnemyDashState>(e.dashState)) {
        case EnemyDashState::WindUp:
            e.facing = e.dashDir;
            e.stateTimer -= dt;
            if (e.stateTimer <= 0.0f) {
                e.stateTimer = brute ? 0.85f : 0.5f;
                e.dashState = static_cast<std::uint8_t>(EnemyDashState::Dash);
            }
            return;
        case EnemyDashState::Dash:
            e.facing = e.dashDir;
            // The direction was locked at wind-up, so a hero can sidestep. Before other factors, a
            // kind of speed 3.8 covers about 3.8 * 3.4 * 0.5 = 6.5 m.
            e.position.x += e.dashDir.x * speed * (brute ? 5.2f : 3.4f) * dt;
            e.position.y += e.dashDir.y * speed * (brute ? 5.2f : 3.4f) * dt;
            e.stateTimer -= dt;
            if (e.stateTimer <= 0.0f) {
                e.stateTimer = brute ? 0.9f : 0.45f;
                e.dashState = static_cast<std::uint8_t>(EnemyDashState::Recover);
            }
            return;
        case EnemyDashState::Recover:
            e.stateTimer -= dt;
            if (e.stateTimer <= 0.0f) {
                e.dashState = static_cast<std::uint8_t>(EnemyDashState::Ready);
                // Drawn once per finished dash; an extra or reordered draw would shift every later
                // result of the combat stream. A draw of 0.5 gives 4.75 s, or 7.25 s for the
                // brute.
                const float u = randomUnit(game.sim.combatRng);
                e.attackTimer = (brute ? 6.0f : 3.5f) + 2.5f * u;
            }
            return;
        case EnemyDashState::Ready: break;
    }

    const bool warrior = isKind(e, EnemyKind::SkeletonWarrior);
    // The warrior keeps its old facing, since its limited turn below starts from it.
    if (!warrior) e.facing = f;
    e.attackTimer -= dt;

    // The brute's role is heavy, so it is named separately; a shooter never dashes, even as a
    // swift elite.
    const bool dasher = role != kRoleShooter &&
                        (role == kRoleFast || brute || e.elite == static_cast<std::uint8_t>(EliteKind::SwiftElite));
    if (dasher && e.attackTimer <= 0.0f && s > (brute ? 5.0f : 4.0f) && s < (brute ? 15.0f : 11.0f)) {
        e.dashState = static_cast<std::uint8_t>(EnemyDashState::WindUp);
        e.stateTimer = brute ? 1.05f : 0.6f;
        e.dashDir = f;
        if (game.testSwitches.autotest) game.runStats.charges += 1;
        return;
    }

    if (role == kRoleShooter) {
        if (e.windup > 0.0f) {
            const float before = e.windup;
            e.windup = std::max(e.windup - dt, 0.0f);
            // Testing the crossing of 0.4 fires one bolt per aim, about 0.5 s into the 0.9 s; the
            // rest is spent standing still.
            if (before > 0.4f && e.windup <= 0.4f) {
                const bool cultist = isKind(e, EnemyKind::Cultist);
                const float damage = (cultist ? 9.0f : 8.0f) * game.enemyDifficulty().damageScale * elite.damageFactor;
                spawnEnemyProjectile(game, e.position + f * 0.6f, f, damage,
                                     cultist ? EnemyProjectileKind::CultistBolt : EnemyProjectileKind::ArcherBolt);
                if (game.testSwitches.autotest) game.runStats.archerShots += 1;
            }
            return;
        }
        if (e.attackTimer <= 0.0f && s < 15.0f) {
            e.windup = 0.9f;
            // This keeps counting down during the aim, so the 0.9 s is part of the interval
            // between shots.
            e.attackTimer = 3.3f + 1.6f * randomUnit(game.sim.combatRng);
            return;  // it stands still while it aims
        }
        glm::vec2 dir;
        if (s > 12.0f) {
            dir = f;
        } else if (s < 8.0f) {
            dir = {-0.85f * f.x, -0.85f * f.y};
        } else {
            // Between 8 and 12 m it circles at 0.4 of its speed, odd and even ids in opposite
            // directions.
            const float w = e.id % 2 != 0 ? 0.4f : -0.4f;
            dir = {-f.y * w, f.x * w};
        }
        advance(e, dir, speed, dt);
        return;
    }

    if (warrior) {
        // Turns toward the target at 1.8 rad/s and walks slower while facing away.
        const glm::vec2 c = e.facing.x * e.facing.x + e.facing.y * e.facing.y > 1e-4f ? e.facing : f;
        // Cross and dot product give the signed angle from c to f, so the turn takes the shorter
        // way round.
        const float angle = engine::detAtan2(c.x * f.y - c.y * f.x, c.x * f.x + c.y * f.y);
        const float limit = 1.8f * dt;
        const glm::vec2 turned = rotate2d(c, std::clamp(angle, -limit, limit));
        e.facing = turned;
        // The floor of 0.3 keeps it walking in an arc even when facing away; at 60 degrees off it
        // moves at half speed.
        const float along = std::max(engine::dot2d(turned, f), 0.3f);
        e.position.x += turned.x * speed * dt * along;
        e.position.y += turned.y * speed * dt * along;
        return;
    }
    if (isKind(e, EnemyKind::Hellhound) && s > 2.5f) {
        // The curve fades from full at 9.5 m to none at 2.5 m. At 6 m k is 0.5, so an id with
        // remainder 4 veers 2 * 0.42 * 0.5 = 0.42 rad.
        const float k = std::clamp((s - 2.5f) / 7.0f, 0.0f, 1.0f);
        const float angle = static_cast<float>(e.id % 5 - 2) * 0.42f * k;
        advance(e, rotate2d(f, angle), speed, dt);
        return;
    }
    if (isKind(e, EnemyKind::Imp)) {
        // The id shifts the phase so that imps don't weave in unison; the swing reaches 0.55 rad
        // either side and repeats about every 1.26 s.
        const float angle = engine::detSinf(static_cast<float>(e.id % 31) * 0.7f + game.sim.runTime * 5.0f) * 0.55f;
        advance(e, rotate2d(f, angle), speed, dt);
        return;
    }
    advance(e, f, speed, dt);
}

}  // namespace game
