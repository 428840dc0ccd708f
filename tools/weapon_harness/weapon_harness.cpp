#include "tools/weapon_harness/weapon_harness.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/online/lockstep/state_hash.h"

namespace weapon_harness {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kRingSize = 2 * kRingCount;

// The spot of ring enemy i: the near ring first, the far ring turned by half a step so that no
// far enemy hides straight behind a near one.
glm::vec2 ringSpot(glm::vec2 centre, int i) {
    const bool far = i >= kRingCount;
    const float step = kTwoPi / static_cast<float>(kRingCount);
    const float angle = step * (static_cast<float>(i % kRingCount) + (far ? 0.5f : 0.0f));
    const float distance = far ? kFarRing : kNearRing;
    return {centre.x + engine::detCosf(angle) * distance, centre.y + engine::detSinf(angle) * distance};
}

// Ring enemy i is found by its id; a step may reorder the list when one leaves it.
game::EnemyState* findEnemy(game::Game& g, std::int32_t id) {
    for (game::EnemyState& e : g.sim.enemies)
        if (e.id == id) return &e;
    return nullptr;
}

}  // namespace

// No dogs, and the stage's objects go: barrels that a blast could set off, shrines, graves and props would add
// their own effects to the table, and the table must not move when the stage generator changes.
std::unique_ptr<game::Game> startFlatRun(int heroCount, int crowd) {
    auto g = std::make_unique<game::Game>();
    g->sim.requestedSeed = kHarnessSeed;
    g->menus.menuHeroClass[0] = 0;
    g->startRun();
    for (int p = 1; p < heroCount && p < game::kHeroSlots; ++p) {
        g->sim.heroClasses[p] = static_cast<std::uint8_t>(p);
        g->spawnHero(p);
    }
    // The dogs stay home: their bites would count as the weapon's damage.
    for (game::HeroState& hero : g->sim.heroes) hero.dog = game::HeroDog{};

    // The empty collider grid keeps the stage's size: it only has to answer "nothing here".
    const float stageRadius = g->sim.world.terrain.mainRadius;
    g->clearStageObjects();
    g->sim.world.shrines.clear();
    g->sim.world.graveSites.clear();
    g->sim.world.props.clear();
    g->sim.world.propColliders.clear();
    g->sim.world.terrain.flat = 1;
    g->sim.world.terrain.mainRadius = 1e6f;
    g->sim.world.terrain.version += 1;  // the ground caches rebuild for the changed terrain
    g->buildColliderGrid(stageRadius);

    // The crowd rule keeps the director to the crowd and the heroes from harm.
    g->stressMode = true;
    g->stressEnemyCount = crowd;
    return g;
}

const char* setupName(Setup setup) {
    switch (setup) {
        case Setup::Level1: return "L1";
        case Setup::Level5: return "L5";
        case Setup::Evolved: return "L5E";
        case Setup::United: return "L5E+U";
    }
    return "?";
}

std::vector<HarnessCase> harnessCases() {
    std::vector<HarnessCase> cases;
    for (int w = 0; w < game::kWeaponCount; ++w) {
        const auto weapon = static_cast<std::uint8_t>(w);
        cases.push_back({weapon, Setup::Level1, -1});
        cases.push_back({weapon, Setup::Level5, -1});
        cases.push_back({weapon, Setup::Evolved, -1});
        for (int u = 0; u < game::kUnionCount; ++u) {
            const game::UnionInfo& info = game::kUnionTable[u];
            if (info.weaponA == weapon || info.weaponB == weapon) cases.push_back({weapon, Setup::United, u});
        }
    }
    return cases;
}

void equipHero(game::HeroState& hero, const HarnessCase& which) {
    for (game::WeaponSlot& slot : hero.weapons) slot = game::WeaponSlot{};
    for (std::uint8_t& owned : hero.unions) owned = 0;
    // As a weapon just picked: its first attack comes after 0.3 s.
    game::WeaponSlot& slot = hero.weapons[which.weapon];
    slot.level = which.setup == Setup::Level1 ? 1 : game::kWeaponTopLevel;
    slot.evolved = which.setup == Setup::Evolved || which.setup == Setup::United;
    slot.cooldown = 0.3f;
    if (which.setup == Setup::United && which.unionId >= 0 && which.unionId < game::kUnionCount)
        hero.unions[which.unionId] = 1;
}

double ringDamage(const std::function<void(game::HeroState&)>& equip) {
    auto g = startFlatRun(1, kRingSize);
    game::HeroState& hero = g->sim.heroes[0];
    const glm::vec2 centre = hero.position;
    equip(hero);

    std::array<std::int32_t, kRingSize> ids{};
    std::array<glm::vec2, kRingSize> spots{};
    for (int i = 0; i < kRingSize; ++i) {
        spots[static_cast<std::size_t>(i)] = ringSpot(centre, i);
        ids[static_cast<std::size_t>(i)] = g->sim.nextEnemyId;
        g->spawnEnemy(game::kRoleBasic, spots[static_cast<std::size_t>(i)]);
        g->sim.enemies.back().hp = kRingEnemyHp;
    }

    double damage = 0.0;
    for (int step = 0; step < kHarnessSteps; ++step) {
        g->fixedStep(kDt, g->commandLatch.input);
        for (int i = 0; i < kRingSize; ++i) {
            const auto k = static_cast<std::size_t>(i);
            game::EnemyState* e = findEnemy(*g, ids[k]);
            if (e == nullptr) {
                // Killed within one step after all (it cannot be at these hit points unless a
                // weapon grows far beyond its table): it lost everything, and a fresh one takes
                // its spot.
                damage += static_cast<double>(kRingEnemyHp);
                ids[k] = g->sim.nextEnemyId;
                g->spawnEnemy(game::kRoleBasic, spots[k]);
                e = &g->sim.enemies.back();
            } else {
                damage += static_cast<double>(kRingEnemyHp - e->hp);
            }
            e->hp = kRingEnemyHp;
            e->position = spots[k];
            e->prevPosition = spots[k];
        }
    }
    return damage;
}

double caseDamage(const HarnessCase& which) {
    return ringDamage([&which](game::HeroState& hero) { equipHero(hero, which); });
}

std::vector<HarnessRow> runHarness() {
    std::vector<HarnessRow> rows;
    for (const HarnessCase& which : harnessCases()) rows.push_back({which, caseDamage(which)});
    return rows;
}

std::uint32_t tableHash(const std::vector<HarnessRow>& rows) {
    game::Fnv1a32 hash;
    for (const HarnessRow& row : rows) {
        hash.addInt(row.which.weapon);
        hash.addInt(static_cast<std::int32_t>(row.which.setup));
        hash.addInt(row.which.unionId);
        const auto bits = std::bit_cast<std::uint64_t>(row.damage);
        hash.addWord(static_cast<std::uint32_t>(bits));
        hash.addWord(static_cast<std::uint32_t>(bits >> 32));
    }
    return hash.value;
}

std::string formatRow(const HarnessRow& row) {
    const HarnessCase& c = row.which;
    const char* unionName = c.unionId >= 0 && c.unionId < game::kUnionCount ? game::kUnionTable[c.unionId].name : "";
    char line[256];
    std::snprintf(line, sizeof line, "%2d %-6s %2d %14.3f  %s%s%s", c.weapon, setupName(c.setup), c.unionId, row.damage,
                  game::kWeaponTable[c.weapon].name, c.unionId >= 0 ? " + " : "", unionName);
    return line;
}

std::string formatTable(const std::vector<HarnessRow>& rows) {
    std::string text;
    for (const HarnessRow& row : rows) {
        text += formatRow(row);
        text += '\n';
    }
    char line[32];
    std::snprintf(line, sizeof line, "hash 0x%08X\n", static_cast<unsigned>(tableHash(rows)));
    text += line;
    return text;
}

}  // namespace weapon_harness
