// The game's link to the game-server client, once per frame: the client's own update, the solo
// flag and the player's records for the friends' lists, the online test drivers, and the client's
// session events turned into the rooms' own actions. Invitations are left to the player: one that
// comes during a run waits in its popup until the run is over, or until it expires.
#include <cmath>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr float kStatsInterval = 5.0f;
constexpr float kTownTestLineInterval = 2.0f;
constexpr float kTownTestChatAt = 8.0f;
constexpr float kTownTestShotAt = 15.0f;
constexpr float kTownTestEnd = 20.0f;
// Without a window frames follow each other at once; a test that waits for the server waits
// this long per frame instead of spinning a core.
constexpr std::uint64_t kHeadlessIdleNs = 1'000'000;

bool playingRun(const Game& game) { return game.screen == Screen::InRun; }

// The frame's time for the client: a headless run's frames carry the step's time, not the time
// that passed, so its timers (retries, pings, silence) follow the real clock instead.
float onlineFrameSeconds(Game& game, float frameDt) {
    return game.netSession.realTimeClock ? realSecondsSince(game.onlineUpdate.lastClockNs) : frameDt;
}

void reportRecords(Game& game, float dt) {
    OnlineUpdateState& state = game.onlineUpdate;
    state.statsTimer -= dt;
    if (state.statsTimer > 0.0f || playingRun(game)) return;
    state.statsTimer = kStatsInterval;
    const Progress& p = game.progress;
    game.online.sendProfileStats(p.runs, p.bestTime, p.bestStage, p.bestKills, game.menus.menuHeroClass[0]);
}

// True when the clock passed a multiple of the interval between before and after.
bool crossedMultiple(float before, float after, float interval) {
    return std::floor(after / interval) > std::floor(before / interval);
}

void townTestFrame(Game& game, float dt) {
    OnlineUpdateState& state = game.onlineUpdate;
    OnlineClient& online = game.online;
    if (game.netSession.realTimeClock && online.state != online_state::LoggedIn) SDL_DelayNS(kHeadlessIdleNs);
    if (state.townTestClock == 0.0f && online.state == online_state::Idle) online.requestReconnect();
    if (state.townTestClock == 0.0f && online.state == online_state::NoProfile) {
        online.setNick(game.netSession.profileName.empty() ? "TestMiasta" : game.netSession.profileName);
        state.townTestClock = 0.001f;
    }
    if (online.state != online_state::LoggedIn) return;
    if (!playingRun(game)) {
        game.startTownRun();
        SDL_Log("Test miasta: wchodze do miasta jako %s", online.profile.nick.c_str());
    }
    const float before = state.townTestClock;
    state.townTestClock += dt;
    if (crossedMultiple(before, state.townTestClock, kTownTestLineInterval)) {
        SDL_Log("Test miasta: w miescie %d, od serwera %d, widoczni:%s", game.isPlayingInTown() ? 1 : 0,
                static_cast<int>(online.townPlayers.size()), game.townPlayerNames().c_str());
    }
    // Each player says one line in the town and logs the lines of the others that reach it.
    if (before < kTownTestChatAt && state.townTestClock >= kTownTestChatAt) {
        SDL_Log("Test miasta: pisze na czacie");
        game.sendChatMessage("Czesc z miasta od " + online.profile.nick);
    }
    const std::vector<ChatLine>& lines = game.netSession.chat.lines;
    for (std::size_t& k = state.townTestChatLogged; k < lines.size(); ++k)
        if (lines[k].kind == kChatTownLine || lines[k].kind == kChatTeamLine)
            SDL_Log("Test miasta: czat od %s: %s", lines[k].name.c_str(), lines[k].text.c_str());
    if (before < kTownTestShotAt && state.townTestClock >= kTownTestShotAt)
        game.screenshotRequest = "miasto_" + online.profile.nick + ".png";
    if (state.townTestClock > kTownTestEnd) game.quitRequest = true;
}

void handleOnlineEvent(Game& game, const OnlineEvent& event) {
    NetSession& session = game.netSession;
    switch (event.kind) {
        case online_event::HostingSession:
            if (!playingRun(game)) {
                hostOnlineRoom(game);
            } else {
                // The room cannot be opened now: the session is left at once, so that the server
                // does not keep it open for a host that never answers.
                game.online.leaveSession();
            }
            break;
        case online_event::JoinedSession:
            if (playingRun(game) && session.netMode == NetMode::None) game.endRun();
            joinOnlineRoom(game, static_cast<int>(event.value));
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
            break;
        case online_event::SessionEnded: {
            if (session.netMode == NetMode::None || !session.relayMode) break;
            if (playingRun(game)) game.endRun();
            const bool host = session.netMode == NetMode::Host;
            // The session is gone on the server: leaving the room sends nothing through it.
            game.leaveRoom(host ? engine::tr("Utracono połączenie z serwerem gry") : engine::tr("Host zamknął pokój"));
            session.relayMode = false;
            game.setScreen(Screen::Title);
            break;
        }
        case online_event::PlayerLeft:
            if (session.netMode == NetMode::Host && session.relayMode && event.value >= 1 && event.value <= 3)
                removeNetPlayer(game, static_cast<int>(event.value), "Gracz %s opuścił pokój");
            break;
        default: break;
    }
}

}  // namespace

void Game::updateOnline(float frameDt) {
    if (!online.enabled) return;
    const float dt = onlineFrameSeconds(*this, frameDt);
    online.tick(dt);
    online.setPlayingSolo(playingRun(*this) && netSession.netMode == NetMode::None ? 1 : 0);
    reportRecords(*this, dt);
    if (!inviteTestNames.empty()) onlineTestFrame(*this, dt);
    if (testSwitches.replayDownloadTest && !replays.replayPlayer.playing) runReplayDownloadTest();
    if (testSwitches.townTest) townTestFrame(*this, dt);
    for (OnlineEvent event = online.popEvent(); event.kind != 0; event = online.popEvent())
        handleOnlineEvent(*this, event);
}

}  // namespace game
