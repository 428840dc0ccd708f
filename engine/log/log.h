#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <SDL3/SDL_log.h>

namespace engine {

// Every diagnostic goes through SDL's log calls; logOutput is the output function behind them.
// Each line is stamped with the time since SDL started and a severity tag, appended (and
// flushed) to "log.txt" in the preference folder, kept in memory for the console window, and
// copied to the debug output. All of it may be called from any thread.

// One line as the console shows it: the SDL priority of the message and the formatted line
// (prefix, tag and message, without the line break).
struct LogLine {
    int priority = 0;
    std::string line;
};

// The console keeps this many of the most recent lines.
inline constexpr std::size_t kLogLineLimit = 2000;

// "[mm:ss.mmm] " for a time in milliseconds (minutes are not wrapped, so they grow past two
// digits), followed by "UWAGA: " for warnings and "BLAD: " for errors and critical messages.
std::string logLinePrefix(std::uint64_t ms, int priority);
// The whole line: prefix, tag and message.
std::string formatLogLine(std::uint64_t ms, int priority, const char* message);

// Installs logOutput as SDL's log output function; with toFile, also moves the previous run's
// "log.txt" to "log_poprzedni.txt" and starts a new "log.txt". When the file cannot be written
// the lines still reach the console and the debug output.
void logInit(bool toFile);
// Closes the current log file and writes to path from now on; when path cannot be opened, no
// file is written at all.
void logReopen(const std::string& path);
void SDLCALL logOutput(void* userdata, int category, SDL_LogPriority priority, const char* message);
// Closes the log file; the path is still shown by the console.
void logClose();

// Copies of the in-memory log, each taken under the log lock.
std::vector<LogLine> logLines();
// Path of the log file, empty when none could be opened.
std::string logPath();
// Empties the in-memory lines (the console's "Wyczysc").
void logClearLines();

// The console's filter: with onlyWarnings, lines below warning priority are left out.
std::vector<LogLine> selectConsoleLines(const std::deque<LogLine>& lines, bool onlyWarnings);

// What the console draws in one frame, copied under the log lock so that drawing happens
// without it (anything drawing may log on this thread).
struct ConsoleView {
    std::vector<LogLine> lines;  // already filtered
    std::string path;
    bool newLines = false;  // lines arrived since the previous view; the flag is cleared
};
ConsoleView takeConsoleView(bool onlyWarnings);

// The in-game console window; main thread, inside the Dear ImGui frame. The translator turns
// the window's Polish labels into the current language.
void drawConsoleWindow(bool* open, const char* (*translator)(const char*));

}  // namespace engine
