#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Game;

// The program's stand-alone modes: they print or write their output and return an exit code
// without opening a window.
enum class StandaloneMode : std::uint8_t { None, BalanceReport, WeaponList, UpdateCheck, OnlineSelfTest };

// Everything the command line asks for, read once at start. main() applies it to the game
// object and the runner's options.
struct CommandLine {
    // First pass.
    bool headless = false;
    int attachConsoleCount = 0;         // text modes that print into the starting console
    std::vector<std::string> logPaths;  // "--log=" values, in order; the last one stays open

    // Stand-alone modes, in their precedence.
    StandaloneMode standalone = StandaloneMode::None;
    bool updateDownload = false;    // "--sprawdz-aktualizacje=pobierz"
    std::string onlineSelfTestArg;  // text after "--test-online="

    // Values main keeps for itself.
    float autotestSeconds = -1.0f;  // -1: no autotest
    std::int32_t testId = 0;
    std::uint32_t testSeed = 0;
    std::int32_t forcedWeapon = -1;
    bool testDriverGiven = false;
    bool replayDownloadTestGiven = false;
    std::string replayPath;
    std::int32_t windowWidth = 1280;
    std::int32_t windowHeight = 720;

    // Autotest harness values.
    float longRunSeconds = 0.0f;
    bool longRunGiven = false;
    bool noAssists = false;
    bool portalTest = false;
    std::uint8_t scenario = 0;  // 1 town gate, 2 run save, 3 fountain
    std::int32_t startStage = 0;
    bool startStageGiven = false;
    bool startInShop = false;
    std::vector<std::int32_t> forcedWeapons;
    bool forcedWeaponsGiven = false;

    // Game members.
    std::int32_t graphicsLevel = -1;
    std::string languageCode;  // "--jezyk=" value; empty when not given
    bool languageGiven = false;
    std::string serverAddress;  // set only together with customServer
    bool customServer = false;
    std::string profileName;
    bool replayTestMode = false;
    bool quitAfterReplay = false;
    bool sendTelemetry = false;
    bool noDrawing = false;
    bool fixedCommandDelay = false;
    bool dummyTest = false;
    bool islandTest = false;
    std::string announceAddress;  // "--adres-ogloszen=": where a LAN host announces its room

    // The test tools' values (applyTestCommandLine hands them over).
    bool replayDownloadTest = false;
    bool dummyTestHeadless = false;
    bool islandTestHeadless = false;
    bool townTest = false;
    std::string inviteTestCode;
    bool inviteTestGiven = false;
    bool returnTest = false;
    std::vector<std::int32_t> deathTestCounts;  // each "--test-smierci" starts the death test
    std::vector<float> perfTestSeconds;         // each "--test-wydajnosci" starts the perf test
    bool sectionTimes = false;
    std::string lanTestArg;  // "--test-lan=" value
};

// Reads the arguments (without the program path). Unknown arguments, options missing a required
// value and window sizes below 160 x 120 are ignored. Numbers are read leniently, as atoi,
// strtoul and atof do: text that is no number reads as 0; an integer beyond the 32-bit range
// reads as the range's end.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// Writes what the command line asks of the game into the game object (its members and the test
// switches it reads); the start-up reads it there. What only the test tools read, they take from
// the command line themselves.
void applyCommandLine(const CommandLine& cl, Game& game);

// A test mode that the test tools drive was asked for: the autotest (with its gates, save and
// fountain tests), the mass-death or the performance test, the LAN test, the training-dummy or
// island test, or an online test (the town, invitation, return or replay download test).
bool wantsTestTools(const CommandLine& cl);

// The "--bronie" list: 1-based weapon numbers separated by commas, kept when they name one of
// the 28 weapons, as 0-based indexes.
std::vector<std::int32_t> parseWeaponList(const char* value);

}  // namespace game
