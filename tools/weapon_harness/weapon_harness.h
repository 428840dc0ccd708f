#pragma once
// The weapon harness: each of the 28 weapons alone in a hero's hands, at level 1, at level 5,
// evolved, and evolved with each union it belongs to, fires for ten seconds of fixed steps at a
// still ring of enemies on flat ground. The damage of every case makes one table, whose hash
// must be the same on every run and in every build type.
//
// The ring: 24 enemies at 6 m and 24 at 10 m around the hero, all of the stage's basic kind, each
// with 20000 hit points. After every step each ring enemy is put back on its spot and healed
// back to 20000, and the hit points it lost in the step are added to the case's damage; so the
// ring never thins out, no hit is wasted on overkill, and every case faces the same targets for
// the whole ten seconds. The basic kind carries no shield, so the table measures the weapons
// rather than the warriors' blocks. The hero stands still and cannot be hurt (the stress crowd's
// rule), and the crowd rule also keeps the director from sending anything but the ring.
//
// A union row gives the hero only the weapon under test, evolved, with the union's flag: the
// union's effect written into that weapon shows, the other weapon's own fire does not. No stat
// levels and no items are given in any case.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/hero_state.h"

namespace game {
class Game;
}

namespace weapon_harness {

enum class Setup : std::uint8_t { Level1 = 0, Level5 = 1, Evolved = 2, United = 3 };

struct HarnessCase {
    std::uint8_t weapon = 0;  // WeaponId
    Setup setup = Setup::Level1;
    std::int32_t unionId = -1;  // the union of a United case, else -1
};

struct HarnessRow {
    HarnessCase which;
    double damage = 0.0;  // hit points the ring lost in the ten seconds
};

inline constexpr std::int32_t kHarnessSeed = 28028;
inline constexpr int kHarnessSteps = 600;  // ten seconds
inline constexpr int kRingCount = 24;      // enemies in each of the two rings
inline constexpr float kNearRing = 6.0f;
inline constexpr float kFarRing = 10.0f;
inline constexpr float kRingEnemyHp = 20000.0f;

// A run of stage 1 started as from the menu, with heroCount heroes (classes 0 to 3 in slot
// order), on flat ground without the stage's objects; the stress crowd is held at crowd enemies,
// so the director sends nothing else and the heroes cannot be hurt. No enemy is there yet.
std::unique_ptr<game::Game> startFlatRun(int heroCount, int crowd);

// Every case in table order: by weapon, then L1, L5, evolved, and its unions in union order.
std::vector<HarnessCase> harnessCases();

// Gives the hero the case's weapon (and union) after taking every weapon away.
void equipHero(game::HeroState& hero, const HarnessCase& which);

// One fresh run with the ring: equip sets up hero 0 once it has joined; returns the hit points
// the ring lost in kHarnessSteps fixed steps.
double ringDamage(const std::function<void(game::HeroState&)>& equip);

double caseDamage(const HarnessCase& which);

// Every case of harnessCases(), in order.
std::vector<HarnessRow> runHarness();

// FNV-1a over the cases and the bits of their damage.
std::uint32_t tableHash(const std::vector<HarnessRow>& rows);

// "12 Trąba cieni L5 evolved 1234.567" style lines, then "hash 0x........".
std::string formatRow(const HarnessRow& row);
std::string formatTable(const std::vector<HarnessRow>& rows);

const char* setupName(Setup setup);

}  // namespace weapon_harness
