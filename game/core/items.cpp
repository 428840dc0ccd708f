// The passive item table. Every rarity from common to cursed keeps at least one row that needs
// neither a weapon nor an unlock, so that a draw of any rarity always has a candidate.
#include "game/core/items.h"

namespace game {

// Supplies the texts, rarity and weapon condition that rollItem filters on and grantItem reads
// when it announces an item. Rows are matched to item::Id by position alone, so a swapped pair
// would give each item the other's text and rarity, and a dropped row would compile but leave null
// texts at the end. A weapon number below kWeaponCount hides the row from heroes who do not own
// that weapon: Osełka carries 4, so weapons[4].level must be above 0. The percentages are only
// text; the -25% of Krwawa umowa takes effect through the 0.75 in maxHealthFactor, so change both
// together.
const PassiveItemInfo kPassiveItemTable[kItemCount] = {
    {"Ząb wilka", "+10% szansy na krytyk (x2 obrażeń)", ItemRarity::Common, kItemNoWeapon},
    {"Buty wędrowca", "+8% prędkości ruchu", ItemRarity::Common, kItemNoWeapon},
    {"Zgniłe jabłko", "+0.6 HP na sekunde", ItemRarity::Common, kItemNoWeapon},
    {"Klepsydra", "Bronie atakują o 7% szybciej", ItemRarity::Common, kItemNoWeapon},
    {"Kościany pancerz", "Mniej obrażeń od wrogów", ItemRarity::Common, kItemNoWeapon},
    {"Pióro kruka", "+1 skok w powietrzu (łącznie najwyżej 4)", ItemRarity::Uncommon, kItemNoWeapon},
    {"Mieszek", "+20% złota", ItemRarity::Common, kItemNoWeapon},
    {"Wybuchowa czaszka", "Zabici wrogowie czasem wybuchają", ItemRarity::Legendary, kItemNoWeapon},
    {"Rykoszet", "Bełty kuszy odbijają się do kolejnego wroga", ItemRarity::Uncommon, 0},
    {"Kielich krwi", "Trafienia leczą (1% obrażeń, do 2% zdrowia na sekundę)", ItemRarity::Uncommon, kItemNoWeapon},
    {"Kolczasta zbroja", "Gdy oberwiesz, ranisz wrogów wokół", ItemRarity::Uncommon, kItemNoWeapon},
    {"Serce feniksa", "Gdy padniesz, wstajesz z połową zdrowia (zużywa się)", ItemRarity::Legendary, kItemNoWeapon},
    {"Oko burzy", "Co chwilę pioruny rażą wrogów wokół", ItemRarity::Legendary, kItemNoWeapon},
    {"Kołczan", "Bełty kuszy przebijają +1 wroga", ItemRarity::Common, 0},
    {"Smoła", "Ogień piekielny spowalnia wrogów, a podpalenie trwa dłużej", ItemRarity::Uncommon, 5},
    {"Przewodnik", "Pioruny przeskakują na +1 wroga", ItemRarity::Uncommon, 3},
    {"Kamienne czaszki", "Wirujące czaszki niszczą pociski wrogów", ItemRarity::Uncommon, 1},
    {"Osełka", "Miecz: +20% obrażeń i +10% zasięgu", ItemRarity::Common, 4},
    {"Zgniłe serce", "Zatruci wrogowie wybuchają przy śmierci", ItemRarity::Uncommon, 2},
    {"Żar", "Trafienia czasem podpalają wrogów", ItemRarity::Uncommon, kItemNoWeapon},
    {"Krwawa umowa", "+40% obrażeń, ale -25% maks. zdrowia", ItemRarity::Cursed, kItemNoWeapon},
    {"Szklany kielich", "+40% doświadczenia, ale otrzymujesz +40% obrażeń", ItemRarity::Cursed, kItemNoWeapon},
    {"Pakt Cienia", "+60% obrażeń. Klątwa: ciemność, widzisz o wiele mniej", ItemRarity::Cursed, kItemNoWeapon},
    {"Pakt Szału", "Bronie atakują o 40% szybciej. Klątwa: -30% maks. zdrowia", ItemRarity::Cursed, kItemNoWeapon},
    {"Pakt Chciwości", "+100% złota i +50% doświadczenia. Klątwa: otrzymujesz +35% obrażeń", ItemRarity::Cursed,
     kItemNoWeapon},
    {"Pakt Kości", "+80% maks. zdrowia i -25% otrzymanych obrażeń. Klątwa: -20% prędkości ruchu", ItemRarity::Cursed,
     kItemNoWeapon},
    {"Pakt Wichru", "+30% prędkości ruchu i +30% obszaru broni. Klątwa: -50% złota", ItemRarity::Cursed, kItemNoWeapon},
    {"Pakt Skarbu", "Od razu 2 legendarne przedmioty. Klątwa: -20% maks. zdrowia i +20% otrzymanych obrażeń",
     ItemRarity::Cursed, kItemNoWeapon},
};

// The range test comes before the indexing, so -1 and 28 both give row 0, Ząb wilka, rather than a
// read outside the array. The caller cannot tell this fallback from a real row 0: the -1 that
// rollItem returns for no candidate has to be tested before it is passed here. The reference
// points into the constant table and stays valid for the whole run.
const PassiveItemInfo& passiveItemInfo(int row) { return kPassiveItemTable[row >= 0 && row < kItemCount ? row : 0]; }

}  // namespace game
