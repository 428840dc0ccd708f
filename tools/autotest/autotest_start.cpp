// The autotest's start from the command line, its log line, its screenshot request, and the
// process-wide SDL log hook and crash handler.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/files/screenshot.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/records/progress.h"
#include "game/ui/menus/title_screen.h"
#include "tools/autotest/autotest_hooks.h"
#include "tools/autotest/autotest_lines.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// Opens an autotest's log and routes three sources into it: the test's own lines, SDL messages and
// crash signals. startAutotest opens the file before it installs the hooks, because installing
// publishes the file's descriptor for the crash handler. SDL messages from the main thread go
// straight to autotestLog, while those of other threads wait in a mutex-guarded list until
// drainAutotestHookLines writes them. releaseAutotestHooks restores the earlier output function
// and signal handlers and closes the log.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL};
constexpr int kCrashSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);

// What the hooks need outside the game object. The crash handler reads only the descriptor.
struct HookState {
    TestTools* tools = nullptr;  // main thread only
    SDL_LogOutputFunction previousOutput = nullptr;
    void* previousUserdata = nullptr;
    // Entry i belongs to kCrashSignals[i]; install and release both rely on this order.
    void (*previousHandlers[kCrashSignalCount])(int) = {};
    std::mutex pendingMutex;
    std::vector<std::string> pendingLines;  // logged on other threads, written by the next frame
};

// The state is built on first use and lives until the process ends, so it outlasts each TestTools
// object that installs the hooks.
HookState& hooks() {
    static HookState state;
    return state;
}

// -1 means that no log is open, and the crash handler then writes nothing.
std::atomic<int> g_logDescriptor{-1};
std::atomic<bool> g_hooksInstalled{false};
std::atomic<std::thread::id> g_mainThread{};  // the thread that started the autotest
static_assert(std::atomic<int>::is_always_lock_free, "the crash handler reads the descriptor");

void closeLog(AutotestState& autotest) {
    // The descriptor is withdrawn before the file is closed, so a crash in between cannot write to
    // a closed or reused descriptor.
    g_logDescriptor.store(-1);
    if (autotest.log != nullptr) std::fclose(autotest.log);
    autotest.log = nullptr;
}

}  // namespace

// Error and higher priorities start with BLAD, which autotestLog counts as an error; warnings get
// their own word and are not counted. An error "x" becomes "BLAD z gry: x", and a null message is
// treated as empty text.
std::string autotestHookLine(SDL_LogPriority priority, const char* message) {
    const char* text = message != nullptr ? message : "";
    std::string line;
    if (priority >= SDL_LOG_PRIORITY_WARN) {
        line = priority >= SDL_LOG_PRIORITY_ERROR ? "BLAD" : "OSTRZEZENIE";
        line.append(" z gry: ").append(text);
    } else {
        line = "gra: ";
        line.append(text);
    }
    return line;
}

// Builds the line by hand because formatted printing and allocation are not allowed in a signal
// handler. The result has no terminating zero and needs at most 37 bytes: 24 for the head, 11 for
// sign and digits, 2 for the end.
std::size_t autotestCrashLine(int signal, char* out) {
    static const char kHead[] = "BLAD: KRASZ gry (sygnal ";
    std::size_t n = 0;
    for (const char* p = kHead; *p != '\0'; ++p) out[n++] = *p;
    // Negating in unsigned arithmetic also handles the smallest int, whose magnitude does not fit
    // in an int.
    unsigned value = signal < 0 ? 0u - unsigned(signal) : unsigned(signal);
    if (signal < 0) out[n++] = '-';
    char digits[12];
    int count = 0;
    do {
        // Digits come out last first, so 139 is stored as 9, 3, 1 and copied backwards below. The
        // do loop runs at least once, which gives 0 its single digit.
        digits[count++] = char('0' + value % 10u);
        value /= 10u;
    } while (value != 0u);
    while (count > 0) out[n++] = digits[--count];
    out[n++] = ')';
    out[n++] = '\n';
    return n;
}

void autotestCrashHandler(int signal) {
    const int fd = g_logDescriptor.load();
    if (fd >= 0) {
        char line[64];
        const std::size_t length = autotestCrashLine(signal, line);
        // Every earlier line was flushed when it was written, so the stream holds nothing that
        // could come after this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, line, length);
        ::fsync(fd);
    }
    // With the default action back in place, raising the signal again ends the process with the
    // original signal and does not re-enter this handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void autotestSdlLogHook(void*, int category, SDL_LogPriority priority, const char* message) {
    HookState& state = hooks();
    // The earlier output still receives every message, whether or not the autotest takes it.
    if (state.previousOutput != nullptr) state.previousOutput(state.previousUserdata, category, priority, message);
    if (!g_hooksInstalled.load()) return;
    std::string line = autotestHookLine(priority, message);
    if (std::this_thread::get_id() == g_mainThread.load()) {
        // The message is passed as an argument, not as the format, so a percent sign in it is
        // printed as it is.
        if (state.tools != nullptr) state.tools->autotestLog("%s", line.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(state.pendingMutex);
    // Lines beyond 1000 waiting ones are dropped, which bounds the memory if no frame drains them.
    if (state.pendingLines.size() < 1000) state.pendingLines.push_back(std::move(line));
}

void installAutotestHooks(TestTools& tools) {
    HookState& state = hooks();
    // The earlier output and handlers are saved on the first install only. A repeat would save
    // this hook as its own predecessor, and each message would then call itself without end. Later
    // calls just change the target below.
    if (!g_hooksInstalled.load()) {
        SDL_GetLogOutputFunction(&state.previousOutput, &state.previousUserdata);
        for (int i = 0; i < kCrashSignalCount; ++i)
            state.previousHandlers[i] = std::signal(kCrashSignals[i], autotestCrashHandler);
        SDL_SetLogOutputFunction(autotestSdlLogHook, nullptr);
    }
    state.tools = &tools;
    g_mainThread.store(std::this_thread::get_id());
    g_logDescriptor.store(tools.autotest.log != nullptr ? fileno(tools.autotest.log) : -1);
    g_hooksInstalled.store(true);
}

void drainAutotestHookLines(TestTools& tools) {
    HookState& state = hooks();
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(state.pendingMutex);
        // Swapping keeps the lock short, so other threads do not wait for file writes. The lines
        // carry the test clock of the moment they are drained, not of when they were logged.
        lines.swap(state.pendingLines);
    }
    for (const std::string& line : lines) tools.autotestLog("%s", line.c_str());
}

void releaseAutotestHooks(TestTools& tools) {
    HookState& state = hooks();
    // The hooks serve another TestTools or none, so only this object's file is closed; the shared
    // descriptor and handlers stay as they are.
    if (state.tools != &tools) {
        if (tools.autotest.log != nullptr) std::fclose(tools.autotest.log);
        tools.autotest.log = nullptr;
        return;
    }
    // Lines other threads logged after the last frame would follow the summary: they are dropped.
    g_hooksInstalled.store(false);
    {
        std::lock_guard<std::mutex> lock(state.pendingMutex);
        state.pendingLines.clear();
    }
    SDL_SetLogOutputFunction(state.previousOutput, state.previousUserdata);
    for (int i = 0; i < kCrashSignalCount; ++i) {
        // SIG_ERR marks a failed install and is not a handler, so the default action is set in its
        // place.
        std::signal(kCrashSignals[i], state.previousHandlers[i] != SIG_ERR ? state.previousHandlers[i] : SIG_DFL);
    }
    state.tools = nullptr;
    state.previousOutput = nullptr;
    state.previousUserdata = nullptr;
    closeLog(tools.autotest);
}

void TestTools::startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                              std::int32_t forcedWeapon) {
    AutotestState& a = autotest;
    game.testSwitches.autotest = true;
    // -1 stands for no forced weapon, and an index outside the table is turned into it.
    a.forcedWeapon = forcedWeapon >= 0 && forcedWeapon < kWeaponCount ? forcedWeapon : -1;
    game.testSwitches.autotestHeadless = headless;
    a.testId = testId;
    a.duration = std::max(seconds, 30.0f);
    a.startTicksNs = SDL_GetTicksNS();

    // Seed 0 asks for a random one, and the test id is mixed in to set tests apart. The seed used
    // is stored and logged, so the test can be started again with it.
    if (seed == 0) seed = std::random_device{}() + std::uint32_t(testId) * 7919u;
    a.seed = seed;
    a.testRng.seed(seed);

    if (headless) {
        a.phase = AutotestPhase::Playing;
        // autotestStartRun adds 1 first, so test 4 begins with run 4, which is a final test under
        // the usual settings.
        a.runNumber = testId - 1;
    } else {
        a.phase = AutotestPhase::MenuTour;
    }

    // Runs write dog skills and looks into the progress data, so saving is turned off before the
    // first one starts.
    setProgressSaveEnabled(false);
    engine::setRecordMissingTranslations(true);

    char name[64];
    if (testId < 1)
        std::snprintf(name, sizeof name, "autotest_log.txt");
    else
        std::snprintf(name, sizeof name, "autotest_log_%02d.txt", testId);
    // Closes the log of an earlier start, whose file handle would otherwise be lost when the
    // pointer is overwritten.
    closeLog(a);
    a.logPath = engine::screenshotsDir() + name;
    a.log = std::fopen(a.logPath.c_str(), "w");  // lines are dropped when it cannot be made

    installAutotestHooks(*this);

    autotestLog("AUTOTEST start: %.0f s%s, seed testu %u. Log: %s", double(a.duration),
                headless ? " czasu gry, bez okna (przyspieszony)" : "", a.seed, a.logPath.c_str());
    autotestLog("%s", versionLabel().c_str());
}

void TestTools::autotestLog(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);  // longer text is cut
    va_end(args);
    // Errors are counted before the check for a file, so the count is right even when no log could
    // be opened.
    if (std::strncmp(text, "BLAD", 4) == 0) autotest.errors += 1;
    if (autotest.log == nullptr) return;
    std::fprintf(autotest.log, "%s %s\n", autotestTimePrefix(autotest.testClock).c_str(), text);
    // Flushing after each line keeps the log complete up to a crash and lets the crash handler
    // write past the stream without mixing the order.
    std::fflush(autotest.log);
}

void TestTools::autotestScreenshot(const char* event) {
    if (game.testSwitches.autotestHeadless) return;
    char name[96];
    // Clock 7.9 and event "boss" give autotest_007_boss.png, so the same event within one second
    // gives the same name.
    std::snprintf(name, sizeof name, "autotest_%03d_%s.png", static_cast<int>(autotest.testClock), event);
    game.screenshotRequest = name;
}

}  // namespace game
