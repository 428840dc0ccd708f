// The stage boss: its spawn, its step (rage at half health, the choice of an attack with its
// wind-up) and its five attacks. Everything runs in the fixed step: the combat stream is the only
// source of random numbers after the spawn, and every angle uses the deterministic trigonometry.
#include "game/combat/bosses.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/boss_arena.h"
#include "game/combat/boss_hazards.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_projectiles.h"
#include "game/combat/enemy_table.h"
#include "game/combat/spawn_director.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/core/stage_flow.h"

namespace game {
namespace {

// The boss is an ordinary entry of the enemy list that sim.boss tracks by id. spawnBoss adds it
// and records its id and full health; updateBossAi then turns its two timers into a cycle of
// waiting, choosing and winding up. The choice is kept in the boss's bossAttack and its aim in
// dashDir, which bossAttack reads partway through the wind-up. Ground hazards are the exception:
// they are placed at the choice itself. The draws from the combat stream must keep their order and
// number, or the fight runs differently from the same seed.
constexpr float kBossDistance = 12.0f;  // from the anchor to the spawned boss
constexpr float kFirstAttackDelay = 3.0f;

// Angle 0 points along x. The y of these ground positions is the world's z.
glm::vec2 along(glm::vec2 origin, float angle, float distance) {
    return {origin.x + engine::detCosf(angle) * distance, origin.y + engine::detSinf(angle) * distance};
}

bool isAshLord(const EnemyState& boss) { return boss.kind == static_cast<std::uint8_t>(EnemyKind::LordOfAshes); }

// The placed parts of the two attacks whose telegraphs show during the wind-up: the graves
// around every standing hero, and the ground strikes on and around them.
void placeRaiseDead(Game& game, float damageScale) {
    const bool fastArena = bossArenaRunning(game.sim.boss) && game.sim.boss.bossArena.pace > 1.5f;
    // Graves per hero: 3 at the least, 5 + 2 + 2 = 9 at the most.
    const int n = (fastArena ? 5 : 3) + (game.sim.world.finalStage ? 2 : 0) + (game.sim.boss.bossRaged ? 2 : 0);
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined || hero.down) continue;
        // One draw per hero turns his whole ring of graves.
        const float o = randomUnit(game.sim.combatRng);
        for (int i = 0; i < n; ++i) {
            // Drawn into named values so that the order is fixed: C++ leaves the order in which
            // call arguments are evaluated open.
            const float u1 = randomUnit(game.sim.combatRng);
            const float u2 = randomUnit(game.sim.combatRng);
            // Even spacing around the hero with up to a quarter radian of jitter either way; three
            // graves stand about 120 degrees apart.
            const float angle = (u1 - 0.5f) * 0.5f + kTwoPi * (static_cast<float>(i) / static_cast<float>(n) + o);
            const float distance = 3.5f + 3.0f * u2;
            // The size before the call tells whether a grave was really added, so that only those
            // are counted.
            const std::size_t placed = game.sim.bossHazards.size();
            game.spawnBossHazard(BossHazardKind::Grave, along(hero.position, angle, distance), 6.0f * damageScale);
            if (game.testSwitches.autotest && game.sim.bossHazards.size() > placed) game.runStats.necroGraves += 1;
        }
    }
    if (game.frameState.noticeTimer <= 0.0f) game.showNotice("Nekromanta wskrzesza umarłych!");
}

void placeGroundStrike(Game& game, bool ashLord, float damageScale) {
    const float damage = (ashLord ? 6.0f : 14.0f) * damageScale;
    const BossHazardKind kind = ashLord ? BossHazardKind::BurningGround : BossHazardKind::BoneRain;
    // With the strike on the hero himself this makes 3 per hero, or 5 in rage; the Lord of Ashes
    // makes 4 or 6 weaker ones.
    const int extra = ashLord ? (game.sim.boss.bossRaged ? 5 : 3) : (game.sim.boss.bossRaged ? 4 : 2);
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined || hero.down) continue;
        // Where he will be.
        game.spawnBossHazard(kind, hero.position + 0.35f * hero.velocity, damage);
        for (int k = 0; k < extra; ++k) {
            const float u1 = randomUnit(game.sim.combatRng);
            const float u2 = randomUnit(game.sim.combatRng);
            // These surround the place where the hero stands now, 2.5 to 6.5 away, not the
            // predicted one.
            game.spawnBossHazard(kind, along(hero.position, kTwoPi * u1, 2.5f + 4.0f * u2), damage);
        }
    }
}

}  // namespace

// A pace up to 1.3 changes nothing, 2.3 gives 0.8, and from 3.05 on the factor stays at 0.65.
float bossPaceFactor(float pace) { return std::clamp(1.0f - 0.2f * (pace - 1.3f), 0.65f, 1.0f); }

// The first boss waits 2.8 - 0.9 = 1.9 s, in rage 1.96 - 0.9 = 1.06 s. For the seventh in rage
// 1.12 - 0.9 = 0.22 is raised to 0.7. The wind-up is subtracted because updateBossAi does not run
// this timer down during it, so 2.8 s is the time from one choice to the next.
float bossAttackCooldown(std::int32_t bossesSpawned, bool raged, float paceFactor) {
    const float h = std::max(2.8f - 0.2f * static_cast<float>(bossesSpawned - 1), 1.6f);
    return std::max((raged ? 0.7f : 1.0f) * h * paceFactor - kBossWindup, 0.7f);
}

SummonCircle summonCircle(bool ashLord, bool raged) {
    if (ashLord) return {raged ? 12 : 9, raged ? 3.8f : 3.2f};
    return {raged ? 4 : 8, raged ? 3.8f : 3.2f};
}

// Works from the aim's angle, so the result has length 1. In rage i runs from -3 to 3, which is 36
// degrees to either side.
glm::vec2 fanDirection(glm::vec2 aim, int i) {
    const float angle = engine::detAtan2(aim.y, aim.x) + static_cast<float>(i) * kFanStep;
    return {engine::detCosf(angle), engine::detSinf(angle)};
}

void Game::spawnBoss() {
    if (sim.boss.bossId != 0) return;
    sim.boss.bossSpawnTime = sim.runTime;
    runStats.stepEvents |= kStepBossSpawn;
    // The fight's length is measured even when no report is open.
    telemetry.run.bossFightStart = sim.runTime;
    telemetry.event("boss", -1, std::string());

    const float u = randomUnit(sim.spawnRng);
    glm::vec2 anchor = sim.world.teleporterPos;
    // A dormant teleporter is no meeting place yet, so the boss appears near a living hero, or
    // near slot 0 when none is found.
    if (sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Dormant)) {
        const std::int32_t h = randomLivingHero();
        anchor = sim.heroes[h >= 0 ? h : 0].position;
    }
    const glm::vec2 position = along(anchor, kTwoPi * u, kBossDistance);

    // At the enemy cap the list refuses the boss: then no other enemy may become it.
    const std::size_t before = sim.enemies.size();
    spawnEnemy(static_cast<int>(EnemyKind::Necromancer), position);
    if (sim.enemies.size() != before + 1) return;

    EnemyState& boss = sim.enemies.back();
    // Heroes beyond the first; each adds 75 % of health.
    const float joined = static_cast<float>(std::max(joinedHeroCount() - 1, 0));
    // The factors multiply: stage 3 at a run time of 450 with two heroes gives 2.2 x 2 x 1.75 =
    // 7.7 times the kind's health, before bossHealthScale. The kind is read from the enemy that
    // was added.
    boss.hp = (1.0f + 0.6f * static_cast<float>(sim.world.stage - 1)) * enemyKindInfo(boss.kind).hp *
              (1.0f + sim.runTime / 450.0f) * bossHealthScale(*this) * (1.0f + 0.75f * joined);
    boss.attackTimer = kFirstAttackDelay;

    // Set only once the boss is in the list; after a refused spawn the id stays 0 and a later call
    // can try again.
    sim.boss.bossId = boss.id;
    sim.boss.bossMaxHp = boss.hp;
    sim.boss.bossRaged = false;
    // Raised before any attack, so the first boss counts as 1 and gets the full base cooldown.
    sim.boss.bossesSpawned += 1;
    startBossIntro(*this);
}

// Searches by id because an index does not last: a death moves the last enemy into the gap. Null
// means no boss is recorded or it is no longer in the list. Do not keep the pointer across a spawn
// or a death.
EnemyState* Game::trackedBoss() {
    if (sim.boss.bossId == 0) return nullptr;
    for (EnemyState& enemy : sim.enemies)
        if (enemy.id == sim.boss.bossId) return &enemy;
    return nullptr;
}

const EnemyState* Game::trackedBoss() const {
    if (sim.boss.bossId == 0) return nullptr;
    for (const EnemyState& enemy : sim.enemies)
        if (enemy.id == sim.boss.bossId) return &enemy;
    return nullptr;
}

void updateBossAi(Game& game, EnemyState& boss, float dt) {
    if (boss.hp <= 0.0f) return;
    const bool ashLord = isAshLord(boss);

    // Strictly below half, and once per boss, since the flag stays set until the next spawn.
    if (!game.sim.boss.bossRaged && boss.hp < 0.5f * game.sim.boss.bossMaxHp) {
        game.sim.boss.bossRaged = true;
        if (game.testSwitches.autotest) game.runStats.bossRages += 1;
        game.showNotice(ashLord ? "Władca Popiołów płonie gniewem!" : "Nekromanta wpada w szał!");
        game.playSfx(engine::SfxId::BossRoar, 1.0f, 0.8f);
        game.addCameraShake(-1, 0.7f);
        game.sim.hitStop = std::max(game.sim.hitStop, 0.12f);
        const glm::vec3 colour = ashLord ? glm::vec3(1.0f, 0.45f, 0.1f) : game.sim.world.lighting.bossGlowColor;
        game.spawnParticles(glm::vec3(boss.position.x, game.groundHeight(boss.position) + 2.5f, boss.position.y), 30,
                            colour, 9.0f, 0.3f);
        // Brings the next choice forward, but never delays one that is already nearer.
        boss.attackTimer = std::min(boss.attackTimer, 0.6f);
    }

    if (boss.windup > 0.0f) {
        const float before = boss.windup;
        boss.windup = std::max(boss.windup - dt, 0.0f);
        // Fires on the step that crosses the mark, so exactly once whatever the step length: from
        // 0.46 to 0.44 it fires, from 0.44 on it does not. The attack may move the enemy list, so
        // boss must not be touched after this call.
        if (before > kBossAttackAt && boss.windup <= kBossAttackAt) bossAttack(game, boss);
        return;
    }

    boss.attackTimer -= dt;
    if (boss.attackTimer > 0.0f) return;

    // A single draw picks the attack: 22 % summoning or graves, 26 % burst, 26 % fan, and the
    // remaining 26 % ground strike.
    const float u = randomUnit(game.sim.combatRng);
    BossAttack attack = BossAttack::GroundStrike;
    if (u < 0.22f) {
        attack = ashLord ? BossAttack::SummonRing : BossAttack::RaiseDead;
    } else if (u < 0.48f) {
        attack = BossAttack::RadialBurst;
    } else if (u < 0.74f) {
        attack = BossAttack::AimedFan;
    }

    const std::int32_t target = game.nearestHero(boss.position, true);
    if (target < 0) {
        // A fan needs somebody to aim at; the burst does not.
        if (attack == BossAttack::AimedFan) attack = BossAttack::RadialBurst;
    } else {
        const glm::vec2 v = game.sim.heroes[target].position - boss.position;
        const float length = engine::length2d(v);
        // The aim is fixed here, so a hero who moves during the wind-up can leave the fan.
        // Standing on the boss would mean dividing by almost zero, hence the fixed direction.
        boss.dashDir = length < 0.01f ? glm::vec2(0.0f, 1.0f) : v / length;
    }

    boss.bossAttack = static_cast<std::uint8_t>(attack);
    boss.windup = kBossWindup;

    // Inside the arena a party that kills fast meets a boss that attacks more often.
    const float a = bossArenaRunning(game.sim.boss) ? bossPaceFactor(game.sim.boss.bossArena.pace) : 1.0f;
    boss.attackTimer = bossAttackCooldown(game.sim.boss.bossesSpawned, game.sim.boss.bossRaged, a);

    const float damageScale = game.enemyDifficulty().damageScale;
    if (attack == BossAttack::RaiseDead) placeRaiseDead(game, damageScale);
    if (attack == BossAttack::GroundStrike) placeGroundStrike(game, ashLord, damageScale);
}

// Carries out the stored choice. Rage is read now, not at the choice: a boss enraged early in the
// wind-up already fires the larger burst or fan, while hazards placed before keep their number.
void bossAttack(Game& game, EnemyState& boss) {
    // Copied first: a summoned enemy may move the enemy list.
    const glm::vec2 centre = boss.position;
    const glm::vec2 aim = boss.dashDir;
    const bool ashLord = isAshLord(boss);
    const bool raged = game.sim.boss.bossRaged;
    const float d = game.enemyDifficulty().damageScale;
    const EnemyProjectileKind kind = ashLord ? EnemyProjectileKind::AshLordBolt : EnemyProjectileKind::NecromancerBolt;

    switch (static_cast<BossAttack>(boss.bossAttack)) {
        case BossAttack::SummonRing: {
            const SummonCircle circle = summonCircle(ashLord, raged);
            const int slot = raged && !ashLord ? static_cast<int>(kRoleHeavy) : static_cast<int>(kRoleBasic);
            for (int i = 0; i < circle.count; ++i) {
                const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(circle.count);
                const std::size_t before = game.sim.enemies.size();
                game.spawnEnemy(slot, along(centre, angle, circle.radius));
                // Only an enemy that was really added is marked; at the cap, back() would be some
                // other enemy.
                if (game.sim.enemies.size() == before + 1) game.sim.enemies.back().arenaMember = 1;
            }
            break;
        }
        case BossAttack::RadialBurst: {
            const float u = randomUnit(game.sim.combatRng);
            const int n = raged ? 20 : 14;
            for (int i = 0; i < n; ++i) {
                // The draw turns the whole ring by a part of one gap (about 25.7 degrees with 14
                // bolts), so the gaps do not lie in the same directions each time.
                const float angle = kTwoPi * (static_cast<float>(i) + u) / static_cast<float>(n);
                const glm::vec2 dir{engine::detCosf(angle), engine::detSinf(angle)};
                spawnEnemyProjectile(game, centre + 2.0f * dir, dir, 12.0f * d, kind);
            }
            break;
        }
        case BossAttack::AimedFan: {
            // Two to each side make 5 bolts, three make 7.
            const int half = fanHalfWidth(raged);
            for (int i = -half; i <= half; ++i) {
                const glm::vec2 dir = fanDirection(aim, i);
                spawnEnemyProjectile(game, centre + 2.0f * dir, dir, 12.0f * d, kind);
            }
            break;
        }
        case BossAttack::GroundStrike: break;  // its hazards were placed with the choice
        case BossAttack::RaiseDead:
            // The graves already stand since the choice; this is only the effect above the boss.
            game.addCameraShake(-1, 0.25f);
            game.spawnParticles(glm::vec3(centre.x, game.groundHeight(centre) + 4.0f, centre.y), 20,
                                game.sim.world.lighting.bossGlowColor, 6.0f, 0.25f);
            break;
    }
}

}  // namespace game
