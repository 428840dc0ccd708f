// The game server lists uploaded replays from their run headers with a reader of its own (the
// server does not link the game). A replay file as the game writes it must read there with the
// fields the game put in, and the server's hero class names must be the game's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/core/hero_state.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_files.h"
#include "server/files/run_header.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayReadByServer, TheServerReadsTheHeaderOfAReplayFileTheGameWrote) {
    testsupport::TempPreferenceFolder pref;
    auto game = std::make_unique<game::Game>();

    game::RunSetup setup;
    setup.version = game::gameVersion();
    setup.networkGame = 1;
    setup.seed = 99;
    setup.playerMask = 0b0111;
    setup.localPlayer = 2;
    setup.heroClasses[0] = 3;
    setup.heroClasses[1] = 0;
    setup.heroClasses[2] = 1;
    setup.startTime = 1'767'225'600;
    setup.nick = "Zażółć";
    setup.replayId = "0123abcd0123abcd";
    setup.result = "zwyciestwo";
    setup.steps = 54000;
    setup.stage = 7;
    setup.kills = 4321;
    setup.runTime = 900.75f;
    // Dogs with names of different lengths shift every field after them.
    setup.dogs[0].hasDog = 1;
    setup.dogs[0].name = "Burek";
    setup.dogs[2].hasDog = 1;
    setup.dogs[2].name = "Azor z Podgórza";
    game::saveReplayFile(*game, setup, {'T', 'D', 0, 'E'}, false);

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(game::replayFolderPath()))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

    server::RunHeaderSummary header;
    ASSERT_TRUE(server::readRunHeaderSummary(bytes.data(), bytes.size(), header));
    EXPECT_EQ(header.version, setup.version);
    EXPECT_EQ(header.playerMask, setup.playerMask);
    EXPECT_EQ(header.localPlayer, 2);
    EXPECT_EQ(header.heroClasses[2], 1);
    EXPECT_EQ(header.startTime, setup.startTime);
    EXPECT_EQ(header.nick, setup.nick);
    EXPECT_EQ(header.replayId, setup.replayId);
    EXPECT_EQ(header.result, setup.result);
    EXPECT_EQ(header.steps, setup.steps);
    EXPECT_EQ(header.stage, setup.stage);
    EXPECT_EQ(header.kills, setup.kills);
    EXPECT_EQ(header.runTime, setup.runTime);
}

TEST(ReplayReadByServer, HeroClassNamesAreTheGamesOwn) {
    for (std::uint8_t heroClass = 0; heroClass < game::kHeroClassCount; ++heroClass)
        EXPECT_STREQ(server::heroClassName(heroClass), game::heroClassInfo(heroClass).name);
    EXPECT_STREQ(server::heroClassName(game::kHeroClassCount), "");
}

}  // namespace
