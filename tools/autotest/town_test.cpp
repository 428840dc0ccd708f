// The town test: log in with the test's profile, enter the shared town, report who is seen there
// every two seconds, say one line in the chat and log the others' lines, take a screenshot and end
// the program after 20 s.
#include "tools/autotest/town_test.h"

#include <cmath>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/core/game.h"

namespace game {
namespace {

constexpr float kLineInterval = 2.0f;
constexpr float kChatAt = 8.0f;
constexpr float kShotAt = 15.0f;
constexpr float kEnd = 20.0f;
// Without a window frames follow each other at once; a test that waits for the server waits
// this long per frame instead of spinning a core.
constexpr std::uint64_t kHeadlessIdleNs = 1'000'000;

// True when the clock passed a multiple of the interval between before and after.
bool crossedMultiple(float before, float after, float interval) {
    return std::floor(after / interval) > std::floor(before / interval);
}

}  // namespace

void townTestFrame(Game& game, TownTestState& state, float dt) {
    OnlineClient& online = game.online;
    if (game.netSession.realTimeClock && online.state != online_state::LoggedIn) SDL_DelayNS(kHeadlessIdleNs);
    if (state.clock == 0.0f && online.state == online_state::Idle) online.requestReconnect();
    if (state.clock == 0.0f && online.state == online_state::NoProfile) {
        online.setNick(game.netSession.profileName.empty() ? "TestMiasta" : game.netSession.profileName);
        state.clock = 0.001f;
    }
    if (online.state != online_state::LoggedIn) return;
    if (game.screen != Screen::InRun) {
        game.startTownRun();
        SDL_Log("Test miasta: wchodze do miasta jako %s", online.profile.nick.c_str());
    }
    const float before = state.clock;
    state.clock += dt;
    if (crossedMultiple(before, state.clock, kLineInterval)) {
        SDL_Log("Test miasta: w miescie %d, od serwera %d, widoczni:%s", game.isPlayingInTown() ? 1 : 0,
                static_cast<int>(online.townPlayers.size()), game.townPlayerNames().c_str());
    }
    // Each player says one line in the town and logs the lines of the others that reach it.
    if (before < kChatAt && state.clock >= kChatAt) {
        SDL_Log("Test miasta: pisze na czacie");
        game.sendChatMessage("Czesc z miasta od " + online.profile.nick);
    }
    const std::vector<ChatLine>& lines = game.netSession.chat.lines;
    for (std::size_t& k = state.chatLogged; k < lines.size(); ++k)
        if (lines[k].kind == kChatTownLine || lines[k].kind == kChatTeamLine)
            SDL_Log("Test miasta: czat od %s: %s", lines[k].name.c_str(), lines[k].text.c_str());
    if (before < kShotAt && state.clock >= kShotAt) game.screenshotRequest = "miasto_" + online.profile.nick + ".png";
    if (state.clock > kEnd) game.quitRequest = true;
}

}  // namespace game
