// Experience: the level curve, experience gains with their multipliers, and the crystals and
// coins that fly to the heroes. All of it is simulation state; its one random source is the loot
// stream.
#include "game/core/experience.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr int kPickupRadiusStat = 5;
constexpr std::uint8_t kCoin = 1;

// The experience boost of the first stage: 2 at the start of the run, easing to 1 at 180 s.
float earlyBoost(std::int32_t stage, float runTime) {
    if (stage != 1) return 1.0f;
    const float u = std::clamp(1.0f - runTime / 180.0f, 0.0f, 1.0f);
    return (3.0f - 2.0f * u) * (u * u) + 1.0f;
}

// A whole amount added to a counter without leaving the int32 range.
std::int32_t addClamped(std::int32_t value, double amount) {
    const double sum = static_cast<double>(value) + amount;
    const double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    const double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

}  // namespace

std::int32_t xpNeededForLevel(std::int32_t level) {
    // 64-bit so that absurd levels cannot overflow; every reachable level gives the 32-bit value.
    const std::int64_t l = level;
    const std::int64_t base = std::min<std::int64_t>(l - 1, 15) * 55 + 675;
    const std::int64_t extra = l > 20 ? 8 * l - 160 : 0;
    const std::int64_t need = std::max<std::int64_t>((6 * l - 1 + extra) * base / 1500, 2);
    return static_cast<std::int32_t>(std::min<std::int64_t>(need, std::numeric_limits<std::int32_t>::max()));
}

void addHeroXp(Game& game, int h, std::int32_t amount) {
    if (h < 0 || h >= kHeroSlots) return;
    HeroState& hero = game.sim.heroes[h];
    const float b = earlyBoost(game.sim.world.stage, game.sim.runTime);
    const float cursed = (0.4f * static_cast<float>(hero.items[item::GlassCup]) + 1.0f) +
                         0.5f * static_cast<float>(hero.items[item::GreedPact]);
    const float f = ((static_cast<float>(amount) * hero.xpMult) * cursed) * b;
    // The fraction is rounded by a draw made on every call, so the stream never depends on it.
    const float r = randomUnit(game.sim.lootRng);
    const float whole = std::trunc(f);
    const double gain = static_cast<double>(whole) + (f - whole > r ? 1.0 : 0.0);
    hero.xp = addClamped(hero.xp, gain);

    while (hero.xp >= xpNeededForLevel(hero.level)) {
        hero.xp -= xpNeededForLevel(hero.level);
        hero.level += 1;
        hero.pendingLevelUps += 1;
        if (game.testSwitches.autotest && h == 0)
            game.autotestLog("AWANS;t=%.0f;etap=%d;poziom=%d", game.sim.runTime, game.sim.world.stage, hero.level);
        game.givePetXp(h, 2);
    }
}

void updateXpGems(Game& game, float dt) {
    for (std::size_t i = 0; i < game.sim.xpGems.size();) {
        XpGem& gem = game.sim.xpGems[i];
        gem.prevPosition = gem.position;

        const bool ownerValid = gem.owner >= 0 && gem.owner < kHeroSlots && game.sim.heroes[gem.owner].joined &&
                                !game.sim.heroes[gem.owner].down;
        if (!ownerValid) {
            gem.owner = -1;
            for (int p = 0; p < kHeroSlots; ++p) {
                const HeroState& hero = game.sim.heroes[p];
                if (!hero.joined || hero.down) continue;
                const float m = (0.3f * static_cast<float>(hero.stats[kPickupRadiusStat]) + 1.0f) * 2.5f;
                const float dx = hero.position.x - gem.position.x;
                const float dz = hero.position.y - gem.position.y;
                if (m * m > dx * dx + dz * dz) {
                    gem.owner = p;
                    break;
                }
            }
        }
        if (gem.owner < 0) {
            ++i;
            continue;
        }

        const int owner = gem.owner;
        HeroState& hero = game.sim.heroes[owner];
        const float dx = hero.position.x - gem.position.x;
        const float dz = hero.position.y - gem.position.y;
        const float g = std::sqrt(dx * dx + dz * dz);
        if (g >= 0.7f) {
            const float step = std::min(heroRunSpeed(hero) * 2.5f * dt, g);
            gem.position.x += dx / g * step;
            gem.position.y += dz / g * step;
            ++i;
            continue;
        }

        if (gem.kind == kCoin) {
            const float factor = ((0.2f * static_cast<float>(hero.items[item::Pouch]) + 1.0f) +
                                  static_cast<float>(hero.items[item::GreedPact])) /
                                 static_cast<float>(hero.items[item::GalePact] + 1);
            hero.gold = addClamped(hero.gold, std::trunc(factor * static_cast<float>(gem.value) + 0.5f));
            game.playSfx(engine::SfxId::Coin, 0.3f, 1.0f);
        } else {
            const std::int32_t value = gem.value;
            const glm::vec2 at = hero.position;
            addHeroXp(game, owner, value);
            // The chime climbs a twelve-step scale through a combo and grows quieter in long ones.
            game.frameState.gemComboCount =
                game.frameState.gemComboWindow > 0.0f ? game.frameState.gemComboCount + 1.0f : 0.0f;
            game.frameState.gemComboWindow = 0.5f;
            if (game.frameState.gemChimeInterval <= 0.0f) {
                game.frameState.gemChimeInterval = 0.075f;
                // A resumed run re-simulates in silence, like every other sound.
                if (!game.runSaveState.resuming) {
                    const float volume = 0.3f / (std::min(60.0f, game.frameState.gemComboCount) * 0.04f + 1.0f);
                    const float pitch = 1.0f + 0.035f * std::fmod(game.frameState.gemComboCount, 12.0f);
                    game.audio.play(game.frameState.sfxIds[static_cast<int>(engine::SfxId::Gem)], volume, pitch, 0.0f,
                                    0.02f);
                }
            }
            const std::int32_t share = std::max(value / 4, 1);
            for (int p = 0; p < kHeroSlots; ++p) {
                if (p == owner || !game.sim.heroes[p].joined || game.sim.heroes[p].down) continue;
                const float sx = game.sim.heroes[p].position.x - at.x;
                const float sz = game.sim.heroes[p].position.y - at.y;
                if (sx * sx + sz * sz < 144.0f) addHeroXp(game, p, share);
            }
        }
        // The last item takes this one's place and is looked at next.
        game.sim.xpGems[i] = game.sim.xpGems.back();
        game.sim.xpGems.pop_back();
    }
}

}  // namespace game
