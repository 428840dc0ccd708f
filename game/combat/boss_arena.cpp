// The boss arena's step: the start when the boss lives while the teleporter charges, the pace of
// the fight measured every 0.25 s, escorts that herd a straying hero back, reinforcements when the
// party kills too fast, and the steering of the enemies that are not in the fight.
#include "game/combat/boss_arena.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/combat/combat_helpers.h"
#include "game/combat/enemy.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"

namespace game {
namespace {

constexpr float kWaitingNearHero = 3.5f;  // after the gathering a waiting enemy fights a hero this close

// The arena's conditions: a boss lives, the teleporter charges, on a stage that is not the last.
bool arenaDue(const Game& game) {
    return game.sim.boss.bossId != 0 &&
           game.sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Charging) &&
           !game.sim.world.finalStage && !game.sim.world.inTown;
}

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// The unit vector from a to b; (0, 1) when they are closer than 0.001 m.
glm::vec2 unitOr(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 0.001f) return {0.0f, 1.0f};
    return {d.x / length, d.y / length};
}

void startArena(Game& game) {
    BossArena& arena = game.sim.boss.bossArena;
    arena = BossArena{};
    game.sim.boss.bossDamageTaken = 0.0f;
    arena.centre = game.sim.world.teleporterPos;
    arena.startHp = game.sim.boss.bossMaxHp;
    arena.damageRate = kBossArenaStartRate;
    arena.active = 1;
    if (game.testSwitches.autotest) game.runStats.bossDuels += 1;
    // Squads dissolve; only the boss fights, and nobody else carries on a dash.
    for (EnemyState& e : game.sim.enemies) {
        const bool boss = e.id == game.sim.boss.bossId;
        e.squad = 0;
        e.arenaMember = boss ? 1 : 0;
        if (!boss) e.dashState = static_cast<std::uint8_t>(EnemyDashState::Ready);
    }
}

// Up to seven of the nearest free enemies within reach of hero i escort him back.
void sendEscorts(Game& game, int i) {
    const glm::vec2 hero = game.sim.heroes[i].position;
    const float reach2 = kBossArenaEscortReach * kBossArenaEscortReach;
    int chosen[kBossArenaEscorts];
    float chosenD2[kBossArenaEscorts];
    int count = 0;
    for (std::size_t k = 0; k < game.sim.enemies.size(); ++k) {
        const EnemyState& e = game.sim.enemies[k];
        if (e.arenaMember || e.inArena != 0 || e.id == game.sim.boss.bossId || e.riseTimer > 0.0f) continue;
        const float d2 = distanceSquared(e.position, hero);
        if (d2 > reach2) continue;
        // Sorted by distance; an equal distance stays behind the earlier enemy.
        int at = count;
        while (at > 0 && chosenD2[at - 1] > d2) --at;
        if (at >= kBossArenaEscorts) continue;
        const int last = std::min(count, kBossArenaEscorts - 1);
        for (int m = last; m > at; --m) {
            chosen[m] = chosen[m - 1];
            chosenD2[m] = chosenD2[m - 1];
        }
        chosen[at] = static_cast<int>(k);
        chosenD2[at] = d2;
        count = std::min(count + 1, kBossArenaEscorts);
    }
    for (int m = 0; m < count; ++m)
        game.sim.enemies[static_cast<std::size_t>(chosen[m])].inArena = static_cast<std::uint8_t>(i + 1);
    if (count > 0 && game.sim.boss.bossArena.returnNoticeTimer <= 0.0f) {
        game.sim.boss.bossArena.returnNoticeTimer = 12.0f;
        game.showNotice("Wracaj do walki z bossem!");
    }
}

// The non-member enemy nearest to the point (the first of equals); -1 when there is none.
int nearestNonMember(const Game& game, glm::vec2 point) {
    int best = -1;
    float bestD2 = 0.0f;
    for (std::size_t k = 0; k < game.sim.enemies.size(); ++k) {
        const EnemyState& e = game.sim.enemies[k];
        if (e.arenaMember) continue;
        const float d2 = distanceSquared(e.position, point);
        if (best < 0 || d2 < bestD2) {
            best = static_cast<int>(k);
            bestD2 = d2;
        }
    }
    return best;
}

// Credit and, when the party kills fast, members taken from the waiting horde.
void sendReinforcements(Game& game) {
    BossArena& arena = game.sim.boss.bossArena;
    arena.credit = std::min(arena.credit + 0.25f * std::min(0.2f + 0.45f * (arena.pace - 0.8f), 2.0f), 3.0f);
    if (arena.credit < 1.0f) return;

    const std::int32_t wanted = std::min(2 + static_cast<std::int32_t>(5.0f * (arena.pace - 0.8f)), 30);
    std::int32_t members = 0;
    for (const EnemyState& e : game.sim.enemies)
        if (e.arenaMember && e.id != game.sim.boss.bossId) ++members;
    const std::int32_t h = game.nearestHero(arena.centre, true);
    if (h < 0) return;

    const glm::vec2 hero = game.sim.heroes[h].position;
    while (members < wanted && arena.credit >= 1.0f) {
        const int k = nearestNonMember(game, hero);
        if (k < 0) break;
        game.sim.enemies[static_cast<std::size_t>(k)].arenaMember = 1;
        arena.credit -= 1.0f;
        ++members;
        if (game.testSwitches.autotest) game.runStats.releasedFromRing += 1;
    }

    if (arena.pace >= 1.6f && !arena.enterNoticeShown) {
        arena.enterNoticeShown = 1;
        game.showNotice("Szybko ci idzie! Wrogowie wkraczają do walki");
    }
}

}  // namespace

bool bossArenaRunning(const BossRun& boss) { return boss.bossArena.active != 0; }

float bossArenaRingRadius(std::int32_t enemyId) {
    return 19.0f + 1.7f * static_cast<float>(static_cast<std::uint32_t>(enemyId) % 3u);
}

void updateBossArena(Game& game, float dt) {
    BossArena& arena = game.sim.boss.bossArena;
    const bool due = arenaDue(game);
    if (due && !arena.active) startArena(game);
    if (dt <= 0.0f || !arena.active) return;

    if (!due) {
        arena.active = 0;
        if (game.testSwitches.autotest) game.runStats.duelTimeSum += arena.time;
        for (EnemyState& e : game.sim.enemies) e.inArena = 0;
        return;
    }

    arena.time += dt;
    arena.tickTimer -= dt;
    if (arena.tickTimer > 0.0f) return;
    arena.tickTimer += kBossArenaTick;

    arena.damageRate +=
        (game.sim.boss.bossDamageTaken / std::max(game.sim.boss.bossMaxHp, 1.0f) * 4.0f - arena.damageRate) / 24.0f;
    game.sim.boss.bossDamageTaken = 0.0f;
    if (arena.time < kBossArenaGathering) return;

    arena.returnNoticeTimer = std::max(arena.returnNoticeTimer - kBossArenaTick, 0.0f);
    for (EnemyState& e : game.sim.enemies) e.inArena = 0;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = game.sim.heroes[i];
        if (!hero.joined || hero.down) continue;
        const float stray2 = kBossArenaStrayDistance * kBossArenaStrayDistance;
        if (distanceSquared(hero.position, arena.centre) < stray2) continue;
        sendEscorts(game, i);
        if (game.testSwitches.autotest) game.runStats.herdings += 1;
    }

    arena.pace = arena.damageRate / kBossArenaPaceRate;
    if (arena.pace < 0.8f) return;
    sendReinforcements(game);
}

bool isKeptOutOfBossArena(const Game& game, const EnemyState& enemy) {
    return game.sim.boss.bossArena.active && !enemy.arenaMember && enemy.id != game.sim.boss.bossId &&
           game.sim.boss.bossArena.time < kBossArenaGathering;
}

bool keepOutOfBossArena(Game& game, EnemyState& e, float dt) {
    const BossArena& arena = game.sim.boss.bossArena;
    if (!arena.active || e.arenaMember || e.id == game.sim.boss.bossId ||
        e.dashState != static_cast<std::uint8_t>(EnemyDashState::Ready))
        return false;

    if (e.inArena >= 1 && e.inArena <= kHeroSlots) {
        // An escort comes round the straying hero from outside and walks into him, pushing him in.
        const glm::vec2 hero = game.sim.heroes[e.inArena - 1].position;
        const glm::vec2 n = unitOr(arena.centre, hero);
        const float ox = e.position.x - hero.x;
        const float oz = e.position.y - hero.y;
        glm::vec2 goal;
        if (ox * n.x + oz * n.y <= 1.0f) {
            const float s = -n.y * ox + n.x * oz >= 0.0f ? 1.0f : -1.0f;
            goal = {hero.x + 4.5f * n.x + 3.5f * s * -n.y, hero.y + 4.5f * n.y + 3.5f * s * n.x};
        } else {
            goal = {hero.x - 1.5f * n.x, hero.y - 1.5f * n.y};
        }
        const glm::vec2 d{goal.x - e.position.x, goal.y - e.position.y};
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (distance > 0.0f) {
            const float step = std::min(1.5f * enemyMoveSpeed(game, e) * dt, distance);
            const glm::vec2 f{d.x / distance, d.y / distance};
            e.position.x += f.x * step;
            e.position.y += f.y * step;
            e.facing = f;
        }
        e.idle = 0;
        return true;
    }

    if (arena.time >= kBossArenaGathering) {
        for (const HeroState& hero : game.sim.heroes) {
            if (!hero.joined || hero.down) continue;
            if (distanceSquared(hero.position, e.position) <= kWaitingNearHero * kWaitingNearHero) return false;
        }
    }

    // Waiting on the ring: out to it, or in to it, then facing the fight.
    const float ringRadius = bossArenaRingRadius(e.id);
    const glm::vec2 n = unitOr(arena.centre, e.position);
    const float r = std::sqrt(distanceSquared(e.position, arena.centre));
    const float l = ringRadius - r;
    const float settled = e.idle ? 0.9f : 0.3f;
    if (std::fabs(l) < settled) {
        e.facing = {-n.x, -n.y};
        e.idle = 1;
        return true;
    }
    e.idle = 0;
    const glm::vec2 dir = l > 0.0f ? n : glm::vec2{-n.x, -n.y};
    const bool gathering = arena.time < kBossArenaGathering;
    const float step = std::min(enemyMoveSpeed(game, e) * (gathering ? 1.3f : 1.0f) * dt, std::fabs(l));
    e.position.x += dir.x * step;
    e.position.y += dir.y * step;
    e.facing = gathering || l < 0.0f ? dir : glm::vec2{-n.x, -n.y};
    return true;
}

float bossArenaDamageScale(const Game& game) {
    if (!game.sim.boss.bossArena.active || game.sim.boss.bossArena.pace <= 2.2f) return 1.0f;
    return std::max(2.2f / game.sim.boss.bossArena.pace, 0.45f);
}

}  // namespace game
