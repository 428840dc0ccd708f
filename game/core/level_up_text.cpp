// The stat upgrade table and the texts of the level-up cards.
#include <cstdio>
#include <string>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/level_up.h"

namespace game {

// Turns a level-up offer into the description shown on its card. The offer's kind picks a table
// and its index picks the row, with most texts going through the translation as they are returned.
// The weapon level card is the exception: it can be formatted with a stat name from this table,
// then trimmed by cutUtf8 to the card limit. Row order here is the stored stat index, so rows must
// not be reordered.
const StatUpgradeInfo kStatUpgradeTable[kStatUpgradeCount] = {
    {"Moc", "+15% obrażeń wszystkich broni", 5},
    {"Pośpiech", "Bronie atakują o 8% częściej", 5},
    {"Mnogość", "+1 atak każdej broni: pocisk, cięcie, fala, krąg lub ostrze", 2},
    {"Obszar", "+12% zasięgu obszarowego broni", 5},
    {"Zwinność", "+10% prędkości ruchu", 5},
    {"Magnes", "+30% zasięgu zbierania kryształów", 5},
    {"Wytrzymałość", "+20 max HP i leczenie", 5},
};

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes) {
    // Past this check maxBytes is below the size, so text[end] below stays in range.
    if (text.size() <= maxBytes) return text;
    // Step back over continuation bytes (10xxxxxx) so the cut falls before a whole character.
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    // With "Pośpiech" and 3 bytes, text[3] is the second byte of "ś", so end drops to 2 and "Po"
    // remains.
    return text.substr(0, end);
}

std::string Game::levelUpOfferText(const LevelUpOffer& offer) const {
    switch (offer.kind) {
        case level_up::NewWeapon:
            if (offer.index < kWeaponCount) return engine::tr(kWeaponTable[offer.index].description);
            break;
        case level_up::WeaponLevel: {
            if (offer.index >= kWeaponCount) break;
            // True when this pick brings the weapon to its top level. The hero slot is
            // range-checked first because it indexes sim.heroes.
            const bool toTop = sim.levelUp.levelUpHero >= 0 && sim.levelUp.levelUpHero < kHeroSlots &&
                               sim.heroes[sim.levelUp.levelUpHero].weapons[offer.index].level == kWeaponTopLevel - 1;
            if (!toTop) return engine::tr("Silniejsza broń");
            const int catalyst = kWeaponTable[offer.index].catalyst;
            const char* statName =
                catalyst >= 0 && catalyst < kStatUpgradeCount ? engine::tr(kStatUpgradeTable[catalyst].name) : "";
            // One byte more than the longest text, so that a cut is seen and moved to a character edge.
            char text[kLevelUpTextMax + 2];
            std::snprintf(text, sizeof text, engine::tr("Silniejsza broń. Maks! Z pasywem \"%s\" wyewoluuje"),
                          statName);
            // A 160-byte result exceeds the limit by one, which makes cutUtf8 drop any character
            // that snprintf split.
            return std::string(cutUtf8(text, kLevelUpTextMax));
        }
        case level_up::Evolution:
            if (offer.index < kWeaponCount) return engine::tr(kWeaponTable[offer.index].evolvedDescription);
            break;
        case level_up::StatUpgrade:
            if (offer.index < kStatUpgradeCount) return engine::tr(kStatUpgradeTable[offer.index].description);
            break;
        case level_up::Union:
            if (offer.index < kUnionCount) return engine::tr(kUnionTable[offer.index].description);
            break;
        case level_up::PassiveItem: return engine::tr(passiveItemInfo(offer.index).description);
        default: break;
    }
    // Unknown kinds and out-of-range weapon, stat or union indices end here with an empty text.
    return std::string();
}

}  // namespace game
