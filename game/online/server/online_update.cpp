// The game's link to the game-server client, once per frame: the client's own update, the solo
// flag and the player's records for the friends' lists, the online tests' turn, and the client's
// session events turned into the rooms' own actions. Invitations are left to the player: one that
// comes during a run waits in its popup until the run is over, or until it expires.
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/online/online_helpers.h"

namespace game {
namespace {

constexpr float kStatsInterval = 5.0f;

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
    if (testHooks.onlineFrame) testHooks.onlineFrame(dt);
    for (OnlineEvent event = online.popEvent(); event.kind != 0; event = online.popEvent())
        handleOnlineEvent(*this, event);
}

}  // namespace game
