// The weapon, union, class-pool and attack-pose tables, and the hero factors.
#include "game/combat/weapon_table.h"

namespace game {
namespace {

// These numbers are the heroClass values that attackPose compares against. They also follow the
// row order of kClassWeaponPools: each weapon posed for a class here is in that class's row there,
// so renumbering a class means moving its pool row too.
constexpr std::uint8_t kRogue = 0;
constexpr std::uint8_t kKnight = 1;
constexpr std::uint8_t kMage = 2;
constexpr std::uint8_t kBarbarian = 3;

// One class and weapon pair with its pose. The pair is the key and occurs once in kAttackPoses;
// attackPose returns at the first match, so a second row for the same pair would never be reached.
struct PoseRow {
    std::uint8_t heroClass;
    std::uint8_t weapon;
    // The rows use 1 and 2. The value 0 is kept out of the table because attackPose returns it
    // when no row matches.
    std::uint8_t pose;
};

// Weapons not listed for a class request no pose; a mage never throws.
constexpr PoseRow kAttackPoses[] = {
    {kRogue, weapon::Crossbow, 1},      {kRogue, weapon::Daggers, 2},           {kRogue, weapon::BoneBoomerang, 2},
    {kRogue, weapon::SpikedChain, 2},   {kRogue, weapon::PoisonDarts, 2},       {kRogue, weapon::SmokeBomb, 2},
    {kKnight, weapon::Sword, 1},        {kKnight, weapon::HammerOfJudgment, 1}, {kKnight, weapon::SpikedChain, 2},
    {kKnight, weapon::SpearOfLight, 2}, {kKnight, weapon::ShieldThrow, 2},      {kMage, weapon::StormsWrath, 1},
    {kMage, weapon::MeteorShower, 1},   {kMage, weapon::BoneTotem, 1},          {kMage, weapon::ShadowTwister, 1},
    {kMage, weapon::Moonbeam, 1},       {kMage, weapon::IceSpikes, 1},          {kMage, weapon::CursedRune, 1},
    {kMage, weapon::DeathMark, 1},      {kBarbarian, weapon::Sword, 1},         {kBarbarian, weapon::ThrowingAxes, 1},
    {kBarbarian, weapon::Hellfire, 2},  {kBarbarian, weapon::SpikedChain, 2},   {kBarbarian, weapon::BoneTotem, 2},
};

// Turns a stat or item count into a float for the factor formulas below; a count of 0 makes its
// term vanish, leaving that bracket at 1.
float count(std::int32_t n) { return static_cast<float>(n); }

}  // namespace

// Each row gives the base name and text, then the name and text of the stronger form, a stat and
// three floats. A row carries no weapon id, so its position is its only identity: inserting or
// swapping rows shifts which weapon the texts belong to without a compile error. Too many rows
// fail to compile, but a missing one only leaves an empty entry at the end.
const WeaponInfo kWeaponTable[kWeaponCount] = {
    {"Kusza",
     "Strzela bełtami w najbliższego wroga",
     "Grad bełtów",
     "Dwa razy szybsze bełty, które przebijają tłum",
     stat::Multitude,
     {0.78f, 0.55f, 1.0f}},
    {"Wirujące czaszki",
     "Czaszki krążą wokół ciebie i ranią wrogów",
     "Pierścień dusz",
     "Więcej, większe i szybsze czaszki",
     stat::Haste,
     {0.25f, 0.9f, 0.45f}},
    {"Krąg zarazy",
     "Trująca aura rani wrogów wokół ciebie",
     "Wysysająca mgła",
     "Większa aura, która leczy cię przy każdym trafieniu",
     stat::Vitality,
     {0.55f, 0.85f, 0.25f}},
    {"Gniew burzy",
     "Pioruny rażą losowych wrogów",
     "Burza",
     "Pioruny przeskakują na kolejnych wrogów",
     stat::Magnet,
     {0.45f, 0.65f, 1.0f}},
    {"Miecz",
     "Cięcie mieczem w łuku przed tobą",
     "Ostrze żniwiarza",
     "Potężne cięcie dookoła",
     stat::Might,
     {0.95f, 0.85f, 0.7f}},
    {"Ogień piekielny",
     "Rzuca flaszki, które zostawiają płonące kałuże",
     "Morze ognia",
     "Ogromne, długo płonące kałuże",
     stat::Area,
     {1.0f, 0.45f, 0.12f}},
    {"Sztylety",
     "Szybko rzuca sztylety w kierunku, w którym biegniesz",
     "Tysiąc ostrzy",
     "Dwa razy więcej sztyletów, rzucanych też za siebie, które przebijają wrogów",
     stat::Agility,
     {0.85f, 0.9f, 1.0f}},
    {"Kościany bumerang",
     "Leci do wroga i wraca, raniąc po drodze dwa razy",
     "Księżycowy sierp",
     "Ogromne sierpy, które lecą dalej i tną wszystko po drodze",
     stat::Might,
     {0.95f, 0.92f, 0.8f}},
    {"Błędne ogniki",
     "Ogniki same gonią najbliższych wrogów",
     "Chór dusz",
     "Więcej ogników, które wybuchają przy trafieniu",
     stat::Multitude,
     {0.35f, 0.95f, 1.0f}},
    {"Kolczasty łańcuch",
     "Smaga długą linią w najbliższego wroga i spowalnia",
     "Łańcuchy potępionych",
     "Smaga w trzech kierunkach i na chwilę unieruchamia",
     stat::Area,
     {0.9f, 0.35f, 0.3f}},
    {"Deszcz meteorów",
     "Meteory spadają na wrogów i rozrzucają ich",
     "Apokalipsa",
     "Więcej większych meteorów, spadających częściej",
     stat::Area,
     {1.0f, 0.3f, 0.12f}},
    {"Kościany totem",
     "Stawia totem, który sam strzela do wrogów",
     "Strażnik krypty",
     "Dwa totemy, a ich pociski przebijają wrogów",
     stat::Haste,
     {1.0f, 0.78f, 0.4f}},
    {"Trąba cieni",
     "Wędrujący wir wciąga i rani wrogów",
     "Otchłań",
     "Ogromny wir, który wciąga mocniej i trwa dłużej",
     stat::Magnet,
     {0.55f, 0.3f, 1.0f}},
    {"Promień księżyca",
     "Obracający się promień tnie wrogów wokół ciebie",
     "Pełnia",
     "Dwa dłuższe promienie, które kręcą się szybciej",
     stat::Haste,
     {0.75f, 0.88f, 1.0f}},
    {"Lodowe kolce",
     "Rząd lodowych kolców wyrasta w stronę wroga i spowalnia",
     "Wieczna zmarzlina",
     "Kolce w trzech kierunkach, które zamrażają",
     stat::Agility,
     {0.55f, 0.9f, 1.0f}},
    {"Przeklęta runa",
     "Runa krąży wokół ciebie, odbijając się od krawędzi",
     "Runa zagłady",
     "Więcej większych run, które krążą dłużej",
     stat::Multitude,
     {1.0f, 0.35f, 0.8f}},
    {"Runiczne miny",
     "Zostawiasz za sobą miny, które wybuchają pod wrogami",
     "Pole minowe",
     "Więcej min i większe wybuchy, które podpalają",
     stat::Agility,
     {1.0f, 0.82f, 0.25f}},
    {"Fala grozy",
     "Fala uderzeniowa rozchodzi się od ciebie i odpycha wrogów",
     "Krzyk banshee",
     "Podwójna fala, która ogłusza i leczy cię za trafienia",
     stat::Vitality,
     {0.8f, 1.0f, 0.92f}},
    {"Włócznia światła",
     "Długa włócznia przebija wszystko na swojej drodze",
     "Sąd ostateczny",
     "Wachlarz potężnych włóczni, których nie zatrzyma tarcza",
     stat::Might,
     {1.0f, 0.92f, 0.5f}},
    {"Znak śmierci",
     "Przeklina wrogów: dostają więcej obrażeń i wybuchają po śmierci",
     "Żniwo dusz",
     "Więcej znaków, silniejsza klątwa, a zabicie naznaczonego leczy",
     stat::Vitality,
     {0.85f, 0.12f, 0.3f}},
    {"Zatrute strzałki",
     "Wachlarz strzałek, które zatruwają trafionych wrogów",
     "Jad bazyliszka",
     "Więcej przebijających strzałek i znacznie silniejsza trucizna",
     stat::Haste,
     {0.5f, 0.95f, 0.35f}},
    {"Bomba dymna",
     "Rzucasz pod nogi chmurę dymu: wrogowie w niej zwalniają i się duszą",
     "Zasłona nocy",
     "Większa, dłuższa chmura, w której wrogowie na chwilę zamierają",
     stat::Area,
     {0.6f, 0.58f, 0.75f}},
    {"Krążące tarcze",
     "Tarcze krążą wokół ciebie, odpychają wrogów i zatrzymują ich pociski",
     "Bastion",
     "Więcej większych tarcz, które ogłuszają przy uderzeniu",
     stat::Vitality,
     {0.75f, 0.82f, 0.95f}},
    {"Rzut tarczą",
     "Rzucona tarcza odbija się od kolejnych wrogów i ogłusza ich",
     "Tarcza gromu",
     "Dwie tarcze, więcej odbić i mocniejsze uderzenie",
     stat::Might,
     {0.95f, 0.8f, 0.4f}},
    {"Młot sądu",
     "Ogromny święty młot spada na grupę wrogów i ich ogłusza",
     "Młot niebios",
     "Kilka młotów naraz z większym polem uderzenia",
     stat::Area,
     {1.0f, 0.9f, 0.55f}},
    {"Poświęcona ziemia",
     "Święty krąg pod tobą rani wrogów, a ciebie leczy, gdy w nim stoisz",
     "Sanktuarium",
     "Większy, dłużej trwający krąg, który mocniej leczy i spowalnia wrogów",
     stat::Magnet,
     {1.0f, 0.95f, 0.6f}},
    {"Rzucane topory",
     "Topory lecą łukiem, przebijając wrogów po drodze",
     "Burza toporów",
     "Więcej cięższych toporów, które lecą po większym łuku",
     stat::Multitude,
     {0.8f, 0.65f, 0.55f}},
    {"Krwawy wir",
     "Co chwilę wirujesz z bronią, tnąc wszystko wokół siebie",
     "Wir rzezi",
     "Dłuższy i szerszy wir, który leczy cię za trafienia",
     stat::Agility,
     {0.9f, 0.25f, 0.2f}},
};

// Each row holds a name, a text and the two weapons that combine, in the order the text names
// them. As in the weapon table, position is the only identity of a row. Both weapons of a pair
// occur together in at least one row of kClassWeaponPools, so check that again when changing a
// pool. A weapon may belong to two unions, as Hellfire and StormsWrath do. Percentages such as the
// 50% are display text only; editing them changes no damage.
const UnionInfo kUnionTable[kUnionCount] = {
    {"Jadowite bełty", "Kusza + Zatrute strzałki: bełty zatruwają, a w zatrutych wrogów trafiają o 50% mocniej",
     weapon::Crossbow, weapon::PoisonDarts},
    {"Dżuma ognia",
     "Krąg zarazy + Ogień: aura podpala, ogień truje, a podpaleni i zatruci wrogowie dostają +50% obrażeń",
     weapon::PlagueCircle, weapon::Hellfire},
    {"Mroźne żniwa", "Miecz + Lodowe kolce: miecz zamraża, a zamrożeni wrogowie dostają +50% obrażeń od obu broni",
     weapon::Sword, weapon::IceSpikes},
    {"Kometa", "Meteory + Ogień piekielny: meteory podpalają i zostawiają płonące kałuże", weapon::MeteorShower,
     weapon::Hellfire},
    {"Burza dusz", "Trąba cieni + Błędne ogniki: wiry wypuszczają błędne ogniki", weapon::ShadowTwister,
     weapon::WillOWisps},
    {"Wirujące ostrza", "Bumerang + Sztylety: zawracający bumerang rozrzuca sztylety dookoła", weapon::BoneBoomerang,
     weapon::Daggers},
    {"Totem burzy", "Totem + Gniew burzy: totemy co chwilę przywołują pioruny", weapon::BoneTotem, weapon::StormsWrath},
    {"Fala zniszczenia", "Miny + Fala grozy: wybuchy min puszczają fale, a fala grozy detonuje miny", weapon::RuneMines,
     weapon::DreadWave},
    {"Runa klątwy", "Przeklęta runa + Znak śmierci: runa naznacza każdego trafionego wroga", weapon::CursedRune,
     weapon::DeathMark},
    {"Świetlista lanca", "Promień księżyca + Włócznia: obracający się promień wystrzeliwuje włócznie", weapon::Moonbeam,
     weapon::SpearOfLight},
    {"Święta tarcza", "Krążące tarcze + Gniew burzy: uderzenie tarczy czasem przywołuje piorun",
     weapon::OrbitingShields, weapon::StormsWrath},
    {"Wyrok niebios", "Młot sądu + Poświęcona ziemia: po uderzeniu młota zostaje święty krąg", weapon::HammerOfJudgment,
     weapon::ConsecratedGround},
};

// One row per class, in the order of the class numbers above. The ten weapons in a row are
// distinct, but classes may share one: DreadWave is in rows 0, 1 and 3. Every weapon of the table
// above is in at least one pool. A row with too few entries would still compile and be padded with
// 0, which reads as a weapon id and not as an empty place.
const std::uint8_t kClassWeaponPools[kHeroClassCount][kClassPoolSize] = {
    {weapon::Crossbow, weapon::Daggers, weapon::PoisonDarts, weapon::BoneBoomerang, weapon::RuneMines,
     weapon::SmokeBomb, weapon::DeathMark, weapon::SpikedChain, weapon::ShadowTwister, weapon::DreadWave},
    {weapon::Sword, weapon::OrbitingShields, weapon::ShieldThrow, weapon::HammerOfJudgment, weapon::ConsecratedGround,
     weapon::SpearOfLight, weapon::Moonbeam, weapon::StormsWrath, weapon::DreadWave, weapon::SpikedChain},
    {weapon::StormsWrath, weapon::IceSpikes, weapon::MeteorShower, weapon::WillOWisps, weapon::CursedRune,
     weapon::SpinningSkulls, weapon::ShadowTwister, weapon::BoneTotem, weapon::Moonbeam, weapon::DeathMark},
    {weapon::ThrowingAxes, weapon::Hellfire, weapon::BloodyWhirlwind, weapon::Sword, weapon::SpikedChain,
     weapon::DreadWave, weapon::MeteorShower, weapon::BoneTotem, weapon::PlagueCircle, weapon::IceSpikes},
};

// Searches the rows in order for an exact match of both keys. The knight with Sword gets 1, while
// the mage with Sword has no row and gets 0.
std::uint8_t attackPose(std::uint8_t heroClass, int weaponId) {
    for (const PoseRow& row : kAttackPoses) {
        // The stored id is widened to int for the comparison, so a negative weaponId such as -1
        // matches no row and needs no check of its own.
        if (row.heroClass == heroClass && row.weapon == weaponId) return row.pose;
    }
    return 0;
}

// Copies of one item add up inside their own bracket, while different sources multiply. With Might
// 2, damageMult 1 and one BloodPact the result is 1.3 * 1.4 = 1.82; two ShadowPacts alone give
// 2.2, not 1.6 squared. With no stat points or pacts it is just damageMult.
float heroDamageFactor(const HeroState& hero) {
    return (1.0f + 0.15f * count(hero.stats[stat::Might])) * hero.damageMult *
           (1.0f + 0.4f * count(hero.items[item::BloodPact])) * (1.0f + 0.6f * count(hero.items[item::ShadowPact]));
}

// Built like the damage factor, the stat bracket times the item bracket: Area 3 and one GalePact
// give 1.36 * 1.3 = 1.768, and a hero with neither gets exactly 1.
float areaFactor(const HeroState& hero) {
    return (1.0f + 0.12f * count(hero.stats[stat::Area])) * (1.0f + 0.3f * count(hero.items[item::GalePact]));
}

// A smaller result means a shorter cool-down. With Haste 2, one Hourglass and one FrenzyPact it is
// 0.84 / 1.47, about 0.571, and about 0.377 during fury.
float HeroState::weaponCooldownFactor() const {
    // Haste lowers the numerator by a fixed 0.08 a point; it is still positive at 12 points, 1 -
    // 0.96 = 0.04. The two items share one sum in the divisor instead of multiplying each other,
    // so each further copy shortens the cool-down by less than the one before, and items alone
    // can't bring it to zero.
    const float factor = (1.0f - 0.08f * count(stats[stat::Haste])) /
                         ((1.0f + 0.07f * count(items[item::Hourglass])) + 0.4f * count(items[item::FrenzyPact]));
    // Fury multiplies the finished factor, so it takes the same 34% off whatever the stats and
    // items gave. It ends as soon as furyTime is 0 or below.
    return furyTime > 0.0f ? factor * 0.66f : factor;
}

}  // namespace game
