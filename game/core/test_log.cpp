// The game's lines for the running test's log: formatted here and handed to the test tools.
#include <cstdarg>
#include <cstdio>

#include "game/core/game.h"

namespace game {

void Game::autotestLog(const char* format, ...) {
    if (!testHooks.logLine) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);  // longer text is cut
    va_end(args);
    testHooks.logLine(text);
}

}  // namespace game
