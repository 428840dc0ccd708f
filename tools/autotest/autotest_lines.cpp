/*
 * Turns plain values into the autotest's texts. Most functions pass their values through one
 * printf-style helper and return a line with neither time prefix nor line end. The kit line first
 * has its two weapon lists built as separate texts, and the balance line computes a chest price of
 * its own. Semicolons part the fields of the STAT and BALANS lines, while commas and colons divide
 * the lists inside a field. The card choice is the exception: it returns an index and advances the
 * caller's random generator.
 */
#include "tools/autotest/autotest_lines.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/combat/combat_records.h"
#include "game/core/items.h"
#include "game/core/screen.h"
#include "game/town/travel/travel.h"

namespace game {
namespace {

// The attribute makes the compiler check the arguments against the format text. It sits on a
// separate declaration because GCC does not accept it on a function definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    // At most 1023 characters and the closing zero are written, so longer text is cut.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

const char* teleporterStateName(std::uint8_t state) {
    switch (state) {
        case 0: return "czeka";
        case 1: return "laduje";
        default: return "gotowy";
    }
}

}  // namespace

// Several steps share a screen, so the index or the name tells steps apart, not the screen. An
// entry missing here would still compile and leave a null name at the end.
const MenuTourStep menuTourTable[kMenuTourSteps] = {
    {"menu_glowne", std::uint8_t(Screen::Title)},
    {"wybor_postaci", std::uint8_t(Screen::HeroSelect)},
    {"wybor_postaci_klasa", std::uint8_t(Screen::HeroSelect)},
    {"edytor_wygladu", std::uint8_t(Screen::HeroSelect)},
    {"talenty", std::uint8_t(Screen::Talents)},
    {"zwierzaki", std::uint8_t(Screen::Pets)},
    {"zwierzaki_wyglad", std::uint8_t(Screen::Pets)},
    {"ustawienia", std::uint8_t(Screen::Settings)},
    {"ustawienia_grafika", std::uint8_t(Screen::Settings)},
    {"ustawienia_sterowanie", std::uint8_t(Screen::Settings)},
    {"lista_zmian", std::uint8_t(Screen::Changelog)},
    {"multiplayer", std::uint8_t(Screen::MultiplayerHub)},
};

// There is no range check: the index must lie from 0 to kWeaponCount - 1.
WeaponSlot* weaponSlotAt(WeaponSlot* slots, std::int32_t weapon) { return slots + weapon; }
const WeaponSlot* weaponSlotAt(const WeaponSlot* slots, std::int32_t weapon) { return slots + weapon; }

std::string autotestTimePrefix(float testClock) {
    // The cast drops the fraction, so 125.9 becomes 125 and gives "[02:05]".
    const int seconds = static_cast<int>(testClock);
    return format("[%02d:%02d]", seconds / 60, seconds % 60);
}

const char* runResultWord(const char* reason) {
    // The comparison is exact, so these texts must stay the same as the ones runOver passes to
    // autotestRunEnd. Another reason, such as the time limit's, becomes "koniec".
    if (std::strcmp(reason, "ZWYCIESTWO") == 0) return "zwyciestwo";
    if (std::strcmp(reason, "wszyscy gracze padli") == 0) return "smierc";
    return "koniec";
}

std::string statRunLine(const RunEndValues& v) {
    return format(
        "STAT;wyprawa;wynik=%s;etap=%d;czas=%.0f;zabici=%d;final=%d;wymuszona=%d;gracze=%d;klasa=%d;styl=%s;"
        "karty=%s;ulatwienia=%d;poziom=%d",
        v.result, v.stage, double(v.runTime), v.kills, v.finalTest, v.forcedWeapon, v.players, v.heroClass, v.style,
        v.cards, v.assists, v.level);
}

std::string statWeaponLine(std::int32_t id, double damage, double secondsOwned, std::int32_t kills, std::int32_t chosen,
                           std::int32_t evolutions, std::int32_t level, bool evolved) {
    // The id is written as given, and autotestRunEnd passes the 0-based index. The kit line's
    // lists count from 1, so weapon 0 here is weapon 1 there.
    return format("STAT;bron;id=%d;obrazenia=%.0f;czas=%.0f;zabicia=%d;wybrana=%d;ewolucje=%d;poziom=%d;ewo=%d", id,
                  damage, secondsOwned, kills, chosen, evolutions, level, evolved ? 1 : 0);
}

std::string statUnionLine(std::int32_t id, std::int32_t chosen) {
    return format("STAT;polaczenie;id=%d;wybrane=%d", id, chosen);
}

std::string startWeaponsText(const std::vector<std::int32_t>& weapons) {
    if (weapons.empty()) return "-";
    std::string text;
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(weapons[i] + 1);
    }
    return text;
}

std::string ownedWeaponsText(const WeaponSlot* weapons) {
    std::string text;
    if (weapons == nullptr) return text;
    for (std::int32_t w = 0; w < kWeaponCount; ++w) {
        const WeaponSlot& slot = *weaponSlotAt(weapons, w);
        if (slot.level <= 0) continue;
        // The comma depends on the text so far and not on the index, because unowned weapons
        // before this one are skipped.
        text += format("%s%zu:%d:%d", text.empty() ? "" : ",", std::size_t(w) + 1, slot.level, slot.evolved ? 1 : 0);
    }
    return text;
}

std::string statKitLine(const RunEndValues& v) {
    // Runs of up to one second report 0, which also avoids a division by zero. 9000 damage in 300
    // s gives 30.
    const double damagePerSecond = v.runTime > 1.0f ? v.damage / double(v.runTime) : 0.0;
    return format(
        "STAT;zestaw;klasa=%d;gracze=%d;wynik=%s;etap=%d;czas=%.0f;zabici=%d;final=%d;start=%s;bronie=%s;"
        "przedmioty=%d;polaczenia=%d;pakty=%d;przeklete=%d;obrazenia_s=%.0f;poziom=%d",
        v.heroClass, v.players, v.result, v.stage, double(v.runTime), v.kills, v.finalTest,
        startWeaponsText(v.startWeapons).c_str(), ownedWeaponsText(v.weapons).c_str(), v.items, v.unions, v.pacts,
        v.cursed, damagePerSecond, v.level);
}

std::string statDogLine(std::int32_t level, std::int32_t xp, std::int32_t kills, std::int32_t upgrades) {
    // Armour is 0 below level 5, 1 for levels 5 to 11 and 2 from level 12.
    const int armour = level >= 12 ? 2 : level >= 5 ? 1 : 0;
    return format("STAT;pies;poziom=%d;xp=%d;zagryzieni=%d;ulepszenia=%d;zbroja=%d", level, xp, kills, upgrades,
                  armour);
}

std::int32_t balanceChestPrice(float runTime, std::int32_t goodsBought) {
    const float t = runTime;
    const float scale = t / 180.0f + 1.0f + (t / 900.0f) * (t / 900.0f);
    // Adding 0.5 before the cast rounds to the nearest whole number. At 180 s the scale is 1 + 1 +
    // 0.04 = 2.04, so the price is 40.8, reported as 41; with five goods bought it is 61.2,
    // reported as 61.
    return static_cast<std::int32_t>(scale * 20.0f * (1.0f + 0.1f * float(goodsBought)) + 0.5f);
}

std::string balanceLine(const BalanceValues& v) {
    return format(
        "BALANS;t=%.0f;etap=%d;poziom=%d;przedmioty=%d;zakupy=%d;zloto=%d;zarobione=%ld;wydane=%ld;skrzynia=%d;"
        "hp_wrogow=%.1f;obr_wrogow=%.2f;wrogow=%zu;otrzymane=%.0f;hp=%.0f/%.0f;zloto_z=wrogowie %ld/wojownicy i "
        "bossy %ld/elity %ld/inne %ld;min_hp=%.0f%%;cios_1s=%.0f%%",
        double(v.runTime), v.stage, v.level, v.items, v.goodsBought, v.gold, v.goldEarned, v.goldSpent,
        balanceChestPrice(v.runTime, v.goodsBought), double(v.enemyHp), double(v.enemyDamage), v.enemies, v.damageTaken,
        double(v.hp), double(v.maxHp), v.goldFromEnemies, v.goldFromWarriorsAndBosses, v.goldFromElites,
        v.goldFromOther, double(v.lowestHealth) * 100.0, double(v.worstBurst) * 100.0);
}

std::string headlessSpeedText(double realSeconds) {
    // The 10 stands for the test seconds between two status lines, so 2 real seconds give "tempo
    // 5.0x". Zero, passed when there is no earlier line to measure from, gives 0.0.
    return format("tempo %.1fx", realSeconds > 0.0 ? 10.0 / realSeconds : 0.0);
}

std::string windowedSpeedText(std::int32_t frames, float frameTime, float maxFrame, std::int32_t slowFrames) {
    const double fps = frameTime > 0.0f ? double(frames) / double(frameTime) : 0.0;
    return format("FPS %.0f (najwolniejsza klatka %.0f ms, wolnych %d)", fps, double(maxFrame) * 1000.0, slowFrames);
}

std::string statusLine(const StatusValues& v) {
    const int seconds = static_cast<int>(v.runTime);
    return format(
        "etap %d %02d:%02d | HP %.0f/%.0f poz %d zloto %d | wrogow %zu zabici %d | teleporter %s %.0f%% (%.0f m) | "
        "%s | mapa %d%% | rozped (slizg+skoki) %.2fx",
        v.stage, seconds / 60, seconds % 60, double(v.hp), double(v.maxHp), v.level, v.gold, v.enemies, v.kills,
        teleporterStateName(v.teleporterState), double(v.teleporterCharge) * 100.0, double(v.teleporterDistance),
        v.speed.c_str(), v.explored, double(v.momentum));
}

std::string hashLine(float testClock, std::int32_t stage, std::uint32_t hash) {
    return format("HASH;t=%.0f;etap=%d;h=%08x", double(testClock), stage, hash);
}

std::string shopGoodsText(const std::vector<ShopItem>& goods) {
    std::string text;
    for (const ShopItem& good : goods) {
        // Goods of kind 1 are healing and take a fixed name; their item field is not looked up.
        const char* name = good.kind == 1 ? "leczenie" : passiveItemInfo(good.item).name;
        text += format("%s%s %d zl", text.empty() ? "" : ", ", name, good.basePrice);
        // The cut counts bytes, so the last goods may end in the middle of a word.
        if (text.size() > 511) {
            text.resize(511);
            break;
        }
    }
    return text;
}

std::int32_t autotestCardChoice(std::mt19937& rng, const LevelUpOffers& offers, std::int32_t preferredKind) {
    const std::uint32_t count = std::uint32_t(offers.count);
    // An offer count of 0 would divide by zero here; autotestPickCards skips such heroes before
    // calling.
    std::int32_t choice = std::int32_t(rng() % count);
    // The two low bits are non-zero in three of four draws, so the preferred kind is sought 75% of
    // the time. Without a preferred kind this draw is not made at all.
    if (preferredKind >= 0 && (rng() & 3u) != 0) {
        std::uint32_t matches = 0;
        for (std::int32_t i = 0; i < offers.count; ++i) {
            if (offers.offers[i].kind != preferredKind) continue;
            matches += 1;
            // The n-th match replaces the choice with a chance of 1 in n, which makes the matches
            // equally likely: with three, the second is taken at 1/2 and kept at 2/3, so 1/3. With
            // no match the first random choice stands.
            if (rng() % matches == 0) choice = i;
        }
    }
    // This comes after the draws, so the override does not change how far the generator has
    // advanced.
    const std::uint8_t firstKind = offers.offers[0].kind;
    if (firstKind == 2 || firstKind == 4) choice = 0;  // an evolution or a union is never passed over
    return choice;
}

}  // namespace game
