#pragma once
// The autotest's line texts built from plain values: the time prefix, the run-end "STAT;" lines
// (read back by the balance report), the "BALANS" line, the status and "HASH" lines, the town's
// goods, and the headless card choice. Nothing here reads the game object.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/core/hero_state.h"

namespace game {

struct LevelUpOffers;
struct ShopItem;

inline constexpr int kMenuTourSteps = 12;

// One step of the windowed menu tour: the screenshot's name and the screen it shows.
struct MenuTourStep {
    const char* name;
    std::uint8_t screen;  // Screen
};
extern const MenuTourStep menuTourTable[kMenuTourSteps];

// A hero's slot of one weapon: the array base plus the WeaponId.
WeaponSlot* weaponSlotAt(WeaponSlot* slots, std::int32_t weapon);
const WeaponSlot* weaponSlotAt(const WeaponSlot* slots, std::int32_t weapon);

// "[mm:ss]" from the test clock: whole minutes (not limited to two digits) and whole seconds.
std::string autotestTimePrefix(float testClock);

// "zwyciestwo", "smierc" or "koniec" for the run-end reason.
const char* runResultWord(const char* reason);

// What the "wyprawa" and "zestaw" lines say about the run just ended; the hero is slot 0.
struct RunEndValues {
    const char* result = "koniec";
    std::int32_t stage = 1;
    float runTime = 0.0f;
    std::int32_t kills = 0;
    std::int32_t finalTest = 0;
    std::int32_t forcedWeapon = -1;
    std::int32_t players = 1;
    std::int32_t heroClass = 0;
    const char* style = "";
    const char* cards = "";
    std::int32_t assists = 1;
    std::int32_t level = 1;
    std::vector<std::int32_t> startWeapons;  // 0-based WeaponIds
    const WeaponSlot* weapons = nullptr;     // the hero's 28 slots
    std::int32_t items = 0;                  // passive-item stacks summed
    std::int32_t unions = 0;                 // unions owned
    std::int32_t pacts = 0;                  // pacts bought in this run
    std::int32_t cursed = 0;                 // cursed items of this run
    double damage = 0.0;                     // over all weapons, in this run
};

std::string statRunLine(const RunEndValues& v);
std::string statWeaponLine(std::int32_t id, double damage, double secondsOwned, std::int32_t kills, std::int32_t chosen,
                           std::int32_t evolutions, std::int32_t level, bool evolved);
std::string statUnionLine(std::int32_t id, std::int32_t chosen);
std::string statKitLine(const RunEndValues& v);
std::string statDogLine(std::int32_t level, std::int32_t xp, std::int32_t kills, std::int32_t upgrades);
// "1:5:1,3:2:0" from the owned weapons (1-based id, level, evolved); empty when none.
std::string ownedWeaponsText(const WeaponSlot* weapons);
// "-" when empty, else the 1-based ids joined by ",".
std::string startWeaponsText(const std::vector<std::int32_t>& weapons);

struct BalanceValues {
    float runTime = 0.0f;
    std::int32_t stage = 1;
    std::int32_t level = 1;
    std::int32_t items = 0;
    std::int32_t goodsBought = 0;
    std::int32_t gold = 0;
    long goldEarned = 0;
    long goldSpent = 0;
    float enemyHp = 1.0f;
    float enemyDamage = 1.0f;
    std::size_t enemies = 0;
    double damageTaken = 0.0;
    float hp = 0.0f;
    float maxHp = 0.0f;
    long goldFromEnemies = 0;
    long goldFromWarriorsAndBosses = 0;
    long goldFromElites = 0;
    long goldFromOther = 0;
    float lowestHealth = 1.0f;
    float worstBurst = 0.0f;
};

// The chest price the balance line reports: (t/180 + 1 + (t/900)^2) x 20 x (1 + 0.1 goods), rounded.
std::int32_t balanceChestPrice(float runTime, std::int32_t goodsBought);
std::string balanceLine(const BalanceValues& v);

struct StatusValues {
    std::int32_t stage = 1;
    float runTime = 0.0f;
    float hp = 0.0f;
    float maxHp = 0.0f;
    std::int32_t level = 1;
    std::int32_t gold = 0;  // the first two heroes together
    std::size_t enemies = 0;
    std::int32_t kills = 0;
    std::uint8_t teleporterState = 0;
    float teleporterCharge = 0.0f;
    float teleporterDistance = 0.0f;
    std::string speed;          // headlessSpeedText or windowedSpeedText
    std::int32_t explored = 0;  // percent of the fog cells
    float momentum = 0.0f;
};

std::string headlessSpeedText(double realSeconds);
std::string windowedSpeedText(std::int32_t frames, float frameTime, float maxFrame, std::int32_t slowFrames);
std::string statusLine(const StatusValues& v);
std::string hashLine(float testClock, std::int32_t stage, std::uint32_t hash);

// "Sklep po etapie" goods: "name price zl" joined by ", ", at most 511 characters.
std::string shopGoodsText(const std::vector<ShopItem>& goods);

// The headless card pick of one hero: a random offer, perhaps replaced by an offer of the card
// strategy's preferred kind (-1 none), and an evolution or union in first place always wins. The
// generator advances the same way whichever offer is taken. The offers must not be empty.
std::int32_t autotestCardChoice(std::mt19937& rng, const LevelUpOffers& offers, std::int32_t preferredKind);

}  // namespace game
