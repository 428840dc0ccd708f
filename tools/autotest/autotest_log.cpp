// The autotest's log line: every subsystem may write one; a line beginning with "BLAD" counts as
// an error whether or not a log is open.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/core/game.h"

namespace game {

void Game::autotestLog(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);  // longer text is cut
    va_end(args);
    if (std::strncmp(text, "BLAD", 4) == 0) autotest.errors += 1;
    if (autotest.log == nullptr) return;
    const int seconds = static_cast<int>(autotest.testClock);
    std::fprintf(autotest.log, "[%02d:%02d] %s\n", seconds / 60, seconds % 60, text);
    std::fflush(autotest.log);
}

}  // namespace game
