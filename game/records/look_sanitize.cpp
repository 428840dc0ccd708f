/*
 * Works on a copy and brings colours, sliders and parts into range one after another, leaving the
 * caller's look untouched.
 */
#include "game/records/look_sanitize.h"

#include <algorithm>

#include "engine/gfx/look_tables.h"

namespace game {

Look sanitizeHeroLook(const Look& look) {
    Look out = look;
    for (int c = 0; c < engine::kLookChannelCount; ++c) {
        const std::uint8_t choice = out.colour[c];
        if (choice != engine::kLookCustomColour && choice >= engine::kLookChannels[c].optionCount) out.colour[c] = 0;
    }
    for (std::int8_t& s : out.slider) s = static_cast<std::int8_t>(std::clamp<int>(s, -10, 10));
    std::uint8_t& headwear = out.parts[engine::kLookRowHeadwear];
    std::uint8_t& hair = out.parts[engine::kLookRowHair];
    std::uint8_t& beard = out.parts[engine::kLookRowBeard];
    if (headwear > 9) headwear = 0;
    if (hair > 6) hair = 0;
    if (beard > 5) beard = 0;
    // Comes after the range check, so the order decides the result: headwear 12 has become 0 and
    // loses hair and beard below, while 5 becomes 1 and keeps them.
    if (headwear != 0 && headwear != 1 && headwear != 3) headwear = 1;
    if (headwear == 0) {
        hair = 0;
        beard = 0;
    }
    return out;
}

}  // namespace game
