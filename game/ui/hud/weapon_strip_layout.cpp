// The weapon strip's flash rules, entries and layout.
#include <algorithm>
#include <cstdio>

#include "game/combat/weapon_table.h"
#include "game/core/items.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/ui/hud/level_up_cards.h"
#include "game/ui/hud/weapon_strip.h"

namespace game {

AbilitySlotLook abilitySlotLook(int abilityKind) {
    // An unknown kind still gets a valid look: the icon of kind 3 with a colour of its own.
    switch (abilityKind) {
        case 0: return {17, 0xFFAAE678u};
        case 1: return {49, 0xFF6EC8F0u};
        case 2: return {40, 0xFFFFC878u};
        case 3: return {6, 0xFF3C5AFFu};
        default: return {6, 0xFF5EC7F0u};
    }
}

void updateWeaponFlash(float cooldown, float dt, float& flash, float& peak, float& lastCooldown) {
    // A cool-down normally falls, so a clear rise means a new shot: from 0.1 to 0.9 sets the peak
    // to 0.9. Weapons whose cool-down stays at 0.35 s or less neither flash nor change their peak.
    if (cooldown > lastCooldown + 0.05f && cooldown > 0.35f) {
        peak = cooldown;
        flash = 1.0f;
    }
    lastCooldown = cooldown;
    // The fade runs in the same call that sets the flash, so with dt = 0.016 the first value drawn
    // is 0.936.
    flash = std::max(flash - 4.0f * dt, 0.0f);
}

void updateAbilityFlash(float cooldown, float dt, float& flash, float& lastCooldown) {
    // Needs the previous value, so this test must come before lastCooldown is overwritten. A
    // cool-down resting at 0 does not set the flash again.
    if (lastCooldown > 0.0f && cooldown <= 0.0f) flash = 1.0f;
    lastCooldown = cooldown;
    flash = std::max(flash - 2.0f * dt, 0.0f);
}

int buildStripEntries(const HeroState& hero, const float (&weaponFlash)[kWeaponCount],
                      const float (&peakCooldown)[kWeaponCount], const float (&itemFlash)[kItemCount],
                      float abilityReadyFlash, StripEntry (&out)[kStripEntryMax], int& firstItem) {
    int n = 0;
    const HeroClassInfo& info = heroClassInfo(hero.heroClass);
    const AbilitySlotLook ability = abilitySlotLook(info.ability);
    out[n] = StripEntry{};
    out[n].icon = ability.icon;
    out[n].colour = ability.colour;
    // The floor of 0.1 prevents a division by zero for a class without a cool-down.
    out[n].fraction = std::clamp(hero.abilityCooldown / std::max(info.abilityCooldown, 0.1f), 0.0f, 1.0f);
    out[n].flash = abilityReadyFlash;
    ++n;

    for (int w = 0; w < kWeaponCount && n < kStripEntryMax; ++w) {
        const WeaponSlot& slot = hero.weapons[w];
        if (slot.level <= 0) continue;
        StripEntry& e = out[n++];
        e = StripEntry{};
        e.icon = slot.evolved ? w + 56 : weaponIcon(w);
        if (slot.evolved) {
            e.colour = 0xFF64BDE6u;
        } else {
            const float* c = kWeaponTable[w].colour;
            // Red goes into the lowest byte, then green and blue. A channel of 1.0 becomes 200, so
            // table values from 0 to 1 fit their bytes and do not spill into the next.
            e.colour = 0xFF000000u | static_cast<std::uint32_t>(c[0] * 200.0f) |
                       (static_cast<std::uint32_t>(c[1] * 200.0f) << 8) |
                       (static_cast<std::uint32_t>(c[2] * 200.0f) << 16);
        }
        // The peak is the cool-down seen at the last firing, which makes it the full sweep. While
        // it is still 0 there is nothing to divide by and no sweep is shown.
        e.fraction = peakCooldown[w] > 0.0f ? std::clamp(slot.cooldown / peakCooldown[w], 0.0f, 1.0f) : 0.0f;
        e.flash = weaponFlash[w];
        if (slot.evolved)
            std::snprintf(e.text, sizeof e.text, "E");
        else
            std::snprintf(e.text, sizeof e.text, "%d", slot.level);
    }

    // Taken before the loop, so it equals the returned count when no item is added.
    firstItem = n;
    for (const int k : kStripItems) {
        if (hero.items[k] <= 0 || n >= kStripEntryMax) continue;
        StripEntry& e = out[n++];
        e = StripEntry{};
        e.icon = passiveItemIcon(k);
        e.colour = rarityColours[static_cast<int>(passiveItemInfo(k).rarity) & 3];
        e.fraction = k == item::EyeOfTheStorm ? std::clamp(hero.stormTimer / 2.5f, 0.0f, 1.0f) : 0.0f;
        e.flash = itemFlash[k];
        // One item shows no number. The cap keeps the longest text, x99999 with its terminating
        // zero, at 7 of the 8 bytes.
        if (hero.items[k] >= 2) std::snprintf(e.text, sizeof e.text, "x%d", std::min(hero.items[k], 99999));
    }
    return n;
}

// Walks from the left edge and adds the wider gaps on reaching entry 1 and the first item. When
// the items start at entry 1, only the gap after the ability is added, matching the width computed
// in weaponStripLayout.
float StripLayout::entryX(int j) const {
    float x = left;
    for (int i = 0; i <= j; ++i) {
        if (i == 1) x += scale * afterAbility;
        if (i == firstItem && firstItem > 1) x += scale * beforeItems;
        if (i < j) x += scaledSlot() + scaledGap();
    }
    return x;
}

// Needs a count of at least 1, which the ability guarantees. At 1920 x 1000 with 5 entries and
// firstItem 4: slot 60, gap 6, both extra gaps 21, natural width 4 * 6 + 5 * 60 + 42 = 366, scale
// 1, left 777.
StripLayout weaponStripLayout(float displayWidth, float displayHeight, int count, int firstItem, bool touchUsed) {
    StripLayout l;
    const auto a = static_cast<float>(count);
    l.firstItem = firstItem;
    l.slot = std::clamp(0.06f * displayHeight, 36.0f, 66.0f);
    l.gap = 0.1f * l.slot;
    l.bottom = touchUsed ? displayHeight - 0.5f * l.slot : displayHeight - 12.0f;
    l.afterAbility = count > 1 ? 0.35f * l.slot : 0.0f;
    l.beforeItems = firstItem < count && firstItem > 1 ? 0.35f * l.slot : 0.0f;
    l.natural = (a - 1.0f) * l.gap + a * l.slot + l.beforeItems + l.afterAbility;
    // Shrinks the strip to leave 20 units free on each side, and never enlarges it: 366 on a
    // display 300 wide gives about 0.71.
    l.scale = std::min((displayWidth - 40.0f) / l.natural, 1.0f);
    l.left = displayWidth / 2.0f - l.scale * l.natural / 2.0f;
    // Measured up from the bottom with the scaled slot, so a shrunken strip keeps its distance
    // from the lower edge.
    l.top = l.bottom - l.scaledSlot();
    return l;
}

}  // namespace game
