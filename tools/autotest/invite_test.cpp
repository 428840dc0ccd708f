// The invitation test ("--test-zaproszenie"): one game per player, each with its own profile,
// finds the others by nick and befriends them; the smallest name opens a server and invites the
// next, the rest join from the server list; the shared run then checks that no peer's simulation
// drifted apart. With "--test-powrotu" the party falls at step 1800 of the room's first run and the
// test waits for it to come back to the town in the room's next run. A profile that cannot be made
// (a nick already taken) ends the test with its notice. Progress goes to the log.
#include <algorithm>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/core/game.h"
#include "game/online/online_helpers.h"
#include "tools/autotest/invite_test.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

constexpr float kStepWait = 0.5f;
constexpr float kRunLineWait = 5.0f;
constexpr float kInviteRepeat = 10.0f;
constexpr float kServerListAge = 2.0f;  // the list is asked for again once it is this old
constexpr double kRunEnd = 45.0;
constexpr double kHostRunEnd = 56.0;             // the host stays a little longer, until the others are done
constexpr float kReturnGiveUp = 240.0f;          // render-clock seconds the return test waits for the return
constexpr std::uint32_t kReturnTestStep = 1800;  // the lockstep step of the first run where the party falls
// Without a window frames follow each other at once. The host tells the server on every frame
// whether its room is in a run, and the server reads no faster than its rate allows: the test's
// frames are paced to twice a drawn game's rate, so that the run plays at twice real time and the
// messages stay well within that rate.
constexpr std::uint64_t kHeadlessFrameNs = 1'000'000'000 / 120;

void onlineTestScreenshot(Game& game, const std::string& label) {
    game.screenshotRequest = "online_" + game.netSession.profileName + "_" + label + ".png";
    SDL_Log("Test online: zrzut %s", game.screenshotRequest.c_str());
}

std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) names.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

struct Participants {
    std::string own;
    std::vector<std::string> listed;
    std::string leader;
    std::string second;
    int expected = 1;
};

// The leader is the smallest of all names, the second the smallest of the others (byte order).
Participants participants(const Game& game, const InviteTestState& t) {
    Participants p;
    p.own = game.netSession.profileName;
    p.listed = splitNames(t.names);
    p.expected = static_cast<int>(p.listed.size()) + 1;
    std::vector<std::string> all = p.listed;
    all.push_back(p.own);
    std::sort(all.begin(), all.end());
    p.leader = all[0];
    if (all.size() > 1) p.second = all[1];
    return p;
}

void logRunLines(Game& game, InviteTestState& t) {
    const NetSession& s = game.netSession;
    SDL_Log("Test online: krok %u, czas gry %.0f s, wrogow %d, graczy %d, rozjazd %d, opoznienie %u, zaciec %u",
            s.lockstepStep, static_cast<double>(game.sim.runTime), static_cast<int>(game.sim.enemies.size()),
            game.joinedHeroCount(), s.desyncDetected ? 1 : 0, s.commandDelay, s.stallCount);
    const std::uint32_t hostMargin = s.netMode == NetMode::Host ? s.peerMargin[1] : s.peerMargin[0];
    SDL_Log("Test online: klatek %d, czekanie na komendy %.2f s, zapas %u (inni %u), wyrownania %u", t.frames,
            static_cast<double>(t.waiting), s.recentMinMargin, hostMargin, static_cast<unsigned>(s.catchUpSteps));
    t.frames = 0;
    t.waiting = 0.0f;
}

void runFrame(Game& game, InviteTestState& t) {
    NetSession& s = game.netSession;
    t.timer = kRunLineWait;
    logRunLines(game, t);
    const double seconds = static_cast<double>(s.lockstepStep) / 60.0;
    const bool inTown = game.sim.world.inTown;
    bool& returned = t.returnSeen;
    if (t.returnTest) {
        // The first run's id is kept by returnTestStep, at the step where the party falls in it.
        if (!returned && t.returnRunId != 0 && s.netRunId != t.returnRunId && inTown && game.sim.world.stage == 0 &&
            game.sim.simMode == SimMode::Running) {
            returned = true;
            SDL_Log("Test online: OK druzyna wrocila do miasta (nowa wyprawa %u, graczy %d)", s.netRunId,
                    game.joinedHeroCount());
            onlineTestScreenshot(game, "powrot_do_miasta");
        }
    }
    if (seconds > 20.0 && seconds < 26.0) onlineTestScreenshot(game, inTown ? "miasto" : "gra");

    if (seconds <= kRunEnd || t.runPlayedByLanTest) return;
    const bool hostWaits = s.netMode == NetMode::Host && game.netPlayerCount() > 1 && seconds < kHostRunEnd &&
                           game.sim.simMode != SimMode::RunOver;
    const bool returnPending = t.returnTest && !returned && game.frameState.renderTime < kReturnGiveUp;
    if (hostWaits || returnPending) return;
    SDL_Log("Test online: %s", s.desyncDetected ? "BLAD rozjazd symulacji" : "OK wspolna wyprawa bez rozjazdu");
    game.quitRequest = true;
}

const FriendEntry* friendNamed(const OnlineClient& online, const std::string& nick) {
    for (const FriendEntry& f : online.friends)
        if (f.nick == nick) return &f;
    return nullptr;
}

bool outgoingTo(const OnlineClient& online, const std::string& nick) {
    return std::any_of(online.outgoingRequests.begin(), online.outgoingRequests.end(),
                       [&](const FriendRequest& r) { return r.nick == nick; });
}

void menuFrame(Game& game, InviteTestState& t, const Participants& who) {
    OnlineClient& online = game.online;
    NetSession& s = game.netSession;
    const bool leader = who.own == who.leader;
    const bool second = !leader && who.own == who.second;
    const bool inSession = s.netMode != NetMode::None;

    // 1. The connection and the profile. The server refuses a nick with an error notice; asking
    // again would only be refused again, so the test says why and ends.
    online.requestReconnect();
    if (online.state == online_state::NoProfile) {
        if (online.noticeIsError && online.noticeTimer > 0.0f) {
            SDL_Log("Test online: %s", online.notice.c_str());
            SDL_Log("Test online: BLAD nie mozna zalozyc profilu %s", who.own.c_str());
            game.quitRequest = true;
            return;
        }
        if (online.profile.id.empty() || online.profile.token.empty()) online.setNick(who.own);
        return;
    }
    if (online.state != online_state::LoggedIn) return;

    // 2. A friend request is accepted at once.
    if (!online.incomingRequests.empty()) {
        const FriendRequest request = online.incomingRequests.front();
        SDL_Log("Test online: przyjmuje znajomego %s", request.nick.c_str());
        online.answerFriendRequest(request.id, true);
        return;
    }

    // 3. The leader befriends everyone, the others the leader; the earlier name asks.
    const std::vector<std::string> targets = leader ? who.listed : std::vector<std::string>{who.leader};
    int found = 0;
    const FriendEntry* secondFriend = nullptr;
    for (const std::string& target : targets) {
        if (const FriendEntry* f = friendNamed(online, target)) {
            found += 1;
            if (target == who.second) secondFriend = f;
        } else if (!outgoingTo(online, target) && who.own < target) {
            SDL_Log("Test online: dodaje znajomego %s", target.c_str());
            online.sendFriendRequest(target);
        }
    }
    // 4. Everyone must be a friend before anything else.
    if (found < static_cast<int>(targets.size())) {
        t.timer = 2.0f;
        return;
    }

    // 5. The screenshot tour through the friends screen.
    if (t.phase == 0 && !inSession) {
        game.screen = Screen::Friends;
        game.menus.menuIndex = 2;
        t.phase = 1;
        t.timer = 1.0f;
        return;
    }
    if (t.phase == 1 && game.screen == Screen::Friends) {
        onlineTestScreenshot(game, "znajomi");
        t.phase = 2;
        t.timer = 1.0f;
        return;
    }
    if (t.phase == 2 && game.screen == Screen::Friends) {
        game.screen = Screen::Title;
        game.menus.menuIndex = 1;
        t.phase = 3;
        return;
    }

    // 6. The leader opens a public server.
    if (leader && !inSession && !t.started) {
        SDL_Log("Test online: zakladam serwer");
        online.createServer("Test " + who.own, false);
        t.timer = 3.0f;
        return;
    }
    // 7. The leader invites the second into the room and starts once everyone is there.
    if (leader && s.netMode == NetMode::Host && s.relayMode && game.screen == Screen::Lobby && !t.started) {
        if (game.netPlayerCount() < 2 && secondFriend != nullptr && secondFriend->status == 1 &&
            t.inviteTimer <= 0.0f) {
            SDL_Log("Test online: zapraszam %s", secondFriend->nick.c_str());
            online.inviteFriend(secondFriend->id);
            t.inviteTimer = kInviteRepeat;
        }
        t.inviteTimer -= kStepWait;
        if (game.netPlayerCount() == who.expected) {
            if (t.phase == 4) {
                SDL_Log("Test online: start wyprawy (%d graczy)", game.netPlayerCount());
                t.started = true;
                game.startNetRun();
            } else {
                onlineTestScreenshot(game, "pokoj");
                t.phase = 4;
                t.timer = 2.0f;
            }
        }
        return;
    }
    // 8. The second takes the invitation.
    if (second && !inSession) {
        if (online.invitations.empty()) return;
        if (t.phase == 4) {
            const GameInvitation invitation = online.invitations.front();
            SDL_Log("Test online: przyjmuje zaproszenie od %s", invitation.inviterNick.c_str());
            online.answerInvitation(invitation.inviterId, true);
        } else {
            onlineTestScreenshot(game, "zaproszenie");
            t.phase = 4;
            t.timer = 1.5f;
        }
        return;
    }
    // 9. The others join the leader's server from the list once the second is in it.
    if (!leader && !second && !inSession) {
        if (game.screen != Screen::ServerList) {
            game.setScreen(Screen::ServerList);
            t.timer = 2.0f;
            return;
        }
        // The screen asks for the list while it is drawn; without a window the test asks.
        if (online.serverListAge > kServerListAge) online.requestServerList();
        for (const OnlineServerEntry& server : online.servers) {
            if (server.hostNick != who.leader || server.players < 2) continue;
            if (t.phase == 4) {
                SDL_Log("Test online: dolaczam do serwera %s z listy", server.name.c_str());
                online.joinServer(server.id);
                t.timer = 3.0f;
            } else {
                onlineTestScreenshot(game, "lista_serwerow");
                t.phase = 4;
                t.timer = 1.0f;
            }
            break;
        }
    }
}

}  // namespace

void inviteTestFrame(Game& game, InviteTestState& t, float dt) {
    const bool networkedRun = game.screen == Screen::InRun && game.netSession.netMode != NetMode::None;
    if (game.netSession.realTimeClock) paceHeadlessFrame(t.frameNs, kHeadlessFrameNs);
    t.frames += 1;
    if (game.netSession.stopStepping) t.waiting += dt;
    t.timer -= dt;
    if (t.timer > 0.0f) return;
    t.timer = kStepWait;
    if (networkedRun)
        runFrame(game, t);
    else
        menuFrame(game, t, participants(game, t));
}

// What decides the fall is what every peer shares, the step and the run id, never whether this
// peer's test has already seen the return: the runs after the fall go on.
void returnTestStep(Game& game, InviteTestState& t) {
    NetSession& session = game.netSession;
    if (!t.returnTest) return;
    if (t.returnRunId == 0) t.returnRunId = session.netRunId;
    if (session.netRunId != t.returnRunId) return;
    if (game.sim.simMode == SimMode::RunOver || session.lockstepStep != kReturnTestStep) return;
    SDL_Log("Test online: cala druzyna pada (krok %u)", session.lockstepStep);
    for (HeroState& hero : game.sim.heroes) {
        if (!hero.joined) continue;
        hero.hp = 0.0f;
        hero.down = true;
        hero.lives = 0;
    }
    game.checkAllHeroesDown();
}

}  // namespace game
