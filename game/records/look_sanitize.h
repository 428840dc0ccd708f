#pragma once
#include "game/core/look.h"

namespace game {

// The cleaned copy of a look from outside (file, network, run header): colour choices that are
// neither the custom colour nor an option of their channel become 0, sliders are clamped to
// -10..10, headwear above 9, hair above 6 and beard above 5 become 0, only headwear 0, 1 and 3
// exist (any other becomes 1), and headwear 0 (the hero's own head) clears hair and beard.
// Custom colours are kept.
Look sanitizeHeroLook(const Look& look);

}  // namespace game
