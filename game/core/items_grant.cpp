// Drawing a passive item for a hero and handing it over. The draw comes from the loot stream;
// the items that change maximum health do so at once when taken.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/pickups.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr std::size_t kItemNoticeBytes = 127;
constexpr std::int32_t kMostAirJumps = 3;  // beyond the first jump: four jumps in all

// The factor on maximum health of the items that change it when taken; 0 for the others.
float maxHealthFactor(std::int32_t row) {
    switch (row) {
        case item::BloodPact: return 0.75f;
        case item::FrenzyPact: return 0.7f;
        case item::TreasurePact: return 0.8f;
        case item::BonePact: return 1.8f;
        default: return 0.0f;
    }
}

}  // namespace

std::int32_t Game::rollItem(std::int32_t rarity, std::int32_t p) {
    // Outside the four slots there is no hero to test.
    const HeroState* hero = p >= 0 && p < kHeroSlots ? &sim.heroes[p] : nullptr;
    std::int32_t candidates[kItemCount];
    std::int32_t count = 0;
    for (std::int32_t row = 0; row < kItemCount; ++row) {
        const PassiveItemInfo& info = kPassiveItemTable[row];
        if (static_cast<std::int32_t>(info.rarity) != rarity) continue;
        if (row >= item::ShadowPact) continue;  // the pacts never come from loot
        if (hero != nullptr) {
            if (info.weapon < kWeaponCount && hero->weapons[info.weapon].level <= 0) continue;
            if (row == item::RavenFeather &&
                hero->items[item::RavenFeather] + heroClassInfo(hero->heroClass).airJumps > kMostAirJumps)
                continue;
        }
        if (row == item::Ember && sim.unlocks[0] == 0) continue;
        if (row == item::StoneSkulls && sim.unlocks[2] == 0) continue;
        candidates[count++] = row;
    }
    const float u = randomUnit(sim.lootRng);
    if (count == 0) {
        // The table keeps every rarity from 0 to 3 non-empty; only a rarity outside it gets here.
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak przedmiotu o rzadkosci %d", static_cast<int>(rarity));
        return -1;
    }
    const auto i = static_cast<std::int32_t>(u * static_cast<float>(count));
    return candidates[std::min(i, count - 1)];
}

void Game::grantItem(std::int32_t p, std::int32_t row, bool announce) {
    if (p < 0 || p >= kHeroSlots || row < 0 || row >= kItemCount) return;
    HeroState& hero = sim.heroes[p];
    const PassiveItemInfo& info = kPassiveItemTable[row];
    hero.items[row] += 1;
    telemetry.item(p, row);

    if (announce) {
        if (joinedHeroCount() < 2) {
            showNoticeFormatted(*this, kItemNoticeBytes, "%s", engine::tr(info.name));
        } else {
            showNoticeFormatted(*this, kItemNoticeBytes, engine::tr("Gracz %d: %s"), static_cast<int>(p + 1),
                                engine::tr(info.name));
        }
    }
    if (info.rarity == ItemRarity::Legendary) {
        addCameraShake(p, 0.3f);
    } else if (info.rarity == ItemRarity::Cursed) {
        if (testSwitches.autotest) runStats.cursedItems += 1;
    }

    const float k = maxHealthFactor(row);
    if (k > 0.0f) {
        const float m = hero.maxHp;
        hero.maxHp = m * k;
        if (k > 1.0f) {
            hero.hp = m * k - m + hero.hp;
        } else {
            hero.hp = std::min(hero.hp, m * k);
        }
    }
}

}  // namespace game
