// Rune mines and the expanding waves. A wave of a hero with WaveOfRuin sets off his mines as its
// front passes them, and such a mine makes a wave of its own: the walk of the waves keeps its
// bound, so a wave made during it first grows in the next step.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"

namespace game {

// A mine explodes once: its blast and, with WaveOfRuin, a small wave of its own.
static void detonateRuneMine(Game& game, RuneMine& mine);
namespace {

constexpr float kMineReach = 2.8f;
constexpr float kMineTouch = 0.9f;  // beyond the enemy's body radius

// Whether a living enemy stands on the mine.
struct MineTrigger {
    const Game& game;
    glm::vec2 centre;
    bool touched = false;
    void operator()(int index) {
        if (touched || index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        const EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        if (e.hp <= 0.0f) return;
        if (enemyReach(e, centre, kMineTouch).within()) touched = true;
    }
};

// Every living enemy the wave's disc covers that this wave has not hit yet.
struct WaveHit {
    Game& game;
    const DreadWave& wave;
    std::int32_t hits = 0;
    void operator()(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= game.sim.enemies.size()) return;
        EnemyState& e = game.sim.enemies[static_cast<std::size_t>(index)];
        if (e.hp <= 0.0f || waveHitBefore(e, wave.id)) return;
        if (!enemyReach(e, wave.origin, wave.radius).withinOrOn()) return;
        rememberWaveHit(e, wave.id);
        const glm::vec2 dir = dirOr(wave.origin, e.position, glm::vec2(1.0f, 0.0f));
        if (!game.damageEnemy(e, wave.damage, dir, wave.knockback, false)) return;
        ++hits;
        if (wave.evolved != 0 && !isBossKind(e.kind)) e.stunTime = std::max(0.4f, e.stunTime);
    }
};

}  // namespace

bool waveHitBefore(const EnemyState& enemy, std::int32_t waveId) {
    if (enemy.lastWaveId == waveId) return true;
    for (const std::int32_t id : enemy.earlierWaveIds)
        if (id == waveId) return true;
    return false;
}

void rememberWaveHit(EnemyState& enemy, std::int32_t waveId) {
    constexpr int n = static_cast<int>(sizeof(EnemyState::earlierWaveIds) / sizeof(std::int32_t));
    for (int k = n - 1; k > 0; --k) enemy.earlierWaveIds[k] = enemy.earlierWaveIds[k - 1];
    enemy.earlierWaveIds[0] = enemy.lastWaveId;
    enemy.lastWaveId = waveId;
}

bool addRuneMine(Game& game, const RuneMine& mine) {
    if (game.sim.runeMines.size() >= kMaxRuneMines) return false;
    game.sim.runeMines.push_back(mine);
    return true;
}

bool addDreadWave(Game& game, DreadWave wave) {
    if (game.sim.dreadWaves.size() >= kMaxDreadWaves) return false;
    wave.id = game.sim.nextWaveId;
    game.sim.nextWaveId = game.sim.nextWaveId + 1;
    game.sim.dreadWaves.push_back(wave);
    return true;
}

static void detonateRuneMine(Game& game, RuneMine& mine) {
    if (mine.life <= 0.0f) return;  // a mine explodes once
    mine.life = 0.0f;
    const RuneMine m = mine;
    addPendingBlast(game, makePendingBlast(m.position, m.radius, m.damage, m.owner, 0.9f,
                                           {.fiery = true,
                                            .weapon = static_cast<std::int8_t>(weapon::RuneMines),
                                            .burnTime = m.evolved != 0 ? 3.0f : 0.0f}));
    if (m.owner >= 0 && m.owner < kHeroSlots && game.sim.heroes[m.owner].unions[weapon_union::WaveOfRuin] != 0) {
        DreadWave wave;
        wave.origin = m.position;
        wave.radius = 0.0f;
        wave.maxRadius = 1.8f * m.radius;
        wave.speed = 12.0f;
        wave.damage = 0.4f * m.damage;
        wave.knockback = 0.8f;
        wave.owner = m.owner;
        wave.evolved = 0;
        wave.fromMine = 1;
        addDreadWave(game, wave);
    }
}

void updateRuneMines(Game& game, float dt) {
    // Mines are only laid by the weapons, never during this walk; a mine that goes off stays in
    // the list (life 0) until the end of Game::updateWeaponObjects.
    for (std::size_t i = 0; i < game.sim.runeMines.size(); ++i) {
        RuneMine& mine = game.sim.runeMines[i];
        mine.armTimer = mine.armTimer - dt;
        mine.life = mine.life - dt;
        if (mine.armTimer > 0.0f || mine.life <= 0.0f) continue;
        MineTrigger trigger{game, mine.position};
        game.sim.grid.enemyGrid.forEachNear(mine.position, kMineReach, trigger);
        if (trigger.touched) detonateRuneMine(game, game.sim.runeMines[i]);
    }
}

void updateDreadWaves(Game& game, float dt) {
    std::size_t end = game.sim.dreadWaves.size();
    for (std::size_t i = 0; i < end;) {
        DreadWave& live = game.sim.dreadWaves[i];
        const float old = live.radius;
        live.radius = live.radius + live.speed * dt;
        const DreadWave w = live;  // detonated mines append waves: no reference past this point
        if (w.radius > 0.0f) {
            game.sim.attackingHero = w.owner;
            game.sim.currentWeapon = w.fromMine != 0 ? weapon::RuneMines : weapon::DreadWave;
            WaveHit visitor{game, w};
            game.sim.grid.enemyGrid.forEachNear(w.origin, w.radius + kEnemyReachMargin, visitor);
            if (w.evolved != 0 && visitor.hits > 0 && w.owner >= 0 && w.owner < kHeroSlots) {
                HeroState& hero = game.sim.heroes[w.owner];
                if (hero.joined && !hero.down)
                    hero.hp = std::min(hero.hp + 0.3f * static_cast<float>(std::min(visitor.hits, 6)), hero.maxHp);
            }
            if (w.fromMine == 0 && w.owner >= 0 && w.owner < kHeroSlots &&
                game.sim.heroes[w.owner].unions[weapon_union::WaveOfRuin] != 0) {
                const float from = std::max(old, 0.0f);
                for (std::size_t k = 0; k < game.sim.runeMines.size(); ++k) {
                    RuneMine& mine = game.sim.runeMines[k];
                    if (mine.owner != w.owner || mine.life <= 0.0f) continue;
                    const float dx = mine.position.x - w.origin.x;
                    const float dz = mine.position.y - w.origin.y;
                    const float d = std::sqrt(dx * dx + dz * dz);
                    if (from <= d && d <= w.radius) detonateRuneMine(game, mine);
                }
            }
        }
        if (w.radius >= w.maxRadius) {
            removeWalked(game.sim.dreadWaves, i, end);
        } else {
            ++i;
        }
    }
}

}  // namespace game
