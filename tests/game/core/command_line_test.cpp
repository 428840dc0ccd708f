/*
 * Feeds argument lists to parseCommandLine and compares the fields of the CommandLine it returns,
 * mostly through tables that pair arguments with expected values. Rows with several options settle
 * what happens when they meet: which one wins, which add up and which leave an earlier value
 * standing. A Game is needed only where applyCommandLine carries parsed settings into one. Other
 * checks call parseWeaponList directly or pass the parsed struct to wantsTestTools.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/command_line.h"
#include "game/core/game.h"

namespace {

using game::CommandLine;
using game::parseCommandLine;
using game::StandaloneMode;

// An autotest length below zero means that none was asked for. The comparison is strict because
// zero is a length the parser can return, as it does for "--autotest=abc".
TEST(CommandLine, NoArgumentsGiveAPlainWindowedStart) {
    const CommandLine cl = parseCommandLine({});
    EXPECT_FALSE(cl.headless);
    EXPECT_LT(cl.autotestSeconds, 0.0f);
    EXPECT_EQ(cl.windowWidth, 1280);
    EXPECT_EQ(cl.windowHeight, 720);
    EXPECT_EQ(cl.standalone, StandaloneMode::None);
    EXPECT_TRUE(cl.logPaths.empty());
}

// A headless run with nothing to drive it gets an autotest of 1800 s. A replay or one of the test
// drivers in the table takes that default away and leaves -1, while an explicit --autotest sets
// its own length: 600 without a value, 45 for "=45" and 0 for text that is no number.
TEST(CommandLine, HeadlessDefaultsToTheLongAutotestUnlessSomethingElseDrives) {
    struct Case {
        std::vector<std::string> args;
        float autotest;
        bool quitAfterReplay;
    };
    const Case cases[] = {
        {{"--headless"}, 1800.0f, false},
        {{"--headless", "--powtorka=a.qvr"}, -1.0f, true},
        {{"--powtorka=a.qvr"}, -1.0f, false},
        {{"--headless", "--test-manekina"}, -1.0f, false},
        {{"--headless", "--test-wyspy"}, -1.0f, false},
        {{"--headless", "--test-pobierz-powtorke"}, -1.0f, true},
        {{"--headless", "--test-lan=dolacz"}, -1.0f, false},
        {{"--headless", "--test-zaproszenie=ola,ela", "--profil=ala"}, -1.0f, false},
        {{"--headless", "--test-miasta"}, -1.0f, false},
        {{"--headless", "--autotest"}, 600.0f, false},
        {{"--autotest=45", "--headless"}, 45.0f, false},
        {{"--autotest=abc"}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_FLOAT_EQ(cl.autotestSeconds, c.autotest);
        EXPECT_EQ(cl.quitAfterReplay, c.quitAfterReplay);
    }
}

// Between the weapon list and the balance report the one given first wins, but coming first does
// not help the online self-test: the update check and the weapon list both beat it.
// "--lista-broni=1" selects nothing, because that option is matched without a value.
TEST(CommandLine, StandaloneModesFollowTheirPrecedence) {
    struct Case {
        std::vector<std::string> args;
        StandaloneMode mode;
        int attach;
    };
    const Case cases[] = {
        {{"--lista-broni", "--raport-balansu"}, StandaloneMode::WeaponList, 2},
        {{"--raport-balansu", "--lista-broni"}, StandaloneMode::BalanceReport, 2},
        {{"--test-online=x", "--sprawdz-aktualizacje"}, StandaloneMode::UpdateCheck, 2},
        {{"--test-online=x", "--lista-broni"}, StandaloneMode::WeaponList, 2},
        {{"--test-online=abc"}, StandaloneMode::OnlineSelfTest, 1},
        {{"--lista-broni=1"}, StandaloneMode::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.standalone, c.mode);
        EXPECT_EQ(cl.attachConsoleCount, c.attach);
    }
    EXPECT_TRUE(parseCommandLine({"--sprawdz-aktualizacje=pobierz"}).updateDownload);
    EXPECT_FALSE(parseCommandLine({"--sprawdz-aktualizacje=pobierzX"}).updateDownload);
    EXPECT_FALSE(parseCommandLine({"--sprawdz-aktualizacje"}).updateDownload);
    EXPECT_EQ(parseCommandLine({"--test-online=abc"}).onlineSelfTestArg, "abc");
}

// Each --log adds a path where many other options overwrite a field, and the empty one in the
// middle must leave no blank entry.
TEST(CommandLine, LogPathsKeepTheirOrderAndSkipEmptyValues) {
    const CommandLine cl = parseCommandLine({"--log=a.txt", "--log=", "--log=b.txt"});
    EXPECT_EQ(cl.logPaths, (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A size is taken or refused as a whole, and a refused one leaves the earlier size: 159x600 after
// 1024x768 keeps 1024x768, not a mix of the two. Widths of 100 and 159 are too small while 160x120
// passes, and a lone "800" has no height.
TEST(CommandLine, WindowSizeTakesTheLastValidOne) {
    struct Case {
        std::vector<std::string> args;
        int w, h;
    };
    const Case cases[] = {
        {{"--okno=100x700"}, 1280, 720},
        {{"--okno=800x600", "--okno=1024x768"}, 1024, 768},
        {{"--okno=1024x768", "--okno=159x600"}, 1024, 768},
        {{"--okno=160x120"}, 160, 120},
        {{"--okno=800"}, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.windowWidth, c.w);
        EXPECT_EQ(cl.windowHeight, c.h);
    }
}

TEST(CommandLine, ValuesAreReadLeniently) {
    CommandLine cl = parseCommandLine({"--test-id=7", "--seed=4294967295", "--weapon=3", "--etap", "--grafika=niska"});
    EXPECT_EQ(cl.testId, 7);
    EXPECT_EQ(cl.testSeed, 4294967295u);
    // Weapons are numbered from 1 on the command line and from 0 in the struct, so 3 is stored as
    // 2.
    EXPECT_EQ(cl.forcedWeapon, 2);
    EXPECT_FALSE(cl.startStageGiven);  // "--etap" without "=" changes nothing
    EXPECT_EQ(cl.graphicsLevel, 0);

    EXPECT_EQ(parseCommandLine({"--grafika=srednia"}).graphicsLevel, 1);
    EXPECT_EQ(parseCommandLine({"--grafika=wysoka"}).graphicsLevel, 2);
    EXPECT_EQ(parseCommandLine({"--grafika="}).graphicsLevel, 2);
    EXPECT_EQ(parseCommandLine({"--etap=x"}).startStage, 0);
    EXPECT_EQ(parseCommandLine({"--etap=4"}).startStage, 4);
    // The bare form of this option fills in a default of 1500 s, which a value such as "=30.5"
    // replaces.
    EXPECT_FLOAT_EQ(parseCommandLine({"--dluga-wyprawa"}).longRunSeconds, 1500.0f);
    EXPECT_FLOAT_EQ(parseCommandLine({"--dluga-wyprawa=30.5"}).longRunSeconds, 30.5f);
    EXPECT_EQ(parseCommandLine({"--test-smierci"}).deathTestCounts, std::vector<int>{400});
    EXPECT_EQ(parseCommandLine({"--test-smierci=90"}).deathTestCounts, std::vector<int>{90});
    EXPECT_EQ(parseCommandLine({"--test-wydajnosci"}).perfTestSeconds, std::vector<float>{20.0f});
}

// Entries count from 1 and must lie between 1 and 28. In "3,0,29,5" the 3 and 5 become 2 and 4,
// while 0 and 29 are dropped without spoiling the rest. A trailing comma adds no entry.
TEST(CommandLine, WeaponListKeepsOnlyKnownWeapons) {
    EXPECT_EQ(game::parseWeaponList("3,0,29,5"), (std::vector<int>{2, 4}));
    EXPECT_EQ(game::parseWeaponList("28"), (std::vector<int>{27}));
    EXPECT_EQ(game::parseWeaponList("1,2,"), (std::vector<int>{0, 1}));
    EXPECT_TRUE(game::parseWeaponList("").empty());
    CommandLine cl = parseCommandLine({"--bronie=1,2", "--bronie="});
    // This flag records that a list was given, which the empty vector alone could not show.
    EXPECT_TRUE(cl.forcedWeaponsGiven);
    EXPECT_TRUE(cl.forcedWeapons.empty());  // the last list replaces the earlier one
}

TEST(CommandLine, WeaponNumbersAtTheEndsOfTheIntegerRangeNameNoWeapon) {
    // The lowest integer has no number below it, and a number too large for 32 bits must not wrap
    // round into a weapon: 4294967297 is 2^32 + 1, which a wrap reads as weapon 1.
    struct Case {
        const char* value;
        // One below the given number after it is held to the 32-bit range: 4294967297 is cut to
        // 2147483647 and stored as 2147483646. The lowest integer stays as it is, because
        // subtracting 1 would overflow.
        std::int32_t forcedWeapon;
    };
    const Case cases[] = {
        {"-2147483648", INT32_MIN},     {"-2147483647", INT32_MIN},    {"2147483647", 2147483646},
        {"4294967297", 2147483646},     {"99999999999999999999", 2147483646},
        {"-99999999999999999999", INT32_MIN}, {"1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parseCommandLine({std::string("--weapon=") + c.value}).forcedWeapon, c.forcedWeapon);
        // The added ",2" checks that reading goes on after a bad entry: "4294967297,2" leaves only
        // index 1, while "1,2" gives 0 and 1.
        EXPECT_EQ(parseCommandLine({std::string("--bronie=") + c.value + ",2"}).forcedWeapons,
                  c.forcedWeapon == 0 ? (std::vector<int>{0, 1}) : (std::vector<int>{1}));
    }
}

TEST(CommandLine, TextOptionsIgnoreEmptyValuesWhereTheyShould) {
    CommandLine cl = parseCommandLine({"--serwer=", "--profil=", "--test-zaproszenie="});
    EXPECT_FALSE(cl.customServer);
    EXPECT_TRUE(cl.profileName.empty());
    // This option counts even with nothing after it, while an empty server or profile is treated
    // as not given.
    EXPECT_TRUE(cl.inviteTestGiven);
    cl = parseCommandLine({"--serwer=ws://127.0.0.1:9000/siec", "--profil=anna", "--jezyk=pl"});
    EXPECT_TRUE(cl.customServer);
    EXPECT_EQ(cl.serverAddress, "ws://127.0.0.1:9000/siec");
    EXPECT_EQ(cl.profileName, "anna");
    EXPECT_EQ(cl.languageCode, "pl");
}

TEST(CommandLine, TestDriversRememberWhetherTheRunIsHeadless) {
    // The first pass finds "--headless" anywhere, so the order on the line does not matter.
    CommandLine cl = parseCommandLine({"--test-manekina", "--headless"});
    EXPECT_TRUE(cl.dummyTest);
    EXPECT_TRUE(cl.dummyTestHeadless);
    cl = parseCommandLine({"--test-wyspy"});
    EXPECT_TRUE(cl.islandTest);
    EXPECT_FALSE(cl.islandTestHeadless);
    cl = parseCommandLine({"--test-zapisu", "--test-fontanny", "--sklep", "--bez-ulatwien", "--test-portalu"});
    EXPECT_EQ(cl.scenario, 3);
    EXPECT_TRUE(cl.startInShop && cl.noAssists && cl.portalTest);
}

TEST(CommandLine, TheAnnounceAddressReachesTheGameAndAHeadlessRunCountsRealTime) {
    game::Game g;
    game::applyCommandLine(parseCommandLine({"--headless", "--adres-ogloszen=127.255.255.255:47931"}), g);
    EXPECT_EQ(g.netSession.lan.announceAddress.ip, 0x7FFFFFFFu);
    EXPECT_EQ(g.netSession.lan.announceAddress.port, 47931);
    EXPECT_TRUE(g.netSession.realTimeClock);

    struct Case {
        const char* arg;
        std::uint32_t ip;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"--adres-ogloszen=127.0.0.1", 0x7F000001u, 47821},        // the discovery port unless one is named
        {"--adres-ogloszen=255.255.255.300", 0xFFFFFFFFu, 47821},  // a wrong address keeps the default
        {"--adres-ogloszen=", 0xFFFFFFFFu, 47821},
    };
    for (const Case& c : cases) {
        // A new Game for each row, so a refused address is compared with the default and not with
        // the previous row's address.
        game::Game other;
        game::applyCommandLine(parseCommandLine({c.arg}), other);
        EXPECT_EQ(other.netSession.lan.announceAddress.ip, c.ip) << c.arg;
        EXPECT_EQ(other.netSession.lan.announceAddress.port, c.port) << c.arg;
        EXPECT_FALSE(other.netSession.realTimeClock) << c.arg;
    }
    const CommandLine lan = parseCommandLine({"--test-lan=zaloz:3"});
    EXPECT_EQ(lan.lanTestArg, "zaloz:3");
}

// Every scripted test lives in the test tools: a mode that main would start without them would
// never run its script.
TEST(CommandLine, EveryModeWithAScriptAsksForTheTestTools) {
    for (const char* arg : {"--autotest=30", "--test-smierci", "--test-wydajnosci", "--test-lan=zaloz:3",
                            "--test-manekina", "--test-wyspy", "--test-miasta", "--test-zaproszenie=ela",
                            "--test-powrotu", "--test-pobierz-powtorke"})
        EXPECT_TRUE(game::wantsTestTools(parseCommandLine({"--headless", arg}))) << arg;
    // These are parsed without "--headless", which by itself sets the 1800 s autotest and would
    // bring a script into the run.
    for (const char* arg : {"--powtorka=zapis.qvr", "--test-powtorki", "--bez-rysowania"})
        EXPECT_FALSE(game::wantsTestTools(parseCommandLine({arg}))) << arg;
}

}  // namespace
