/*
 * Exercises the log and its console window from the outside: lines go in through SDL_Log or
 * engine::logOutput, and the tests read them back from memory, from the file on disk, or from Dear
 * ImGui's clipboard. The kept lines, the open file and SDL's output function outlive a single
 * test, so the LogTest fixture clears or restores them around each one, and ConsoleTest adds a GUI
 * context on top. SDL_Log reaches the engine only after logInit has installed the output function;
 * direct logOutput calls do not need it. The last tests measure the global allocation counter by
 * differences.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/log/alloc_counter.h"
#include "engine/log/log.h"
#include "support/temp_folders.h"

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives an empty string instead of an error, so a test notices it
// through its own checks on the content. Binary mode keeps line endings exactly as written.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string line;
    // Blank lines are dropped, so the counts made from this result are counts of non-empty lines.
    while (std::getline(ss, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test must come first: with a tail longer than s the unsigned subtraction would
    // wrap and compare would throw std::out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every log line is also copied to standard error; tests that log thousands of lines keep the
// test output readable by sending it to /dev/null meanwhile.
class QuietStderr {
public:
    QuietStderr() {
        // Flushing before each switch of the descriptor sends text still buffered in stderr to the
        // destination it was written for.
        std::fflush(stderr);
        // The duplicate keeps the real standard error reachable while descriptor 2 points
        // elsewhere; the destructor copies it back and closes it.
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // If /dev/null cannot be opened, standard error stays as it was and the test is merely
        // noisy.
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

// Each test gets its own preference folder and leaves SDL's log output function as it found it.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_GetLogOutputFunction(&savedOutput_, &savedUserdata_);
        // The kept lines belong to the process, not to the fixture; without this a test would also
        // count lines left by earlier ones.
        engine::logClearLines();
    }

    void TearDown() override {
        engine::logClose();  // before the folder goes
        SDL_SetLogOutputFunction(savedOutput_, savedUserdata_);
    }

    fs::path prefDir() const { return preferences_.gameFolder(); }

    testsupport::TempPreferenceFolder preferences_;
    // Initialised from preferences_, so it has to stay declared after it.
    const fs::path root_ = preferences_.root();

private:
    SDL_LogOutputFunction savedOutput_ = nullptr;
    void* savedUserdata_ = nullptr;
};

// Minutes take two digits or more, since they grow past 99 instead of rolling into hours. The dot
// does not match a newline, so a full match also proves that the text is a single line.
const std::regex kLineFormat(R"(^\[\d{2,}:\d{2}\.\d{3}\] .*$)");

TEST(LogFormat, PrefixCarriesTimeAndSeverityTag) {
    struct Case {
        std::uint64_t ms;
        int priority;
        const char* prefix;
    };
    // Times are split into minutes, seconds and milliseconds: 61234 ms is 60000 + 1000 + 234,
    // giving 01:01.234. The values 59999 and 3599999 sit one millisecond below a carry. Priorities
    // below WARN get no tag, and CRITICAL shares the tag of ERROR.
    const Case cases[] = {
        {0, SDL_LOG_PRIORITY_INFO, "[00:00.000] "},
        {61234, SDL_LOG_PRIORITY_INFO, "[01:01.234] "},
        {59999, SDL_LOG_PRIORITY_INFO, "[00:59.999] "},
        {3599999, SDL_LOG_PRIORITY_INFO, "[59:59.999] "},
        {6000000, SDL_LOG_PRIORITY_INFO, "[100:00.000] "},  // minutes are not wrapped
        {6061234, SDL_LOG_PRIORITY_INFO, "[101:01.234] "},
        {61234, SDL_LOG_PRIORITY_WARN, "[01:01.234] UWAGA: "},
        {61234, SDL_LOG_PRIORITY_ERROR, "[01:01.234] BLAD: "},
        {61234, SDL_LOG_PRIORITY_CRITICAL, "[01:01.234] BLAD: "},
        {61234, SDL_LOG_PRIORITY_DEBUG, "[01:01.234] "},
        {61234, SDL_LOG_PRIORITY_VERBOSE, "[01:01.234] "},
        {61234, SDL_LOG_PRIORITY_TRACE, "[01:01.234] "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::logLinePrefix(c.ms, c.priority), c.prefix) << c.ms << " / " << c.priority;
    EXPECT_EQ(engine::formatLogLine(61234, SDL_LOG_PRIORITY_ERROR, "Nie mozna wczytac x: y"),
              "[01:01.234] BLAD: Nie mozna wczytac x: y");
}

TEST_F(LogTest, KeepsTheMostRecent2000LinesAndClearingStartsAgain) {
    QuietStderr quiet;
    for (int i = 0; i <= 2000; ++i)
        engine::logOutput(nullptr, SDL_LOG_CATEGORY_APPLICATION,
                          i == 2000 ? SDL_LOG_PRIORITY_WARN : SDL_LOG_PRIORITY_INFO,
                          ("linia " + std::to_string(i)).c_str());
    std::vector<engine::LogLine> lines = engine::logLines();
    ASSERT_EQ(lines.size(), 2000u);
    // The closing bracket in the expected tail shows that no severity tag stands between the time
    // and the message.
    EXPECT_TRUE(endsWith(lines.front().line, "] linia 1")) << lines.front().line;
    EXPECT_TRUE(endsWith(lines.back().line, "] UWAGA: linia 2000")) << lines.back().line;
    EXPECT_EQ(lines.back().priority, SDL_LOG_PRIORITY_WARN);
    EXPECT_TRUE(std::regex_match(lines.back().line, kLineFormat));

    engine::logClearLines();
    EXPECT_TRUE(engine::logLines().empty());
    engine::logOutput(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "po czyszczeniu");
    lines = engine::logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(endsWith(lines[0].line, "] po czyszczeniu"));
}

TEST_F(LogTest, HeadlessInitInstallsTheOutputButWritesNoFile) {
    engine::logInit(false);
    SDL_LogOutputFunction fn = nullptr;
    // SDL accepts null for the user data pointer when only the function is wanted.
    SDL_GetLogOutputFunction(&fn, nullptr);
    EXPECT_EQ(fn, &engine::logOutput);

    SDL_Log("bez pliku %d", 7);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "ostrzezenie");
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "blad");
    const std::vector<engine::LogLine> lines = engine::logLines();
    // The exact count also requires that logInit adds no line of its own.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(endsWith(lines[0].line, "] bez pliku 7")) << lines[0].line;
    EXPECT_TRUE(endsWith(lines[1].line, "] UWAGA: ostrzezenie")) << lines[1].line;
    EXPECT_TRUE(endsWith(lines[2].line, "] BLAD: blad")) << lines[2].line;
    EXPECT_EQ(lines[0].priority, SDL_LOG_PRIORITY_INFO);

    EXPECT_TRUE(engine::logPath().empty());
    EXPECT_FALSE(fs::exists(prefDir() / "log.txt"));
}

TEST_F(LogTest, EachRunMovesThePreviousLogAsideAndFlushesEveryLine) {
    fs::create_directories(prefDir());
    // Stands for a log kept from two runs ago, which must be gone once the first run below has
    // itself become the previous one.
    writeFile(prefDir() / "log_poprzedni.txt", "najstarszy\n");

    engine::logInit(true);
    EXPECT_EQ(engine::logPath(), (prefDir() / "log.txt").string());
    SDL_Log("pierwszy przebieg");
    // Read while the file is still open: the line must already be on disk.
    std::vector<std::string> first = splitLines(readFile(prefDir() / "log.txt"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(std::regex_match(first[0], kLineFormat)) << first[0];
    EXPECT_TRUE(endsWith(first[0], "] pierwszy przebieg"));
    // Calling back() needs a non-empty string, which the size assertion above has already ensured.
    EXPECT_EQ(readFile(prefDir() / "log.txt").back(), '\n');

    // Plays the part of the next program start, without a logClose in between: the file still open
    // from the first call has to be moved to log_poprzedni.txt, and a new log.txt has to begin
    // empty.
    engine::logInit(true);
    SDL_Log("drugi przebieg");
    const std::string previous = readFile(prefDir() / "log_poprzedni.txt");
    const std::string current = readFile(prefDir() / "log.txt");
    EXPECT_NE(previous.find("pierwszy przebieg"), std::string::npos);
    EXPECT_EQ(previous.find("najstarszy"), std::string::npos);
    EXPECT_EQ(previous.find("drugi przebieg"), std::string::npos);
    EXPECT_NE(current.find("drugi przebieg"), std::string::npos);
    EXPECT_EQ(current.find("pierwszy przebieg"), std::string::npos);
}

TEST_F(LogTest, ReopenAndCloseDecideWhereLinesGo) {
    engine::logInit(true);
    SDL_Log("do log.txt");
    const fs::path other = root_ / "inny.txt";
    engine::logReopen(other.string());
    EXPECT_EQ(engine::logPath(), other.string());
    SDL_Log("do innego");

    // A path that cannot be opened closes the earlier file and nothing is written any more.
    engine::logReopen((root_ / "brak" / "log.txt").string());
    // An empty path is how a failed open shows itself to the caller.
    EXPECT_TRUE(engine::logPath().empty());
    SDL_Log("nigdzie");

    const std::string firstFile = readFile(prefDir() / "log.txt");
    const std::string second = readFile(other);
    EXPECT_NE(firstFile.find("do log.txt"), std::string::npos);
    EXPECT_EQ(firstFile.find("do innego"), std::string::npos);
    EXPECT_NE(second.find("do innego"), std::string::npos);
    EXPECT_EQ(firstFile.find("nigdzie"), std::string::npos);
    EXPECT_EQ(second.find("nigdzie"), std::string::npos);
    // The missing parent folder is not created on the way to the failed open.
    EXPECT_FALSE(fs::exists(root_ / "brak"));
    // The console still gets every line.
    EXPECT_TRUE(endsWith(engine::logLines().back().line, "] nigdzie"));

    // Closing stops the file but keeps its path for the console.
    engine::logReopen(other.string());
    SDL_Log("przed zamknieciem");
    engine::logClose();
    SDL_Log("po zamknieciu");
    EXPECT_EQ(engine::logPath(), other.string());
    // Only the presence and absence of the two messages is checked, so the test does not settle
    // whether reopening an existing file appends or starts it over.
    const std::string reopened = readFile(other);
    EXPECT_NE(reopened.find("przed zamknieciem"), std::string::npos);
    EXPECT_EQ(reopened.find("po zamknieciu"), std::string::npos);
}

// Eight threads log at once, and every line must arrive unbroken, in the order its thread sent it,
// and at the same position in the file as in memory.
TEST_F(LogTest, LinesFromManyThreadsStayWholeAndInOrder) {
    QuietStderr quiet;
    engine::logInit(false);  // SDL_Log must reach the output function too
    const fs::path path = root_ / "watki.txt";
    engine::logReopen(path.string());

    constexpr int kThreads = 8;
    constexpr int kPerThread = 250;  // 2000 lines: all of them stay in memory too
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The message names its thread and index and ends in 40 copies of the thread's own
                // letter, 'd' for thread 3, so text mixed in from another thread breaks the
                // pattern or the letter check.
                const std::string msg = "watek " + std::to_string(t) + " linia " + std::to_string(i) + " " +
                                        std::string(40, static_cast<char>('a' + t));
                // Odd indexes call the output function directly as warnings and even ones pass
                // through SDL_Log, so both entry paths compete with each other.
                if (i % 2)
                    engine::logOutput(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN, msg.c_str());
                else
                    SDL_Log("%s", msg.c_str());
            }
        });
    // All writers must have finished before the file is closed, or late lines would be missing
    // from it.
    for (std::thread& th : threads) th.join();
    engine::logClose();

    const std::vector<std::string> fileLines = splitLines(readFile(path));
    const std::vector<engine::LogLine> memLines = engine::logLines();
    ASSERT_EQ(fileLines.size(), static_cast<size_t>(kThreads * kPerThread));
    ASSERT_EQ(memLines.size(), fileLines.size());
    // One digit is enough for the thread number because kThreads is 8; raising it above 10 needs a
    // wider group here, and letters past 'z' would no longer match either.
    const std::regex whole(R"(^\[\d{2,}:\d{2}\.\d{3}\] (UWAGA: )?watek (\d) linia (\d+) ([a-z]+)$)");
    std::vector<int> next(kThreads, 0);
    for (size_t k = 0; k < fileLines.size(); ++k) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(fileLines[k], m, whole)) << fileLines[k];
        const int t = std::stoi(m[2]);
        const int i = std::stoi(m[3]);
        // next[t] is the index expected from thread t. Order is checked within each thread only,
        // since the interleaving between threads is up to the scheduler.
        EXPECT_EQ(i, next[t]++) << fileLines[k];
        EXPECT_EQ(m[1].matched, i % 2 == 1) << fileLines[k];
        EXPECT_EQ(m[4].str(), std::string(40, static_cast<char>('a' + t))) << fileLines[k];
        // Memory and file must agree line by line; storing a line and writing it as two separately
        // locked steps could let two threads swap places in one of them.
        EXPECT_EQ(memLines[k].line, fileLines[k]);
    }
}

// The console window in a Dear ImGui context of its own, without any renderer: the font atlas
// is built by the library itself and the clipboard is Dear ImGui's internal one.
class ConsoleTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        engine::logInit(false);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // With no ini file the window position is neither loaded nor saved, so the window opens at
        // its first-use place, which controls() relies on.
        io.IniFilename = nullptr;
        // No platform backend fills in the display size and frame time here, and NewFrame needs
        // valid values for both.
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        // Declares that textures are handled on demand, which lets NewFrame run without a renderer
        // having built the font atlas beforehand.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    }
    void TearDown() override {
        // The context goes first, while the log that the console reads is still set up; the base
        // class then closes the log and restores SDL's function.
        ImGui::DestroyContext();
        LogTest::TearDown();
    }

    void frame(const char* (*translator)(const char*) = identity) {
        ImGui::NewFrame();
        engine::drawConsoleWindow(&open_, translator);
        ImGui::Render();
    }

    // A mouse click in three frames (move, press, release); the widget acts in the last one.
    void click(ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(at.x, at.y);
        frame();
        io.AddMouseButtonEvent(0, true);
        frame();
        io.AddMouseButtonEvent(0, false);
        frame();
    }

    // Centres of the controls on the console's first row, from where the window opens on first
    // use and the default style's sizes; measured in a frame that draws the console as well, so
    // that the window stays active from frame to frame.
    struct Row {
        ImVec2 clear, copy, onlyWarnings;
    };
    // Repeats the window's layout by hand: the corner is taken at 5% of the display, (64, 36) for
    // 1280x720, then come the title bar, the padding and half a row. Moving the window, reordering
    // the row or changing its labels means changing this too.
    Row controls() {
        ImGui::NewFrame();
        const ImGuiStyle& st = ImGui::GetStyle();
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const float frameH = ImGui::GetFontSize() + 2.0f * st.FramePadding.y;
        const float y = display.y * 0.05f + frameH + st.WindowPadding.y + frameH * 0.5f;
        float x = display.x * 0.05f + st.WindowPadding.x;
        // A button is as wide as its label plus the frame padding on both sides, so these texts
        // must match the untranslated labels that identity passes through.
        const float clearW = ImGui::CalcTextSize("Wyczysc").x + 2.0f * st.FramePadding.x;
        const float copyW = ImGui::CalcTextSize("Kopiuj").x + 2.0f * st.FramePadding.x;
        Row row;
        row.clear = ImVec2(x + clearW * 0.5f, y);
        x += clearW + st.ItemSpacing.x;
        row.copy = ImVec2(x + copyW * 0.5f, y);
        x += copyW + st.ItemSpacing.x;
        // The checkbox is a square as wide as a frame is high, so half of frameH reaches its
        // centre without needing its label.
        row.onlyWarnings = ImVec2(x + frameH * 0.5f, y);
        engine::drawConsoleWindow(&open_, identity);
        ImGui::Render();
        return row;
    }

    static const char* identity(const char* text) { return text; }
    static std::string clipboard() {
        const char* text = ImGui::GetClipboardText();
        return text ? text : "";
    }

    // Handed to the console by address, so the window can report being closed through it.
    bool open_ = true;
};

TEST(ConsoleLines, OnlyWarningsLeavesOutLinesBelowWarning) {
    std::deque<engine::LogLine> lines;
    // Listed from lowest to highest severity; of the seven, the filter must keep the last three,
    // in the same order.
    const int priorities[] = {SDL_LOG_PRIORITY_TRACE,   SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_DEBUG,
                              SDL_LOG_PRIORITY_INFO,    SDL_LOG_PRIORITY_WARN,    SDL_LOG_PRIORITY_ERROR,
                              SDL_LOG_PRIORITY_CRITICAL};
    for (int p : priorities) lines.push_back({p, "p" + std::to_string(p)});
    EXPECT_EQ(engine::selectConsoleLines(lines, false).size(), lines.size());
    const std::vector<engine::LogLine> shown = engine::selectConsoleLines(lines, true);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].priority, SDL_LOG_PRIORITY_WARN);
    EXPECT_EQ(shown[1].priority, SDL_LOG_PRIORITY_ERROR);
    EXPECT_EQ(shown[2].priority, SDL_LOG_PRIORITY_CRITICAL);
}

// Anything drawing the console may log on the main thread (here the translator does); the
// window must still draw, and those lines must arrive.
const char* loggingTranslator(const char* text) {
    SDL_Log("tlumacze %s", text);
    return text;
}

TEST_F(ConsoleTest, DrawsWhileSomethingLogsDuringTheFrame) {
    engine::logReopen((root_ / "konsola.txt").string());
    {
        QuietStderr quiet;
        frame(loggingTranslator);
        frame(loggingTranslator);
    }
    std::vector<std::string> asked;
    for (const engine::LogLine& l : engine::logLines()) {
        const size_t at = l.line.find("tlumacze ");
        // 9 is the length of "tlumacze " with its space, which leaves just the label.
        if (at != std::string::npos) asked.push_back(l.line.substr(at + 9));
    }
    const std::vector<std::string> labels = {"Konsola (~ zamyka)",        "Wyczysc",   "Kopiuj",
                                             "Tylko ostrzezenia i bledy", "Przewijaj", "Plik:"};
    // Two frames were drawn, and each must ask for every label exactly once and in this order, so
    // entry 6 is the first label again.
    ASSERT_EQ(asked.size(), 2 * labels.size());
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], labels[i % labels.size()]);
    EXPECT_TRUE(open_);
}

TEST_F(ConsoleTest, CopyTakesExactlyTheLinesShownUnderTheFilter) {
    std::vector<std::string> all, warnings;
    {
        QuietStderr quiet;
        // More lines than the window shows: copying still takes all of them.
        for (int i = 0; i < 60; ++i) {
            // Cycles through three severities: of the 60 lines, 20 are INFO and 40 must survive
            // the filter.
            const int p = i % 3 == 0   ? SDL_LOG_PRIORITY_INFO
                          : i % 3 == 1 ? SDL_LOG_PRIORITY_WARN
                                       : SDL_LOG_PRIORITY_ERROR;
            engine::logOutput(nullptr, SDL_LOG_CATEGORY_APPLICATION, static_cast<SDL_LogPriority>(p),
                              ("wiersz " + std::to_string(i)).c_str());
        }
    }
    // The expected texts are taken before any clicking, from the same stored lines the console
    // shows.
    for (const engine::LogLine& l : engine::logLines()) {
        all.push_back(l.line);
        if (l.priority >= SDL_LOG_PRIORITY_WARN) warnings.push_back(l.line);
    }
    // Dear ImGui finds the window under the mouse from the previous frame's windows, so the
    // console has to be drawn before it can be clicked.
    frame();
    const Row row = controls();

    click(row.onlyWarnings);
    click(row.copy);
    // A failed EXPECT lets the test continue, so the filter is still switched back below; an
    // ASSERT would leave it on for later tests.
    EXPECT_EQ(splitLines(clipboard()), warnings);

    click(row.onlyWarnings);  // back to every line (the option lives for the whole process)
    click(row.copy);
    EXPECT_EQ(splitLines(clipboard()), all);
}

TEST_F(ConsoleTest, ClearEmptiesTheLinesAndTheNextLineStartsAgain) {
    SDL_Log("stara linia");
    frame();
    const Row row = controls();
    click(row.clear);
    EXPECT_TRUE(engine::logLines().empty());
    SDL_Log("nowa linia");
    const std::vector<engine::LogLine> lines = engine::logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(endsWith(lines[0].line, "] nowa linia"));
}

// Storing each pointer in a volatile makes it observable, which keeps the compiler from removing a
// paired new and delete and thereby lowering the count.
void* volatile g_sink = nullptr;

// Aligned beyond what plain operator new usually guarantees, so that new Wide goes through the
// overloads taking std::align_val_t.
struct alignas(64) Wide {
    unsigned char bytes[64];
};

TEST(AllocationCounter, CountsEveryFormOfOperatorNewOnce) {
    const std::uint64_t before = engine::allocationCount();
    g_sink = new int(1);
    delete static_cast<int*>(g_sink);
    g_sink = new int[4];
    delete[] static_cast<int*>(g_sink);
    g_sink = new (std::nothrow) int(2);
    delete static_cast<int*>(g_sink);
    g_sink = new (std::nothrow) int[3];
    delete[] static_cast<int*>(g_sink);
    Wide* wide = new Wide;
    g_sink = wide;
    const bool wideAligned = reinterpret_cast<std::uintptr_t>(wide) % 64 == 0;
    delete wide;
    Wide* wides = new Wide[3];
    g_sink = wides;
    const bool widesAligned = reinterpret_cast<std::uintptr_t>(wides) % 64 == 0;
    delete[] wides;
    g_sink = new (std::nothrow) Wide;
    delete static_cast<Wide*>(g_sink);
    // A request for zero bytes must still give a non-null pointer, distinct from that of any other
    // live block, so both are held until they have been compared.
    void* zeroA = ::operator new(0);
    void* zeroB = ::operator new(0);
    const bool zeroDistinct = zeroA && zeroB && zeroA != zeroB;
    ::operator delete(zeroA);
    ::operator delete (zeroB, std::size_t{0});
    // Read before the first EXPECT, because the test macros may allocate as well; for the same
    // reason the earlier results are kept in plain bools.
    const std::uint64_t after = engine::allocationCount();

    // Four int forms, three Wide forms and two zero-size calls make 9. A form that counts and then
    // forwards to another counting form would push the total higher.
    EXPECT_EQ(after - before, 9u);
    EXPECT_TRUE(wideAligned);
    EXPECT_TRUE(widesAligned);
    EXPECT_TRUE(zeroDistinct);
}

TEST(AllocationCounter, FailureThrowsForThePlainFormAndIsNullForNoThrow) {
    // Far more than can be allocated; volatile hides the constant from the compiler, which could
    // otherwise warn about the size or settle the call in advance.
    volatile std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    const std::uint64_t before = engine::allocationCount();
    EXPECT_THROW(g_sink = ::operator new(huge), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::align_val_t{64}, std::nothrow), nullptr);
    // Failed requests count as well. The bound is a minimum because the exception and the test
    // macros may allocate within the measured span.
    EXPECT_GE(engine::allocationCount() - before, 3u);
}

}  // namespace
