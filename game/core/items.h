#pragma once
// The passive item table and its rows, named for the code that reads a hero's stack counts
// (HeroState::items) by row. Saves, packets and replays store these numbers: never renumber.
#include <cstdint>

namespace game {

inline constexpr int kItemCount = 28;

namespace item {

enum Id : int {
    WolfFang = 0,        // critical hits
    WanderersBoots = 1,  // running speed
    RottenApple = 2,     // health regeneration
    Hourglass = 3,       // attack speed
    BoneArmour = 4,      // less damage taken
    RavenFeather = 5,    // one more air jump
    Pouch = 6,           // more gold
    ExplosiveSkull = 7,  // killed enemies sometimes explode
    Ricochet = 8,        // crossbow bolts bounce
    BloodChalice = 9,    // life steal
    SpikedArmour = 10,   // retaliation when hit
    PhoenixHeart = 11,   // rise again once when downed
    EyeOfTheStorm = 12,  // lightning around the hero
    Quiver = 13,         // crossbow pierce
    Tar = 14,            // hellfire slows, burning lasts longer
    Conductor = 15,      // lightning chains further
    StoneSkulls = 16,    // spinning skulls stop enemy projectiles
    Whetstone = 17,      // sword damage and reach
    RottenHeart = 18,    // poisoned enemies burst on death
    Ember = 19,          // hits sometimes ignite
    BloodPact = 20,      // more damage, less maximum health
    GlassCup = 21,       // more experience, more damage taken
    // The cursed pacts: never from loot.
    ShadowPact = 22,
    FrenzyPact = 23,
    GreedPact = 24,
    BonePact = 25,
    GalePact = 26,
    TreasurePact = 27,
};

}  // namespace item

// The rarity byte of an item row; also the row of the rarity names and colours.
enum class ItemRarity : std::uint8_t {
    Common = 0,
    Uncommon = 1,
    Legendary = 2,
    Cursed = 3,
};
inline constexpr int kItemRarityCount = 4;

// The weapon field of an item that serves no weapon.
inline constexpr std::uint8_t kItemNoWeapon = 28;

// One row of the passive item table. The texts are Polish and shown through the translation.
struct PassiveItemInfo {
    const char* name;
    const char* description;
    ItemRarity rarity;
    std::uint8_t weapon;  // the WeaponId a hero must own for the item to be offered; kItemNoWeapon none
};

extern const PassiveItemInfo kPassiveItemTable[kItemCount];

// The row of an item; a value outside the table (a damaged record) reads row 0.
const PassiveItemInfo& passiveItemInfo(int row);

}  // namespace game
