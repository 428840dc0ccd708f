// Hands what the command line asks for to the game object.
#include <SDL3/SDL_log.h>

#include "engine/net/address.h"
#include "engine/text/translate.h"
#include "game/core/command_line.h"
#include "game/core/game.h"

namespace game {

// Some fields are copied as they are, defaults included, and replace what the game object held.
// Those behind a condition keep the game's own value when the option wasn't given.
void applyCommandLine(const CommandLine& cl, Game& game) {
    game.replays.replayToOpen = cl.replayPath;
    game.replays.quitAfterReplay = cl.quitAfterReplay;
    game.menus.graphicsLevel = cl.graphicsLevel;
    if (cl.languageGiven) game.menus.languageOverride = engine::languageFromCode(cl.languageCode.c_str());
    if (cl.customServer) {
        game.netSession.serverAddress = cl.serverAddress;
        game.netSession.customServer = true;
    }
    if (!cl.profileName.empty()) {
        // The name becomes part of the profile file's name: it must not lead out of the folder.
        if (isSafeProfileName(cl.profileName))
            game.netSession.profileName = cl.profileName;
        else
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Profil: odrzucona nazwa %s", cl.profileName.c_str());
    }
    game.telemetry.send = cl.sendTelemetry;
    game.noDrawing = cl.noDrawing;
    game.netSession.fixedCommandDelay = cl.fixedCommandDelay;
    game.netSession.realTimeClock = cl.headless;
    // The address is parsed only when one was given. A bad one is logged and the start goes on.
    if (!cl.announceAddress.empty() &&
        !engine::net::parseAddress(cl.announceAddress.c_str(), kDiscoveryPort, game.netSession.lan.announceAddress))
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Siec: zly adres ogloszen \"%s\"", cl.announceAddress.c_str());

    TestSwitches& t = game.testSwitches;
    t.replayTestMode = cl.replayTestMode;
    t.dummyTest = cl.dummyTest;
    t.islandTest = cl.islandTest;
    // These two only switch something on: without the option, a value already in the switches
    // stays, unlike the three copied above.
    if (cl.noAssists) t.noAssists = true;
    if (cl.scenario != 0) t.scenario = cl.scenario;
}

// Expects a record finished by parseCommandLine: a plain headless run counts because its
// autotestSeconds was raised from -1 to 1800 there. The lists count by having an entry, whatever
// its number.
bool wantsTestTools(const CommandLine& cl) {
    return cl.autotestSeconds >= 0.0f || !cl.deathTestCounts.empty() || !cl.perfTestSeconds.empty() ||
           !cl.lanTestArg.empty() || cl.dummyTest || cl.islandTest || cl.townTest || cl.inviteTestGiven ||
           cl.returnTest || cl.replayDownloadTest;
}

}  // namespace game
