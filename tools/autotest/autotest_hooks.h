#pragma once
// The autotest's process-wide hooks: the SDL log output that copies the game's own messages into
// the autotest log, and the crash handler that leaves a last line in it. They reach the running
// test tools through a process-wide pointer that the start sets and the end (or the tools'
// destruction) clears.
#include <cstddef>
#include <string>

#include <SDL3/SDL_log.h>

namespace game {

class TestTools;

// SDL's log output function while the autotest runs. It first hands the message to the output
// that was installed before; on the main thread the line goes straight into the autotest log,
// from any other thread it waits for the next frame (drainAutotestHookLines), so that the tools'
// fields are only ever touched by the main thread.
void autotestSdlLogHook(void* userdata, int category, SDL_LogPriority priority, const char* message);
// The handler of SIGSEGV, SIGABRT, SIGFPE and SIGILL: the crash line, then the default action.
void autotestCrashHandler(int signal);

// The autotest line for a game message: "BLAD z gry: ..." (error and up), "OSTRZEZENIE z gry: ..."
// (warning), else "gra: ...".
std::string autotestHookLine(SDL_LogPriority priority, const char* message);
// "BLAD: KRASZ gry (sygnal N)\n" into out (at least 48 bytes) with async-signal-safe code only;
// the length written.
std::size_t autotestCrashLine(int signal, char* out);

// Installs the hooks for these tools (the log handle and the crash line go to their open log).
void installAutotestHooks(TestTools& tools);
// Writes the lines other threads logged since the last call; main thread only.
void drainAutotestHookLines(TestTools& tools);
// Closes the tools' log; when the hooks belong to these tools, also drops the lines still waiting,
// puts the previous SDL log output and signal handlers back and forgets the tools.
void releaseAutotestHooks(TestTools& tools);

}  // namespace game
