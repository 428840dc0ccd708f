// The bot's per-hero records as plain record operations.
#include <new>
#include <utility>

#include "tools/autotest/bot_tables.h"

namespace game {

void constructBotStates(BotState* states) {
    for (int i = 0; i < kAutotestBotSlots; ++i) new (&states[i]) BotState();
}

void destroyBotStates(BotState* states) {
    for (int i = 0; i < kAutotestBotSlots; ++i) states[i].~BotState();
}

void copyBotStates(BotState* destination, BotState* source) {
    for (int i = 0; i < kAutotestBotSlots; ++i) destination[i] = std::move(source[i]);
    // A moved-from vector is valid but unspecified: the source is left empty on purpose.
    for (int i = 0; i < kAutotestBotSlots; ++i) source[i].visitedCaves.clear();
}

}  // namespace game
