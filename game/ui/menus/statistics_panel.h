#pragma once
// The pause screen's statistics panel: the hero's effective values against the class's base
// values, as rows of a label and a formatted value. The rows are pure, over the hero record.
#include <string>
#include <vector>

#include "game/core/hero_state.h"

namespace game {

// How a value is coloured: plain text, a bonus or a malus.
enum class StatTone : std::uint8_t {
    Plain = 0,
    Bonus = 1,
    Malus = 2,
};

struct StatisticsRow {
    const char* label = "";  // Polish, shown translated
    std::string value;       // formatted (translated where the value has words)
    StatTone tone = StatTone::Plain;
};

// The rows of the panel in order; the two conditional rows appear only when they apply.
std::vector<StatisticsRow> statisticsRows(const HeroState& hero);

// A factor over the base as "%+d%%" of (factor - 1) x 100 to the nearest integer, with its tone;
// lowerIsBetter swaps bonus and malus.
StatisticsRow percentRow(const char* label, float factor, bool lowerIsBetter = false);

}  // namespace game
