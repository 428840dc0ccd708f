// Level-up offers and choices. The cards are built from the loot stream only, so every lockstep
// peer and every replay builds the same cards; the choice freezes the simulation of all players
// until each hero with open cards has picked one.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/math/vec2_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/level_up.h"

namespace game {
namespace {

constexpr int kMaxWeaponsOwned = 6;
constexpr int kMaxStatsTaken = 6;
constexpr int kUrgentPendingLevels = 2;  // more than this many pending levels open the choice at once
constexpr float kPortalClockCap = 99.0f;
constexpr float kPortalLanding = 3.0f;   // seconds after a transition in which airborne heroes hold it back
constexpr float kPortalNearOpen = 0.6f;  // an open portal holds it back while a hero flies close to it
constexpr float kPortalNearDistance = 7.0f;
constexpr int kHpPerUnusedLevel = 30;
constexpr float kNewWeaponCooldown = 0.3f;
constexpr float kVitalityMaxHp = 20.0f;
constexpr float kVitalityHeal = 40.0f;

// A short list of cards; no more than every weapon or every stat upgrade fits in one.
struct OfferList {
    LevelUpOffer entries[kWeaponCount + kUnionCount];
    int size = 0;

    void add(std::uint8_t kind, int index) { entries[size++] = LevelUpOffer{kind, static_cast<std::uint8_t>(index)}; }
};

// From the last entry down to the second, each swaps with one drawn from the entries up to it,
// using the raw outputs of the loot stream.
void shuffle(OfferList& list, std::mt19937& rng) {
    for (int i = list.size; i >= 2; --i) {
        const std::uint32_t r = rng();
        const int j = static_cast<int>(r % static_cast<std::uint32_t>(i));
        std::swap(list.entries[i - 1], list.entries[j]);
    }
}

bool inClassPool(std::uint8_t heroClass, int weapon) {
    const int row = std::min<int>(heroClass, kHeroClassCount - 1);
    for (const std::uint8_t w : kClassWeaponPools[row])
        if (w == weapon) return true;
    return false;
}

// A hero of the party in the air (a departed player's hero holds nothing back).
bool airborne(const HeroState& hero) { return inParty(hero) && !hero.down && !hero.grounded; }

// Levels that get no cards heal instead, 30 health each.
void healUnusedLevels(HeroState& hero) {
    hero.hp = std::min(hero.hp + static_cast<float>(kHpPerUnusedLevel * hero.pendingLevelUps), hero.maxHp);
    hero.pendingLevelUps = 0;
}

bool heldBackByPortal(const Game& game) {
    const PortalTransition& portal = game.sim.travel.portalTransition;
    if (portal.phase != 0 && portal.kind == 0) return true;  // the arrival portal is still open
    if ((portal.phase != 0 || portal.kind != 0) && portal.open >= kPortalNearOpen) {
        for (const HeroState& hero : game.sim.heroes)
            if (airborne(hero) && engine::distance2d(hero.position, portal.position) <= kPortalNearDistance)
                return true;
    }
    if (game.frameState.timeSincePortalTransition < kPortalLanding) {
        for (const HeroState& hero : game.sim.heroes)
            if (airborne(hero)) return true;
    }
    return false;
}

}  // namespace

bool Game::isLevelUpDeferred() const { return heldBackByPortal(*this); }

bool Game::anyHeroChoosingLevelUp() const {
    for (const LevelUpOffers& offers : sim.levelUp.levelUpOffers)
        if (offers.open) return true;
    return false;
}

void buildLevelUpOffers(Game& game, std::int32_t player) {
    if (player < 0 || player >= kHeroSlots) return;
    HeroState& hero = game.sim.heroes[player];
    LevelUpOffers& cards = game.sim.levelUp.levelUpOffers[player];
    if (hero.pendingLevelUps <= 0) {
        cards.open = false;
        return;
    }

    int owned = 0;
    for (const WeaponSlot& slot : hero.weapons)
        if (slot.level > 0) ++owned;

    OfferList special;
    OfferList pool;
    OfferList fresh;
    for (int k = 0; k < kWeaponCount; ++k) {
        const WeaponSlot& slot = hero.weapons[k];
        if (slot.level == 0) {
            if (owned < kMaxWeaponsOwned && inClassPool(hero.heroClass, k)) fresh.add(level_up::NewWeapon, k);
        } else if (slot.level >= 1 && slot.level < kWeaponTopLevel) {
            pool.add(level_up::WeaponLevel, k);
        } else if (slot.level >= kWeaponTopLevel) {
            if (!slot.evolved && hero.stats[kWeaponTable[k].catalyst] > 0) special.add(level_up::Evolution, k);
        }
    }
    shuffle(fresh, game.sim.lootRng);
    for (int i = 0; i < std::min(kLevelUpCards, fresh.size); ++i) pool.entries[pool.size++] = fresh.entries[i];

    for (int u = 0; u < kUnionCount; ++u) {
        const UnionInfo& info = kUnionTable[u];
        if (hero.unions[u] == 0 && hero.weapons[info.weaponA].level > 4 && hero.weapons[info.weaponB].level > 4)
            special.add(level_up::Union, u);
    }

    int taken = 0;
    for (const std::int32_t level : hero.stats)
        if (level > 0) ++taken;
    for (int s = 0; s < kStatUpgradeCount; ++s) {
        const std::int32_t level = hero.stats[s];
        if ((level > 0 || taken < kMaxStatsTaken) && level < kStatUpgradeTable[s].maxLevel)
            pool.add(level_up::StatUpgrade, s);
    }
    shuffle(pool, game.sim.lootRng);

    int count = 0;
    for (int i = 0; i < special.size && count < kLevelUpCards; ++i) cards.offers[count++] = special.entries[i];
    for (int i = 0; i < pool.size && count < kLevelUpCards; ++i) {
        const LevelUpOffer& offer = pool.entries[i];
        const bool already =
            std::any_of(cards.offers, cards.offers + count, [&](const LevelUpOffer& o) { return o == offer; });
        if (!already) cards.offers[count++] = offer;
    }
    cards.count = count;

    if (count > 0) {
        game.sim.levelUp.levelUpCursor[player] = 0;
        cards.open = true;
    } else {
        // Nothing left to offer: every pending level heals instead.
        healUnusedLevels(hero);
        cards.open = false;
    }
}

void Game::openLevelUpChoice() {
    for (int p = 0; p < kHeroSlots; ++p) {
        sim.levelUp.levelUpOffers[p].open = false;
        if (inParty(sim.heroes[p]) && sim.heroes[p].pendingLevelUps > 0) buildLevelUpOffers(*this, p);
    }
    int choosing = 0;
    for (const LevelUpOffers& offers : sim.levelUp.levelUpOffers)
        if (offers.open) ++choosing;
    if (choosing == 0) return;
    if (testSwitches.autotest) {
        runStats.levelUpWindows += 1;
        if (choosing >= 2) runStats.sharedLevelUpWindows += 1;
    }
    playSfx(engine::SfxId::LevelUp, 0.8f, 1.0f);
    sim.simMode = SimMode::LevelUpChoice;
    runStats.stepEvents |= kStepLevelUp;
}

void maybeOpenLevelUpChoice(Game& game, float dt) {
    if (game.sim.simMode != SimMode::Running) return;
    game.frameState.timeSincePortalTransition =
        std::min(game.frameState.timeSincePortalTransition + dt, kPortalClockCap);
    if (game.isLevelUpDeferred()) return;

    for (HeroState& hero : game.sim.heroes) {
        if (!hero.joined) continue;
        if (hero.departed) {
            // Nobody will choose for a player who left: his levels heal, as with nothing to offer.
            if (hero.pendingLevelUps > 0) healUnusedLevels(hero);
            hero.levelWaitTime = 0.0f;
            continue;
        }
        hero.levelWaitTime = hero.pendingLevelUps > 0 ? hero.levelWaitTime + dt : 0.0f;
    }
    const LevelUpWait wait = levelUpWait(game);
    if (!wait.pending) return;
    if (wait.holders != 0 && !wait.urgent) return;  // a living hero has no level yet: wait for it
    if (wait.urgent && game.testSwitches.autotest) game.runStats.fuseLevelUpWindows += 1;
    game.openLevelUpChoice();
}

LevelUpWait levelUpWait(const Game& game) {
    LevelUpWait wait;
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& hero = game.sim.heroes[p];
        if (!inParty(hero)) continue;
        if (hero.pendingLevelUps <= 0) {
            if (!hero.down) wait.holders |= 1u << p;
            continue;
        }
        wait.pending = true;
        wait.secondsLeft = std::min(wait.secondsLeft, kLevelUpWaitLimit - hero.levelWaitTime);
        if (hero.pendingLevelUps > kUrgentPendingLevels || hero.levelWaitTime >= kLevelUpWaitLimit) wait.urgent = true;
    }
    return wait;
}

void withdrawFromLevelUp(Game& game, int player) {
    if (player < 0 || player >= kHeroSlots) return;
    HeroState& hero = game.sim.heroes[player];
    game.sim.levelUp.levelUpOffers[player].open = false;
    if (hero.pendingLevelUps > 0) healUnusedLevels(hero);
    hero.levelWaitTime = 0.0f;
    // The world stood still for his cards too: it goes on once nobody else chooses.
    if (game.sim.simMode == SimMode::LevelUpChoice && !game.anyHeroChoosingLevelUp())
        game.sim.simMode = SimMode::Running;
}

void Game::applyLevelUpChoice(std::int32_t player, const LevelUpOffer* offer) {
    if (player < 0 || player >= kHeroSlots || offer == nullptr) return;
    LevelUpOffers& cards = sim.levelUp.levelUpOffers[player];
    if (!cards.open) return;
    runStats.stepEvents |= kStepLevelUp;
    // The offer may point into the cards that a refill below rewrites: keep a copy.
    const LevelUpOffer chosen = *offer;
    int cardSlot = -1;
    for (int i = 0; i < std::min(cards.count, static_cast<int>(std::size(cards.offers))); ++i) {
        if (cards.offers[i] == chosen) {
            cardSlot = i;
            break;
        }
    }
    if (cardSlot < 0) return;

    telemetry.levelUpChoice(player, &chosen);
    recordCardPick(player, cardSlot);  // offline recordings only
    sim.levelUp.levelUpHero = player;
    const bool counted = testSwitches.autotest;
    if (counted) runStats.cardsPicked[player] += 1;
    playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);

    HeroState& hero = sim.heroes[player];
    switch (chosen.kind) {
        case level_up::NewWeapon:
            if (chosen.index < kWeaponCount) {
                hero.weapons[chosen.index].level = 1;
                hero.weapons[chosen.index].cooldown = kNewWeaponCooldown;
                if (counted) runStats.weaponChosen[chosen.index] += 1;
            }
            break;
        case level_up::WeaponLevel:
            if (chosen.index < kWeaponCount) hero.weapons[chosen.index].level += 1;
            break;
        case level_up::Evolution:
            if (chosen.index < kWeaponCount) {
                hero.weapons[chosen.index].evolved = true;
                if (counted) runStats.weaponEvolutions[chosen.index] += 1;
                showNotice(kWeaponTable[chosen.index].evolvedName);
            }
            break;
        case level_up::StatUpgrade:
            if (chosen.index < kStatUpgradeCount) {
                hero.stats[chosen.index] += 1;
                if (chosen.index == stat::Vitality) {
                    hero.maxHp += kVitalityMaxHp;
                    hero.hp = std::min(hero.hp + kVitalityHeal, hero.maxHp);
                }
            }
            break;
        case level_up::Union:
            if (chosen.index < kUnionCount) {
                hero.unions[chosen.index] = 1;
                if (counted) {
                    runStats.unionsFormed += 1;
                    runStats.unionChosen[chosen.index] += 1;
                }
                showNotice(kUnionTable[chosen.index].name);
            }
            break;
        default: break;  // a pact card changes nothing here
    }

    hero.pendingLevelUps -= 1;
    cards.open = false;
    if (hero.pendingLevelUps <= 0)
        hero.levelWaitTime = 0.0f;
    else
        buildLevelUpOffers(*this, player);  // the hero chooses again at once

    if (!anyHeroChoosingLevelUp()) sim.simMode = SimMode::Running;
}

}  // namespace game
