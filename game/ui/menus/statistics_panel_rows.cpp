// The statistics panel's rows: each effective value of a hero from its stat upgrades, passive
// items, class and the effects on it, as the panel shows them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/ui/menus/statistics_panel.h"

namespace game {
namespace {

// Computes the panel's rows from a hero record without changing it. Upgrade levels, item counts,
// running effects and class values are combined into factors where 1 means the base; percentRow
// turns such a factor into a signed percentage and a tone, while counts and absolute values are
// formatted directly. The order of the push_back calls is the order on screen. Both formatters cut
// their result to 63 bytes.
std::string format(const char* text, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, text, value);
    return buffer;
}

// Separate from format because the argument's type must match the conversion: an int here for %d,
// a double there for %f.
std::string formatInt(const char* text, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, text, value);
    return buffer;
}

StatisticsRow row(const char* label, std::string value, StatTone tone) {
    StatisticsRow r;
    r.label = label;
    r.value = std::move(value);
    r.tone = tone;
    return r;
}

// A zero effect is plain, not a malus.
StatTone bonusWhen(bool positive) { return positive ? StatTone::Bonus : StatTone::Plain; }

}  // namespace

StatisticsRow percentRow(const char* label, float factor, bool lowerIsBetter) {
    // The tone follows the rounded number, so it agrees with the text: a factor of 1.004 gives +0%
    // in the plain tone, 0.98 gives -2%.
    const long percent = std::lround((double(factor) - 1.0) * 100.0);
    StatTone tone = StatTone::Plain;
    if (percent > 0) tone = lowerIsBetter ? StatTone::Malus : StatTone::Bonus;
    if (percent < 0) tone = lowerIsBetter ? StatTone::Bonus : StatTone::Malus;
    return row(label, formatInt("%+d%%", int(percent)), tone);
}

std::vector<StatisticsRow> statisticsRows(const HeroState& hero) {
    const HeroClassInfo& info = heroClassInfo(hero.heroClass);
    const auto s = [&](int upgrade) { return float(hero.stats[upgrade]); };
    // A negative count is taken as 0, so it cannot shrink a factor or bring a divisor below 1.
    const auto it = [&](int item) { return float(std::max(0, hero.items[item])); };
    const bool fury = hero.furyTime > 0.0f;
    const bool slowed = hero.slowTime > 0.0f;

    std::vector<StatisticsRow> rows;
    char health[64];
    std::snprintf(health, sizeof health, "%.0f / %.0f", double(hero.hp), double(hero.maxHp));
    rows.push_back(row("Zdrowie", health, StatTone::Plain));
    const float regen = 0.6f * it(item::RottenApple);
    rows.push_back(row("Regeneracja", format(engine::tr("%.1f HP/s"), double(regen)), bonusWhen(regen > 0.0f)));
    rows.push_back(percentRow("Obrażenia", heroDamageFactor(hero)));
    // The weapons' cool-down factor: (1 - 0.08 Haste) stays positive up to Haste's top level.
    rows.push_back(percentRow("Szybkość ataku", 1.0f / hero.weaponCooldownFactor()));
    rows.push_back(percentRow("Obszar broni", areaFactor(hero)));
    rows.push_back(row("Dodatkowe pociski", formatInt("+%d", hero.stats[stat::Multitude]),
                       bonusWhen(hero.stats[stat::Multitude] > 0)));
    const int crit = 10 * hero.items[item::WolfFang];
    rows.push_back(row("Szansa na krytyk", formatInt("%d%%", crit), bonusWhen(crit > 0)));
    // The speed of 6 is multiplied in and divided out, which leaves a pure factor. With
    // speedFactor and speedMult at 1, Agility 2 and one WanderersBoots give 1.28, shown as +28%;
    // slowed, it is 0.768, shown as -23%.
    const float move = (1.0f + 0.1f * s(stat::Agility) + 0.08f * it(item::WanderersBoots) + 0.3f * it(item::GalePact)) *
                       6.0f * info.speedFactor / (1.0f + 0.25f * it(item::BonePact)) * (fury ? 1.3f : 1.0f) *
                       hero.speedMult * (slowed ? 0.6f : 1.0f) / 6.0f;
    rows.push_back(percentRow("Prędkość ruchu", move));
    // Armour divides and the pacts multiply: one BoneArmour on a class with armour 0 gives 100 /
    // 115, shown as -13%, and a GlassCup on top makes it 1.217, shown as +22%. Lower is better
    // here, hence the swapped tones.
    const float taken =
        100.0f / (100.0f + 15.0f * it(item::BoneArmour) + info.armour) *
        (1.0f + 0.4f * it(item::GlassCup) + 0.35f * it(item::GreedPact) + 0.2f * it(item::TreasurePact)) /
        (1.0f + 0.33f * it(item::BonePact));
    rows.push_back(percentRow("Otrzymywane obrażenia", taken, true));
    rows.push_back(percentRow("Zasięg zbierania", (1.0f + 0.3f * s(stat::Magnet)) * 2.5f / 2.5f));
    rows.push_back(
        percentRow("Doświadczenie", (1.0f + 0.4f * it(item::GlassCup) + 0.5f * it(item::GreedPact)) * hero.xpMult));
    // Each GreedPact adds a full 100% and each GalePact raises the divisor by 1: one Pouch with
    // one GalePact gives 1.2 / 2, shown as -40%.
    rows.push_back(
        percentRow("Złoto", (1.0f + 0.2f * it(item::Pouch) + it(item::GreedPact)) / (1.0f + it(item::GalePact))));
    if (hero.items[item::BloodChalice] > 0)
        rows.push_back(row("Leczenie z trafień", formatInt("%d%%", hero.items[item::BloodChalice]), StatTone::Bonus));
    // Class jumps and feathers are capped together at 4: 1 from the class and 5 feathers show 4.
    rows.push_back(row("Skoki w powietrzu",
                       formatInt("%d", std::min(info.airJumps + hero.items[item::RavenFeather], 4)), StatTone::Plain));
    rows.push_back(
        row("Odnowienie umiejętności", format(engine::tr("%.0f s"), double(info.abilityCooldown)), StatTone::Plain));
    const int lives = hero.lives + hero.items[item::PhoenixHeart];
    if (lives > 0) rows.push_back(row("Życia i odrodzenia", formatInt("%d", lives), StatTone::Plain));
    return rows;
}

}  // namespace game
