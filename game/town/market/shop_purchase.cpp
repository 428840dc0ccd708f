// Buying a good of the town: items, the islets' potions and the pacts that need a second use.
// It runs inside the fixed step, driven by the heroes' step commands, so every peer and every
// replay buys the same goods at the same step and draws the same loot.
#include "game/town/market/shop_purchase.h"

#include <cstdint>

#include <SDL3/SDL_log.h>

#include <glm/vec3.hpp>

#include "engine/audio/sound_tables.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/run_random.h"
#include "game/draw/floating_numbers.h"
#include "game/town/market/shop_stock.h"

namespace game {
namespace {

constexpr std::uint8_t kHealingGood = 1;
constexpr std::uint8_t kTownSquare = 255;
constexpr float kMarkUpPerPurchase = 0.1f;    // of the base price, per item the hero bought before
constexpr std::int32_t kPactAchievement = 1;  // the counter of "Zawrzyj 3 pakty"
constexpr float kExtraCurseChance = 0.5f;     // with the unlock, a pact may bring a cursed item along
constexpr int kPurchaseParticles = 18;
constexpr float kHealNumberHeight = 2.0f;

void soundAtGood(Game& game, engine::SfxId id, const ShopItem& good, float volume) {
    game.playSfxAt(id, good.position.x, good.position.y, volume, 0.0f);
}

}  // namespace

bool isPactItem(std::int32_t item) { return item >= item::ShadowPact && item <= item::TreasurePact; }

std::int32_t Game::shopPrice(const ShopItem& good, std::int32_t hero) const {
    if (good.kind == kHealingGood || hero < 0 || hero >= kHeroSlots) return good.basePrice;
    const float bought = static_cast<float>(sim.heroes[hero].shopPurchases);
    return static_cast<std::int32_t>((bought * kMarkUpPerPurchase + 1.0f) * static_cast<float>(good.basePrice) + 0.5f);
}

void Game::buyShopItem(ShopItem& good, int hero) {
    if (hero < 0 || hero >= kHeroSlots) return;
    HeroState& h = sim.heroes[hero];
    const bool healing = good.kind == kHealingGood;

    // The hero spring on the square is the fountain's: it answers the use button there itself.
    if (healing && good.place == kTownSquare) return;
    if (healing && h.hp >= h.maxHp - kFullHealthMargin) {
        showNotice("Masz pełne zdrowie");
        soundAtGood(*this, engine::SfxId::UiMove, good, 0.6f);
        return;
    }

    const std::int32_t price = healing ? good.basePrice : shopPrice(good, hero);
    if (h.gold < price) {
        showNotice("Za mało złota");
        soundAtGood(*this, engine::SfxId::UiMove, good, 0.6f);
        return;
    }

    // A pact is made only by a second use of the same hero while its warning stands.
    const bool pact = !healing && isPactItem(good.item);
    if (pact && (good.warnedHero != hero || good.pactTimer <= 0.0f)) {
        good.warnedHero = static_cast<std::int8_t>(hero);
        good.pactTimer = kPactConfirmSeconds;
        if (netSession.netMode == NetMode::None || hero == netSession.localSlot)
            showNotice("Pakt ma klątwę! Użyj jeszcze raz, aby go zawrzeć");
        soundAtGood(*this, engine::SfxId::UiMove, good, 0.8f);
        return;
    }

    h.gold -= price;
    if (testSwitches.autotest) runStats.goldSpentInShop += price;
    if (telemetry.run.open) {
        telemetry.run.players[hero].shopPurchases += 1;
        telemetry.purchase(hero, price, healing ? "Leczenie w mieście" : "Sklep w mieście",
                           healing ? "" : passiveItemInfo(good.item).name);
        // The item this purchase grants reports the shop as its source; healing grants none, so
        // the next item, from loot or a boss, names its own.
        if (!healing) telemetry.run.itemSource = "sklep";
    }

    good.flash = 1.0f;
    spawnParticles({good.position.x, groundHeight(good.position) + 1.8f, good.position.y}, kPurchaseParticles,
                   shopGoodColour(good), 6.0f, 0.2f);
    soundAtGood(*this, engine::SfxId::Coin, good, 1.0f);

    if (!healing) {
        good.sold = true;
        if (testSwitches.autotest) runStats.itemsBought += 1;
        h.shopPurchases += 1;
        grantItem(hero, good.item, true);
        if (pact) {
            if (testSwitches.autotest) runStats.pactsBought += 1;
            unlockAchievement(kPactAchievement, 1);
            // The order of the loot draws is the peers' and the replays': both legendary rolls
            // first, then the curse draw.
            if (good.item == item::TreasurePact) {
                grantItem(hero, rollItem(static_cast<std::int32_t>(ItemRarity::Legendary), hero), true);
                grantItem(hero, rollItem(static_cast<std::int32_t>(ItemRarity::Legendary), hero), true);
            }
            if (sim.unlocks[1] != 0 && randomUnit(sim.lootRng) < kExtraCurseChance) {
                grantItem(hero, rollItem(static_cast<std::int32_t>(ItemRarity::Cursed), hero), true);
            }
            soundAtGood(*this, engine::SfxId::Shrine, good, 0.9f);
            addCameraShake(hero, 0.3f);
        }
        soundAtGood(*this, engine::SfxId::Chest, good, 0.9f);
        // The autotest reports the good's base price, whatever the hero paid.
        if (testSwitches.autotest)
            autotestLog("Sklep: gracz %d kupil %s za %d zl", hero + 1, passiveItemInfo(good.item).name, good.basePrice);
        return;
    }

    addFloatingNumber(h.position, kHealNumberHeight, h.maxHp - h.hp, FloatingNumberKind::HeroHeal, 0);
    h.hp = h.maxHp;
    if (testSwitches.autotest) runStats.heals += 1;
    showNotice("Zdrowie odnowione");
    soundAtGood(*this, engine::SfxId::Shrine, good, 0.8f);
}

}  // namespace game
