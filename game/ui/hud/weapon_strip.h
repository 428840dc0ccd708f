#pragma once
// The weapon strip's pieces that need no window: the flash rules, the entries of one hero's strip
// and their layout along the bottom edge.
#include <cstdint>

#include "game/core/hero_state.h"

namespace game {

// One slot of the strip.
struct StripEntry {
    int icon = 0;              // global icon index
    std::uint32_t colour = 0;  // packed
    float fraction = 0.0f;     // dark cool-down sweep 0..1
    float flash = 0.0f;        // 0..1
    char text[8] = {};
};

inline constexpr int kStripEntryMax = 64;

// The passive items the strip shows (the others are tiles in the hero panel).
inline constexpr int kStripItems[8] = {0, 7, 9, 10, 11, 12, 18, 19};

// The ability slot's icon and colour per class ability kind.
struct AbilitySlotLook {
    int icon;
    std::uint32_t colour;
};
AbilitySlotLook abilitySlotLook(int abilityKind);

// One weapon's flash for this frame's cool-down: a rise of more than 0.05 s to above 0.35 s is a
// firing (peak and flash set); then the cool-down is remembered and the flash fades by 4 per second.
void updateWeaponFlash(float cooldown, float dt, float& flash, float& peak, float& lastCooldown);
// The ability's ready flash: set when the cool-down falls from above 0 to 0 or below, fading by 2
// per second.
void updateAbilityFlash(float cooldown, float dt, float& flash, float& lastCooldown);

// The entries of a hero's strip: the ability, the owned weapons, then the combat items. Returns
// the count; firstItem receives the index of the first item entry (the count when there is none).
int buildStripEntries(const HeroState& hero, const float (&weaponFlash)[kWeaponCount],
                      const float (&peakCooldown)[kWeaponCount], const float (&itemFlash)[kItemCount],
                      float abilityReadyFlash, StripEntry (&out)[kStripEntryMax], int& firstItem);

// Where the strip stands on a display of W x H interface units.
struct StripLayout {
    float slot = 0.0f;          // f, unscaled
    float gap = 0.0f;           // g, unscaled
    float bottom = 0.0f;        // yb
    float afterAbility = 0.0f;  // b, unscaled
    float beforeItems = 0.0f;   // c, unscaled
    float natural = 0.0f;       // C, the unscaled width
    float scale = 1.0f;         // s
    float left = 0.0f;          // x0
    float top = 0.0f;           // yt, the slots' top
    int firstItem = 0;

    float scaledSlot() const { return scale * slot; }
    float scaledGap() const { return scale * gap; }
    // Left edge of entry j.
    float entryX(int j) const;
};

StripLayout weaponStripLayout(float displayWidth, float displayHeight, int count, int firstItem, bool touchUsed);

}  // namespace game
