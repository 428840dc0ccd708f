#include "engine/log/log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include "engine/platform/debug_output.h"

namespace engine {
namespace {

// Process-wide log state; every member is guarded by the mutex.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    std::deque<LogLine> lines;
    bool newLines = false;
};

// The time origin of the line stamps. SDL's own tick count starts again from zero after
// SDL_Quit, which would stamp the program's last lines with 00:00.000, so the log keeps one
// origin for the whole process.
const std::chrono::steady_clock::time_point g_logStart = std::chrono::steady_clock::now();

std::uint64_t millisecondsSinceStart() {
    const auto elapsed = std::chrono::steady_clock::now() - g_logStart;
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

LogState& state() {
    static LogState s;
    return s;
}

void closeFileLocked(LogState& s) {
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

const char* priorityTag(int priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_WARN: return "UWAGA: ";
        case SDL_LOG_PRIORITY_ERROR:
        case SDL_LOG_PRIORITY_CRITICAL: return "BLAD: ";
        default: return "";
    }
}

}  // namespace

std::string logLinePrefix(std::uint64_t ms, int priority) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "[%02u:%02u.%03u] ", static_cast<unsigned>(ms / 60000),
                  static_cast<unsigned>((ms / 1000) % 60), static_cast<unsigned>(ms % 1000));
    return std::string(buf) + priorityTag(priority);
}

std::string formatLogLine(std::uint64_t ms, int priority, const char* message) {
    std::string line = logLinePrefix(ms, priority);
    line += message ? message : "";
    return line;
}

void logInit(bool toFile) {
    SDL_SetLogOutputFunction(logOutput, nullptr);
    // SDL_Log writes at info priority in the application category; make sure it is let through
    // even when the environment asked SDL for less (a more verbose setting is kept).
    if (SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION) > SDL_LOG_PRIORITY_INFO)
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);

    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    closeFileLocked(s);
    s.path.clear();
    if (!toFile) return;

    char* pref = SDL_GetPrefPath("Tarvo", "Quillmark");
    if (!pref) return;
    const std::string path = std::string(pref) + "log.txt";
    const std::string previous = std::string(pref) + "log_poprzedni.txt";
    SDL_free(pref);
    // Keep the previous run's log for one more run; failures here only cost that copy.
    SDL_RemovePath(previous.c_str());
    SDL_RenamePath(path.c_str(), previous.c_str());
    s.file = std::fopen(path.c_str(), "w");
    if (s.file) s.path = path;
}

void logReopen(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    closeFileLocked(s);
    s.file = std::fopen(path.c_str(), "w");
    if (s.file)
        s.path = path;
    else
        s.path.clear();
}

void SDLCALL logOutput(void*, int, SDL_LogPriority priority, const char* message) {
    if (!message) message = "";
    LogState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        std::string line = formatLogLine(millisecondsSinceStart(), priority, message);
        if (s.file) {
            // Flushed line by line so that the log is complete even after a crash.
            std::fputs(line.c_str(), s.file);
            std::fputc('\n', s.file);
            std::fflush(s.file);
        }
        s.lines.push_back(LogLine{static_cast<int>(priority), std::move(line)});
        while (s.lines.size() > kLogLineLimit) s.lines.pop_front();
        s.newLines = true;
    }
    // One write per message, so that messages of different threads do not interleave.
    std::string text(message);
    text += '\n';
    debugOutput(text.c_str());
}

void logClose() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    closeFileLocked(s);
}

std::vector<LogLine> logLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<LogLine>(s.lines.begin(), s.lines.end());
}

std::string logPath() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.path;
}

void logClearLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

std::vector<LogLine> selectConsoleLines(const std::deque<LogLine>& lines, bool onlyWarnings) {
    std::vector<LogLine> out;
    out.reserve(lines.size());
    for (const LogLine& l : lines)
        if (!onlyWarnings || l.priority >= SDL_LOG_PRIORITY_WARN) out.push_back(l);
    return out;
}

ConsoleView takeConsoleView(bool onlyWarnings) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ConsoleView view;
    view.lines = selectConsoleLines(s.lines, onlyWarnings);
    view.path = s.path;
    view.newLines = s.newLines;
    s.newLines = false;
    return view;
}

}  // namespace engine
