// The town's stock: the square's goods, the hero spring, the pact and the islets' goods, with
// their prices. Runs inside the deterministic step (through Game::buildTown): the loot stream's
// draws and the float operations keep the order written here.
#include "game/town/market/shop_stock.h"

#include <algorithm>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/run_random.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Decides what the town sells and for how much, turning draws from the run's loot stream into
// ShopItem records. Square goods and the pact are made one at a time and handed back to the
// caller, while stockShop filters fixed candidate rows, draws from what is left, prices the picks
// and appends them to the world's list itself. Both routes price through the same time factor. The
// loot stream and the world's goods list are the shared state: an added, dropped or reordered draw
// shifts the later ones, and rollSquareGood sees only goods already in the list.
constexpr glm::vec3 kRarityColours[kItemRarityCount] = {
    {0.85f, 0.85f, 0.85f},
    {0.35f, 0.9f, 0.4f},
    {1.0f, 0.3f, 0.25f},
    {0.7f, 0.3f, 1.0f},
};

constexpr float kBasePrice = 20.0f;
constexpr float kHealingShare = 0.6f;
constexpr std::int32_t kLeastHealingPrice = 5;
constexpr float kPotionShare = 0.8f;
constexpr std::int32_t kLeastPotionPrice = 4;
constexpr float kLegendaryChance = 0.3f;
constexpr float kLegendaryChanceUnlocked = 0.45f;  // "czestszy legendarny towar u handlarzy"
constexpr int kExtraRolls = 6;                     // re-rolls of a square good already on offer
// Has to match the number of consecutive rows from ShadowPact to TreasurePact, since rollPactGood
// adds an offset of 0..5 to the first.
constexpr std::int32_t kPactCount = 6;
constexpr std::int32_t kMostAirJumps = 4;  // a hero with this many gains nothing from a feather

constexpr float kIsletArcRadius = 5.5f;
constexpr float kIsletArcStep = 0.55f;

bool standsInShop(const std::vector<ShopItem>& goods, std::int32_t item) {
    // Only item goods are compared, because a healing good also carries an item number (stockShop
    // gives potions 0) that would pass for a real row. Sold goods still count as standing here.
    for (const ShopItem& good : goods)
        if (good.kind == kShopKindItem && good.item == item) return true;
    return false;
}

// One islet's items in draw order, each candidate list filtered, then drawn from.
void addIsletItems(Game& game, std::vector<std::int32_t>& selection, std::vector<std::int32_t> candidates,
                   std::int32_t count) {
    // Filtering comes before drawing, so an unavailable row neither uses up a draw nor takes one
    // of the places.
    removeUnavailableItems(game, candidates);
    const std::vector<std::int32_t> picked = pickShopItems(game, candidates, count);
    selection.insert(selection.end(), picked.begin(), picked.end());
}

}  // namespace

glm::vec3 shopGoodColour(const ShopItem& good) {
    if (good.kind == 1) return kHealingGoodColour;
    const int rarity = int(passiveItemInfo(good.item).rarity);
    // The table is indexed by the rarity's own number, which is not the price class: cursed items
    // have their own colour but share a price class.
    return kRarityColours[std::clamp(rarity, 0, kItemRarityCount - 1)];
}

bool isHeroSpring(const ShopItem& good) { return good.kind == 1 && good.place == 255; }

std::uint8_t itemWeapon(std::uint8_t item) {
    // A number past the table gets the no-weapon answer instead of reading beyond the last row.
    if (item >= kItemCount) return kItemNoWeapon;
    return kPassiveItemTable[item].weapon;
}

// Folds four rarities into the three rows of kRarityFactor and kShopMarkUp, so a rarity must pass
// through here before it indexes them. A value outside the enum is priced as common.
std::int32_t priceClassOf(std::int32_t item) {
    switch (passiveItemInfo(item).rarity) {
        case ItemRarity::Common: return 0;
        case ItemRarity::Uncommon:
        case ItemRarity::Cursed: return 1;
        case ItemRarity::Legendary: return 2;
    }
    return 0;
}

// Grows faster than linearly: 1 at the start, 2.04 after 180 s (1 + 1 + 0.04) and 7 after 900 s (1
// + 5 + 1).
float shopTimeFactor(float runTime) {
    const float late = runTime / 900.0f;
    return 1.0f + runTime / 180.0f + late * late;
}

// The base is rounded to whole gold before the mark-up, and merging the two steps would change
// prices. With T = 2.04 and class 0 the base is int(41.3) = 41 and the price int(73.8 + 0.5) = 74;
// without the first rounding it would be 73.
std::int32_t shopItemPrice(float timeFactor, std::int32_t priceClass, float extraFactor) {
    const auto c = static_cast<std::size_t>(std::clamp(priceClass, 0, 2));
    const auto base = static_cast<std::int32_t>(timeFactor * kBasePrice * kRarityFactor[c] + 0.5f);
    return static_cast<std::int32_t>(static_cast<float>(base) * kShopMarkUp[c] * extraFactor + 0.5f);
}

// The share is cut off, not rounded: T = 2.04 gives a base of 41, then 24.6, so 24. The potion
// derives from this result, 24 * 0.8 = 19.2, so 19.
std::int32_t squareHealingPrice(float timeFactor) {
    const auto base = static_cast<std::int32_t>(timeFactor * kBasePrice + 0.5f);
    return std::max(static_cast<std::int32_t>(static_cast<float>(base) * kHealingShare), kLeastHealingPrice);
}

std::int32_t isletPotionPrice(float timeFactor) {
    const float healing = static_cast<float>(squareHealingPrice(timeFactor));
    return std::max(static_cast<std::int32_t>(healing * kPotionShare), kLeastPotionPrice);
}

ShopItem makeShopItem(std::uint8_t kind, std::uint8_t place, glm::vec2 position, std::int32_t item,
                      std::int32_t basePrice) {
    ShopItem good;
    good.kind = kind;
    good.place = place;
    good.position = position;
    good.item = item;
    good.basePrice = basePrice;
    return good;
}

std::vector<std::int32_t> joinedHeroSlots(const Game& game) {
    std::vector<std::int32_t> slots;
    // Gaps are skipped, so a position in the result is not a slot number: with slots 0 and 2
    // joined it holds {0, 2}.
    for (std::int32_t p = 0; p < kHeroSlots; ++p)
        if (game.sim.heroes[p].joined) slots.push_back(p);
    return slots;
}

ShopItem rollSquareGood(Game& game, std::int32_t index, const std::vector<std::int32_t>& heroSlots, float timeFactor) {
    // Goods 0 to 2 are common and good 3 uncommon; good 4 is uncommon unless its extra draw makes
    // it legendary. The same number serves rollItem as rarity and shopItemPrice as price class,
    // which agree for 0..2.
    std::int32_t rarity = index < 3 ? 0 : 1;
    if (index == 4) {
        const float chance = game.sim.unlocks[3] != 0 ? kLegendaryChanceUnlocked : kLegendaryChance;
        if (randomUnit(game.sim.lootRng) < chance) rarity = 2;
    }
    // Heroes take turns by index: with two joined, the first gets goods 0, 2 and 4, the second 1
    // and 3. With nobody joined the roll is made for hero -1.
    const std::int32_t hero = heroSlots.empty() ? -1 : heroSlots[static_cast<std::size_t>(index) % heroSlots.size()];
    std::int32_t item = game.rollItem(rarity, hero);
    // Each good must be appended before the next is rolled, or this check misses it. After six
    // failed re-rolls the duplicate is kept, so the loop ends even when few items are possible.
    for (int roll = 0; roll < kExtraRolls && standsInShop(game.sim.world.shopItems, item); ++roll)
        item = game.rollItem(rarity, hero);
    return makeShopItem(kShopKindItem, kSquarePlace, {0.0f, 0.0f}, item, shopItemPrice(timeFactor, rarity, 1.0f));
}

ShopItem rollPactGood(Game& game, float timeFactor) {
    const float r = randomUnit(game.sim.lootRng);
    // The draw is scaled to 0..5, so 0.5 gives offset 3; the min keeps a product that reaches 6 on
    // the last pact.
    const std::int32_t pact =
        item::ShadowPact + std::min(static_cast<std::int32_t>(r * static_cast<float>(kPactCount)), kPactCount - 1);
    return makeShopItem(kShopKindItem, kSquarePlace, {0.0f, 0.0f}, pact, shopItemPrice(timeFactor, 2, 1.0f));
}

glm::vec2 isletGoodPosition(std::int32_t islet, std::int32_t j, std::int32_t m) {
    const float theta = isletAngle(islet);
    const glm::vec2 centre = isletCentre(islet);
    const glm::vec2 bend = centre + kIsletArcRadius * isletDirection(islet);
    // Offsets are centred on zero: six goods run from -1.375 to 1.375 rad, and a single good gets
    // 0. At radius 5.5 neighbours stand about 3 m apart.
    const float h = (static_cast<float>(j) - static_cast<float>(m - 1) / 2.0f) * kIsletArcStep;
    const float a = theta - h;
    return bend - kIsletArcRadius * glm::vec2(engine::detCosf(a), engine::detSinf(a));
}

void removeUnavailableItems(const Game& game, std::vector<std::int32_t>& candidates) {
    bool featherUseful = false;
    // A feather is worth selling if at least one joined hero has fewer than four air jumps from
    // class and feathers together; two from the class plus two feathers is already enough to rule
    // that hero out.
    for (const HeroState& hero : game.sim.heroes)
        if (hero.joined && heroClassInfo(hero.heroClass).airJumps + hero.items[item::RavenFeather] < kMostAirJumps)
            featherUseful = true;
    const auto unavailable = [&](std::int32_t row) {
        if (row >= item::ShadowPact && row <= item::TreasurePact) return true;
        const std::uint8_t weapon =
            row < 0 || row >= kItemCount ? kItemNoWeapon : itemWeapon(static_cast<std::uint8_t>(row));
        // The bound keeps the no-weapon value from indexing the heroes' weapons. A weapon's item
        // stays only if some joined hero has that weapon at level 1 or higher.
        if (weapon < kWeaponCount) {
            bool owned = false;
            for (const HeroState& hero : game.sim.heroes)
                if (hero.joined && hero.weapons[weapon].level > 0) owned = true;
            if (!owned) return true;
        }
        if (row == item::RavenFeather && !featherUseful) return true;
        if (row == item::Ember && game.sim.unlocks[0] == 0) return true;
        if (row == item::StoneSkulls && game.sim.unlocks[2] == 0) return true;
        return false;
    };
    // remove_if keeps the survivors in their order, which matters because pickShopItems turns each
    // draw into a position in this list.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), unavailable), candidates.end());
}

std::vector<std::int32_t> pickShopItems(Game& game, std::vector<std::int32_t>& candidates, std::int32_t count) {
    std::vector<std::int32_t> picked;
    // Draws without replacement, one draw per pick, and stops early when the list runs dry, so the
    // result can be shorter than count. With ten candidates a draw of 0.37 takes index 3, and the
    // rows behind it move up for the next draw.
    while (static_cast<std::int32_t>(picked.size()) < count && !candidates.empty()) {
        const auto size = static_cast<std::int32_t>(candidates.size());
        const float r = randomUnit(game.sim.lootRng);
        const std::int32_t index = std::min(static_cast<std::int32_t>(r * static_cast<float>(size)), size - 1);
        picked.push_back(candidates[static_cast<std::size_t>(index)]);
        candidates.erase(candidates.begin() + index);
    }
    return picked;
}

void stockShop(Game& game) {
    if (game.sim.world.terrain.isles.empty()) return;
    const float timeFactor = shopTimeFactor(game.sim.runTime);
    for (std::int32_t islet = 0; islet < kIsletCount; ++islet) {
        const IsletKind kind = kIslets[static_cast<std::size_t>(islet)].kind;
        std::vector<std::int32_t> selection;
        bool potion = false;
        float isletFactor = 1.0f;
        // The order of rows inside each list is part of the result, since a draw picks by
        // position. The tower's three lists share no row, so it cannot offer an item twice, but
        // another islet may offer the same one.
        switch (kind) {
            case IsletKind::Forge: addIsletItems(game, selection, {17, 13, 8, 15, 14, 16, 18, 0, 3, 19}, 6); break;
            case IsletKind::AlchemistGarden:
                addIsletItems(game, selection, {2, 9, 4, 10, 1, 5, 6}, 5);
                potion = true;
                break;
            case IsletKind::EnchanterTower:
                addIsletItems(game, selection, {12, 11}, 2);
                addIsletItems(game, selection, {7, 9, 10, 18, 15, 14, 8}, 2);
                addIsletItems(game, selection, {20, 21}, 1);
                isletFactor = kEnchanterPriceFactor;
                break;
            case IsletKind::TrainingIslet: break;
        }
        // The total, potion included, must be known before anything is placed, because the arc is
        // centred on it. The potion takes the last place, m - 1.
        const auto m = static_cast<std::int32_t>(selection.size()) + (potion ? 1 : 0);
        const auto place = static_cast<std::uint8_t>(islet);
        for (std::int32_t j = 0; j < static_cast<std::int32_t>(selection.size()); ++j) {
            const std::int32_t row = selection[static_cast<std::size_t>(j)];
            const bool cursed = passiveItemInfo(row).rarity == ItemRarity::Cursed;
            // The factors multiply: a cursed row at the tower gets 1.15 * 1.1 = 1.265, so at T = 1
            // it costs int(44 * 1.7 * 1.265 + 0.5) = 95.
            const float factor = isletFactor * (cursed ? kCursedPriceFactor : 1.0f);
            game.sim.world.shopItems.push_back(makeShopItem(kShopKindItem, place, isletGoodPosition(islet, j, m), row,
                                                            shopItemPrice(timeFactor, priceClassOf(row), factor)));
        }
        if (potion)
            game.sim.world.shopItems.push_back(makeShopItem(kShopKindHealing, place, isletGoodPosition(islet, m - 1, m),
                                                            0, isletPotionPrice(timeFactor)));
    }
}

}  // namespace game
