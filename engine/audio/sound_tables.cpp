/*
 * Keeps the constant tables of sound effects, music categories and soundtrack rows, and the
 * lookups that read them. Effects and categories are found by index, so each table's order must
 * match the ids in the header. A track instead carries a bit mask of the categories it may play
 * in. Two lookups answer a bad index with null or -1; the others clamp it. Nothing here changes at
 * run time, so calls need no order.
 */
#include "engine/audio/sound_tables.h"

#include <algorithm>

#include "engine/text/translate.h"

namespace engine {
namespace {

// In SfxId order.
constexpr const char* kSfxFiles[kSfxCount] = {
    "shoot", "hit",   "kill",      "gem",       "levelup", "hurt",      "jump",
    "land",  "slide", "lightning", "fire",      "slash",   "boss_roar", "horde",
    "chest", "coin",  "ui_move",   "ui_select", "shrine",  "teleport",  "trap",
};

struct CategoryInfo {
    const char* name;
    int fallback;
};

// Following the fallbacks must end at -1, or a caller that walks them would never stop. Stage 3
// goes 3, 1, 0, -1; the Ash Lord goes 6, 5, -1.
constexpr CategoryInfo kCategories[kMusicCategoryCount] = {
    {"Menu", -1},
    {"Cmentarz", kMusicMenu},
    {"Spalone Pogranicze", kMusicGraveyard},
    {"Etap 3", kMusicGraveyard},
    {"Leże Króla Nekromantów", kMusicNecromancer},
    {"Nekromanta", -1},
    {"Władca Popiołów", kMusicNecromancer},
    {"Miasto", kMusicMenu},
};

// The mask has 16 bits, so a category of 16 or more would be cut to 0 by the cast. bit(kMusicTown)
// is 1 << 7 = 128.
constexpr std::uint16_t bit(int category) { return static_cast<std::uint16_t>(1u << category); }

constexpr const char* kCredit = "Tarvo";

// A row's position is the index soundtrackTrack takes. The first row serves two categories, with
// the mask 1 | 4 = 5; the | yields an int, hence its cast.
constexpr SoundtrackTrack kTracks[] = {
    {"stage2", "Spalone Pogranicze", kCredit,
     static_cast<std::uint16_t>(bit(kMusicMenu) | bit(kMusicScorchedFrontier))},
    {"menu", "Menu", kCredit, bit(kMusicMenu)},
    {"stage1", "Cmentarz", kCredit, bit(kMusicGraveyard)},
    {"stage1_graveyard", "Spokojny cmentarz", kCredit, bit(kMusicGraveyard)},
    {"stage3", "Etap 3", kCredit, bit(kMusicStage3)},
    {"final", "Leże Króla Nekromantów", kCredit, bit(kMusicLair)},
    {"boss", "Nekromanta", kCredit, bit(kMusicNecromancer)},
    {"boss2", "Władca Popiołów", kCredit, bit(kMusicAshLord)},
    {"shop", "Sklep wędrowca", kCredit, bit(kMusicTown)},
    {"graveyard_mist1", "Mglisty cmentarz I", kCredit, bit(kMusicGraveyard)},
    {"graveyard_mist2", "Mglisty cmentarz II", kCredit, bit(kMusicGraveyard)},
    {"village_ashes1", "Zgliszcza wioski I", kCredit, bit(kMusicScorchedFrontier)},
    {"village_ashes2", "Zgliszcza wioski II", kCredit, bit(kMusicScorchedFrontier)},
    {"abyss1", "Otchłań I", kCredit, bit(kMusicStage3)},
    {"abyss2", "Otchłań II", kCredit, bit(kMusicStage3)},
    {"necromancer_duel1", "Pojedynek z Nekromantą I", kCredit, bit(kMusicNecromancer)},
    {"necromancer_duel2", "Pojedynek z Nekromantą II", kCredit, bit(kMusicNecromancer)},
    {"ash_lord_wrath1", "Gniew Władcy Popiołów I", kCredit, bit(kMusicAshLord)},
    {"ash_lord_wrath2", "Gniew Władcy Popiołów II", kCredit, bit(kMusicAshLord)},
    {"merchant_camp1", "Obóz kupca I", kCredit, bit(kMusicTown)},
    {"merchant_camp2", "Obóz kupca II", kCredit, bit(kMusicTown)},
    {"night_theme1", "Nocny motyw I", kCredit, bit(kMusicMenu)},
    {"night_theme2", "Nocny motyw II", kCredit, bit(kMusicMenu)},
};
constexpr int kTrackCount = static_cast<int>(sizeof(kTracks) / sizeof(kTracks[0]));
static_assert(kTrackCount == 23);

// Indexed by rating - 1. A rating of 1 weighs 0, so the weights of a category whose tracks all
// have it add up to 0.
constexpr int kRatingWeights[5] = {0, 1, 3, 6, 10};

}  // namespace

const char* sfxFileName(int id) {
    if (id < 0 || id >= kSfxCount) return nullptr;
    return kSfxFiles[id];
}

int musicCategoryFallback(int category) {
    if (category < 0 || category >= kMusicCategoryCount) return -1;
    return kCategories[category].fallback;
}

// The table holds the Polish text and tr runs on each call, unlike a track's title, which is
// handed out untranslated.
const char* musicCategoryName(int category) {
    return tr(kCategories[std::clamp(category, 0, kMusicCategoryCount - 1)].name);
}

int soundtrackTrackCount() { return kTrackCount; }

// The reference points into the static table, so it stays valid for the whole run.
const SoundtrackTrack& soundtrackTrack(int row) { return kTracks[std::clamp(row, 0, kTrackCount - 1)]; }

int musicRatingWeight(int rating) { return kRatingWeights[std::clamp(rating, 1, 5) - 1]; }

}  // namespace engine
