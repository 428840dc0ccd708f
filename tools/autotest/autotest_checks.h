#pragma once
// The lists whose sizes the autotest's invariant check watches, with the sizes it still accepts;
// the order is that of AutotestState::peakListSizes and of the summary's peak line.
#include <cstddef>

#include "tools/autotest/autotest_state.h"

namespace game {

class Game;

struct PeakListRow {
    const char* name;
    std::size_t limit;
};

extern const PeakListRow peakListTable[kAutotestPeakLists];

// The current size of the list in row `row` of peakListTable (0 for a row out of range).
std::size_t peakListSize(const Game& game, int row);

}  // namespace game
