/*
 * Turns the argument strings into one CommandLine record by walking the same list several times.
 * The early walks pick out the headless flag, the console count, the log paths and at most one
 * stand-alone mode; then each argument is offered to the rows of a table, whose small functions
 * write the fields. The headless flag has to be known before the table runs, since some rows copy
 * it. Last come the values that depend on several options together, such as the default autotest
 * length, and the window size. A stand-alone mode doesn't stop the later walks.
 */
#include "game/core/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game {
namespace {

// Prefix compares only the start of the argument, which is what lets "--seed=7" find the "--seed"
// row. An Exact option with "=1" behind it doesn't match.
enum class Match { Exact, Prefix };
// Optional hands the row a null when there is no "=", and the row then uses its own default.
// Required guarantees a non-null value, but it can be empty, as in "--seed=".
enum class Value { None, Optional, Required };

struct Row {
    const char* option;
    Match match;
    Value value;
    // value is null when the argument has no "=".
    void (*apply)(CommandLine& cl, const char* value);
};

float decimal(const char* v) { return float(std::atof(v)); }

// Read as atoi does, but a number beyond the 32-bit range stops at its end of the range instead
// of wrapping into some other, possibly valid, value.
std::int32_t integer(const char* v) {
    // strtoll stops at the ends of its own range, so even longer digit strings clamp correctly:
    // 3000000000 becomes 2147483647.
    const long long n = std::strtoll(v, nullptr, 10);
    return std::int32_t(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

// A 1-based number made 0-based; the lowest number has nothing below it and stays where it is.
std::int32_t zeroBased(std::int32_t number) { return number == INT32_MIN ? number : number - 1; }

// In matching order: the first row that matches takes the argument.
const Row kRows[] = {
    {"--autotest", Match::Prefix, Value::Optional,
     [](CommandLine& cl, const char* v) { cl.autotestSeconds = v ? decimal(v) : 600.0f; }},
    {"--headless", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.headless = true; }},
    {"--test-id", Match::Prefix, Value::Required, [](CommandLine& cl, const char* v) { cl.testId = integer(v); }},
    {"--seed", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) { cl.testSeed = std::uint32_t(std::strtoul(v, nullptr, 10)); }},
    {"--dluga-wyprawa", Match::Prefix, Value::Optional,
     [](CommandLine& cl, const char* v) {
         // The bare option means 1500 seconds, while an empty value after "=" reads as 0.
         cl.longRunSeconds = v ? decimal(v) : 1500.0f;
         // Kept apart from the number because 0 is both the field's default and a value that can
         // be typed.
         cl.longRunGiven = true;
     }},
    {"--bez-ulatwien", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.noAssists = true; }},
    {"--test-portalu", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.portalTest = true; }},
    {"--test-bramy-miasta", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.scenario = 1; }},
    {"--test-zapisu", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.scenario = 2; }},
    {"--test-fontanny", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.scenario = 3; }},
    {"--etap", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         cl.startStage = integer(v);
         cl.startStageGiven = true;
     }},
    {"--sklep", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.startInShop = true; }},
    {"--bronie", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         cl.forcedWeapons = parseWeaponList(v);
         // Set even when no entry of the list was kept, so forcedWeapons can be empty with this
         // true.
         cl.forcedWeaponsGiven = true;
     }},
    {"--weapon", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) { cl.forcedWeapon = zeroBased(integer(v)); }},
    {"--grafika", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) { cl.graphicsLevel = v[0] == 'n'   ? 0
                                                             : v[0] == 's' ? 1
                                                                           : 2; }},
    {"--jezyk", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         cl.languageCode = v;
         cl.languageGiven = true;
     }},
    {"--serwer", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         // An empty address leaves both fields alone, so customServer is never set without an
         // address.
         if (*v == '\0') return;
         cl.serverAddress = v;
         cl.customServer = true;
     }},
    {"--profil", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         if (*v != '\0') cl.profileName = v;
     }},
    {"--powtorka", Match::Prefix, Value::Required, [](CommandLine& cl, const char* v) { cl.replayPath = v; }},
    {"--test-powtorki", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.replayTestMode = true; }},
    {"--test-pobierz-powtorke", Match::Exact, Value::None,
     [](CommandLine& cl, const char*) {
         cl.replayDownloadTest = true;
         // Holds only without a replay path; with one, the step after the table overwrites it.
         cl.quitAfterReplay = true;
         cl.replayDownloadTestGiven = true;
     }},
    {"--wysylaj-telemetrie", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.sendTelemetry = true; }},
    {"--bez-rysowania", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.noDrawing = true; }},
    {"--stale-opoznienie", Match::Exact, Value::None,
     [](CommandLine& cl, const char*) { cl.fixedCommandDelay = true; }},
    {"--test-manekina", Match::Exact, Value::None,
     [](CommandLine& cl, const char*) {
         cl.dummyTest = true;
         // A copy is enough wherever "--headless" stands among the arguments, as the first pass
         // has already set it.
         cl.dummyTestHeadless = cl.headless;
         // Keeps the 1800 second autotest from being added to a headless run that this test
         // drives.
         cl.testDriverGiven = true;
     }},
    {"--test-wyspy", Match::Exact, Value::None,
     [](CommandLine& cl, const char*) {
         cl.islandTest = true;
         cl.islandTestHeadless = cl.headless;
         cl.testDriverGiven = true;
     }},
    // The online tests drive the game themselves: without a window they play no autotest.
    {"--test-miasta", Match::Exact, Value::None,
     [](CommandLine& cl, const char*) {
         cl.townTest = true;
         cl.testDriverGiven = true;
     }},
    {"--test-zaproszenie", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         cl.inviteTestCode = v;
         cl.inviteTestGiven = true;
         cl.testDriverGiven = true;
     }},
    {"--test-powrotu", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.returnTest = true; }},
    {"--test-smierci", Match::Prefix, Value::Optional,
     [](CommandLine& cl, const char* v) { cl.deathTestCounts.push_back(v ? integer(v) : 400); }},
    {"--test-wydajnosci", Match::Prefix, Value::Optional,
     [](CommandLine& cl, const char* v) { cl.perfTestSeconds.push_back(v ? decimal(v) : 20.0f); }},
    {"--sekcje", Match::Exact, Value::None, [](CommandLine& cl, const char*) { cl.sectionTimes = true; }},
    {"--adres-ogloszen", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) { cl.announceAddress = v; }},
    {"--test-lan", Match::Prefix, Value::Required,
     [](CommandLine& cl, const char* v) {
         cl.lanTestArg = v;
         cl.testDriverGiven = true;
     }},
};

// A string shorter than the prefix compares as unequal, so no length check is needed.
bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

}  // namespace

// Keeps the order and any duplicates. "3,0,28,x" gives 2 and 27: the 0 becomes -1 and is dropped,
// and so is x, which reads as 0. An empty string gives an empty list.
std::vector<std::int32_t> parseWeaponList(const char* value) {
    std::vector<std::int32_t> list;
    const char* p = value;
    while (true) {
        // The number reading stops at the comma by itself, so the text needs no splitting.
        const std::int32_t index = zeroBased(integer(p));
        if (index >= 0 && index <= 27) list.push_back(index);
        const char* comma = std::strchr(p, ',');
        // A trailing comma ends the list, while an empty entry in the middle reads as 0 and is
        // dropped.
        if (!comma || comma[1] == '\0') break;
        p = comma + 1;
    }
    return list;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;

    // First pass: what must be known before the log opens.
    for (const std::string& a : args) {
        if (a == "--headless") cl.headless = true;
        if (a == "--raport-balansu" || a == "--lista-broni" || startsWith(a, "--sprawdz-aktualizacje") ||
            startsWith(a, "--test-online="))
            cl.attachConsoleCount += 1;
    }
    for (const std::string& a : args) {
        // "--log=" is 6 characters long, so an option without a path is skipped.
        if (startsWith(a, "--log=") && a.size() > 6) cl.logPaths.push_back(a.substr(6));
    }

    // Stand-alone modes, in their precedence.
    for (const std::string& a : args) {
        // Between these two the first one given wins.
        if (a == "--raport-balansu" || a == "--lista-broni") {
            cl.standalone = a == "--raport-balansu" ? StandaloneMode::BalanceReport : StandaloneMode::WeaponList;
            break;
        }
    }
    // Precedence goes by mode and not by position: "--test-online=x --lista-broni" still selects
    // the weapon list.
    if (cl.standalone == StandaloneMode::None) {
        for (const std::string& a : args) {
            if (startsWith(a, "--sprawdz-aktualizacje")) {
                cl.standalone = StandaloneMode::UpdateCheck;
                // 22 is the length of the option's name. The prefix has matched, so the position
                // is at most the string's end, where compare sees an empty rest and doesn't throw.
                cl.updateDownload = a.compare(22, std::string::npos, "=pobierz") == 0;
                break;
            }
        }
    }
    if (cl.standalone == StandaloneMode::None) {
        for (const std::string& a : args) {
            if (startsWith(a, "--test-online=")) {
                cl.standalone = StandaloneMode::OnlineSelfTest;
                // 14 is the length of "--test-online=".
                cl.onlineSelfTestArg = a.substr(14);
                break;
            }
        }
    }

    // Second pass: the option table.
    for (const std::string& a : args) {
        const size_t eq = a.find('=');
        // Splits at the first "=", so later ones stay part of the value. The pointer looks into
        // the argument itself, and rows that keep the text copy it into a std::string.
        const char* value = eq == std::string::npos ? nullptr : a.c_str() + eq + 1;
        for (const Row& row : kRows) {
            const bool matches = row.match == Match::Exact ? a == row.option : startsWith(a, row.option);
            if (!matches) continue;
            // A bare "--seed" finds no other row and is ignored.
            if (row.value == Value::Required && !value) continue;  // falls through to later rows
            row.apply(cl, row.value == Value::None ? nullptr : value);
            break;
        }
    }

    // With a replay to play, the headless flag alone decides whether the program quits afterwards.
    if (!cl.replayPath.empty()) cl.quitAfterReplay = cl.headless;
    // A headless run with nothing else to drive it gets an autotest of 1800 seconds. Negative
    // means not given, so "--autotest=0" keeps its 0. The death and performance tests don't set
    // testDriverGiven and get the default too.
    if (cl.headless && cl.autotestSeconds < 0.0f && cl.replayPath.empty() && !cl.replayDownloadTestGiven &&
        !cl.testDriverGiven)
        cl.autotestSeconds = 1800.0f;

    for (const std::string& a : args) {
        int w = 0, h = 0;
        // Both numbers must be read and large enough, otherwise the size found so far stays. The
        // last valid one wins.
        if (std::sscanf(a.c_str(), "--okno=%dx%d", &w, &h) == 2 && w >= 160 && h >= 120) {
            cl.windowWidth = w;
            cl.windowHeight = h;
        }
    }
    return cl;
}

}  // namespace game
