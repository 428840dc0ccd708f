#pragma once
// A hero's appearance as players choose it, carried by the progress file, the run header and the
// network hello (33 bytes in that order on the wire).
#include <cstdint>

namespace game {

struct Look {
    // Per colour channel: 0 = the hero's own colour, 1..n = an option of the channel,
    // 255 = the custom colour below.
    std::uint8_t colour[6] = {};
    std::int8_t slider[6] = {};      // body sliders, -10..10 once validated
    std::uint8_t parts[3] = {};      // headwear, hair and beard options
    std::uint8_t custom[6][3] = {};  // R, G, B per channel
};

}  // namespace game
