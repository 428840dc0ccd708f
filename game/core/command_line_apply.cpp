// Hands what the command line asks for to the game object.
#include "engine/text/translate.h"
#include "game/core/command_line.h"
#include "game/core/game.h"

namespace game {

void applyCommandLine(const CommandLine& cl, Game& game) {
    game.replays.replayToOpen = cl.replayPath;
    game.replays.quitAfterReplay = cl.quitAfterReplay;
    game.replayTestMode = cl.replayTestMode;
    game.replayDownloadTest = cl.replayDownloadTest;
    game.menus.graphicsLevel = cl.graphicsLevel;
    if (cl.languageGiven) game.menus.languageOverride = engine::languageFromCode(cl.languageCode.c_str());
    if (cl.customServer) {
        game.netSession.serverAddress = cl.serverAddress;
        game.netSession.customServer = true;
    }
    if (!cl.profileName.empty()) game.netSession.profileName = cl.profileName;
    game.sendTelemetry = cl.sendTelemetry;
    game.noDrawing = cl.noDrawing;
    game.netSession.fixedCommandDelay = cl.fixedCommandDelay;
    game.dummyTest = cl.dummyTest;
    game.dummyTestHeadless = cl.dummyTestHeadless;
    game.islandTest = cl.islandTest;
    game.islandTestHeadless = cl.islandTestHeadless;
    game.townTest = cl.townTest;
    if (cl.inviteTestGiven) game.inviteTestNames = cl.inviteTestCode;
    game.returnTest = cl.returnTest;
    game.sectionTimes = cl.sectionTimes;

    AutotestState& autotest = game.autotest;
    if (cl.longRunGiven) autotest.runTimeLimit = cl.longRunSeconds;
    if (cl.noAssists) autotest.noAssists = 1;
    if (cl.portalTest) autotest.portalTest = 1;
    if (cl.scenario != 0) autotest.gateTestMode = cl.scenario;
    if (cl.startStageGiven) autotest.startStage = cl.startStage;
    if (cl.startInShop) autotest.shopTest = 1;
    if (cl.forcedWeaponsGiven) autotest.startWeapons = cl.forcedWeapons;

    for (const std::int32_t count : cl.deathTestCounts) game.startDeathTest(count);
    for (const float seconds : cl.perfTestSeconds) game.startPerfTest(seconds);
}

}  // namespace game
