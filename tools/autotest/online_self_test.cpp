// The online self-test: real clients of the game against a running game server, step by step,
// each step waiting (a bounded number of rounds) for what the server must have answered.
#include "tools/autotest/online_self_test.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include <SDL3/SDL_timer.h>

#include "game/online/server/online_client.h"
#include "game/records/user_file.h"

namespace game {
namespace {

// These rounds are shared by the whole script up to step 12, not given to each step: at 5 ms or
// more a round, 2400 of them last at least 12 seconds.
constexpr int kMainRounds = 2400;
// Used twice in secondLogin, once for the login and once for the mutual sighting, so each wait
// gets its own 600 rounds, at least 3 seconds.
constexpr int kLoginRounds = 600;
// Must match the delay in tickRound, or the clients' timers run at another pace than the rounds.
constexpr float kRoundSeconds = 0.005f;
constexpr const char* kVersion = "test";
constexpr const char* kChatText = "Cześć z miasta";

const std::vector<std::uint8_t> kLookA{1, 2, 3};
const std::vector<std::uint8_t> kLookB{9, 8, 7, 6, 5};
const std::vector<std::uint8_t> kLookC{4, 4};

// Callers append file names directly, so the temporary folder is joined with an empty name to end
// in a separator. If that folder can't be found either, the result is empty and the profile files
// land in the working directory.
std::string profileFolder() {
    std::string folder = userFolder();
    if (!folder.empty()) return folder;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::string() : (temp / "").string();
}

void removeFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void startClient(OnlineClient& client, const std::string& address, const std::string& profileFile) {
    client.configure(address, profileFile, kVersion);
    client.setEnabled(true);
    client.autoReconnect = true;
    if (client.state == online_state::RetryWait) client.retryTimer = 0.0f;
}

// The wait comes once a round, however many clients are ticked. A client left out of the list gets
// no tick in that round.
void tickRound(std::initializer_list<OnlineClient*> clients) {
    SDL_DelayNS(5'000'000);
    for (OnlineClient* client : clients) client->tick(kRoundSeconds);
}

void announceA(OnlineClient& a) { a.sendTownPosition(true, 1, kLookA.data(), kLookA.size(), 1.0f, 2.0f, 0.0f, 0); }
void announceB(OnlineClient& b) {
    b.sendTownPosition(true, 2, kLookB.data(), kLookB.size(), -3.5f, 4.25f, 1.0f, 1);
}

// The pointer leads into the client's own list, so use it before the next tick. Null means that
// nobody of that name is listed yet, which callers treat as a reason to wait.
const OnlineTownPlayer* townPlayerNamed(const OnlineClient& client, const std::string& name) {
    for (const OnlineTownPlayer& player : client.townPlayers)
        if (player.name == name) return &player;
    return nullptr;
}

bool showsError(const OnlineClient& client) { return client.noticeIsError && client.noticeTimer > 0.0f; }

// Holds both clients and the script's position. An empty error means that the script may go on;
// the first text put there ends the main loop, and step keeps its value for the final report.
struct SelfTest {
    OnlineClient a;
    OnlineClient b;
    int step = 0;
    std::string error;

    // One step's check; a step not yet satisfied waits for the next round.
    void check() {
        // At most one case runs per round. A request goes out in the same case that advances step,
        // so it is sent once, and the following case waits for its effect.
        switch (step) {
            case 0:
                if (a.state != online_state::LoggedIn || b.state != online_state::LoggedIn) return;
                std::printf("Profile: %s (%s), %s (%s)\n", a.profile.nick.c_str(), a.profile.code.c_str(),
                            b.profile.nick.c_str(), b.profile.code.c_str());
                a.sendFriendRequest(b.profile.code);
                step = 1;
                return;
            case 1:
                if (b.incomingRequests.empty()) return;
                b.answerFriendRequest(b.incomingRequests.front().id, true);
                step = 2;
                return;
            case 2:
                // B's friendship alone isn't enough: A's entry for B must also have a non-zero
                // status before the invitation goes out.
                if (a.friends.empty() || b.friends.empty() || a.friends.front().status == 0) return;
                a.inviteFriend(a.friends.front().id);
                step = 3;
                return;
            case 3:
                if (b.invitations.empty()) return;
                b.answerInvitation(b.invitations.front().inviterId, true);
                step = 4;
                return;
            case 4: {
                if (a.relaySession == 0 || b.relaySession == 0) return;
                // Reached only once both sides have a relay session. Each round takes one event
                // from B's queue, and an event of another kind is dropped.
                if (b.popEvent().kind != online_event::JoinedSession) return;
                const std::uint8_t packet[3] = {7, 8, 9};
                a.sendRelay(255, packet, 3);
                step = 5;
                return;
            }
            case 5: {
                std::vector<std::uint8_t> bytes;
                int from = -1;
                if (!b.popRelay(bytes, from)) return;
                // The size is tested first, so the indexing never goes past a short packet. A sent
                // this, so the sender must be 0; the answer goes back to that number, and A in
                // turn expects it from 1.
                if (bytes.size() != 3 || bytes[0] != 7 || bytes[2] != 9 || from != 0) {
                    error = "zly pakiet";
                    return;
                }
                const std::uint8_t answer[2] = {1, 2};
                b.sendRelay(0, answer, 2);
                step = 6;
                return;
            }
            case 6: {
                std::vector<std::uint8_t> bytes;
                int from = -1;
                if (!a.popRelay(bytes, from)) return;
                if (bytes.size() != 2 || from != 1) {
                    error = "zly pakiet zwrotny";
                    return;
                }
                b.leaveSession();
                step = 7;
                return;
            }
            case 7:
                // The queue is emptied even after the match. Value 1 is the number under which B's
                // packet arrived in the step before.
                for (OnlineEvent event = a.popEvent(); event.kind != 0; event = a.popEvent())
                    if (event.kind == online_event::PlayerLeft && event.value == 1) step = 8;
                return;
            case 8: {
                // Positions are sent again in every round of this step and the next, unlike the
                // one-time requests.
                announceA(a);
                announceB(b);
                const OnlineTownPlayer* seen = townPlayerNamed(a, b.profile.nick);
                if (seen == nullptr) return;
                // A listed but wrong entry fails at once instead of waiting. Coordinates may
                // differ by 0.02 from what announceB sent: x = -3.49 is off by 0.01 and passes, x
                // = -3.45 is off by 0.05 and fails.
                if (seen->hero != 2 || seen->look != kLookB || std::fabs(seen->x + 3.5f) > 0.02f ||
                    std::fabs(seen->y - 4.25f) > 0.02f) {
                    error = "zly gracz w miescie";
                    return;
                }
                a.sendChat(kChatText);
                step = 9;
                return;
            }
            case 9: {
                announceA(a);
                announceB(b);
                ChatQueueEntry line;
                // Looked at before B's queue in each round, so an echo to the sender fails the
                // test even when B's copy has arrived too.
                if (a.popChat(line)) {
                    error = "nadawca dostal wlasna wiadomosc";
                    return;
                }
                if (!b.popChat(line)) return;
                if (line.name != a.profile.nick || line.text != kChatText || line.team) {
                    error = "zla wiadomosc czatu";
                    return;
                }
                step = 10;
                return;
            }
            case 10:
                // A refused request leaves step alone and is tried again next round.
                if (b.requestTranslation(42, kChatText, "en")) step = 11;
                return;
            case 11: {
                TranslationResult result;
                if (!b.popTranslation(result)) return;
                // Only the request number decides here. A result with ok false still passes and is
                // merely printed as unavailable, so the test doesn't depend on a working
                // translator.
                if (result.requestId != 42) {
                    error = "zla odpowiedz tlumacza";
                    return;
                }
                std::printf("Tlumaczenie: %s [%s] %s\n", result.ok ? "ok" : "niedostepne",
                            result.sourceLanguage.c_str(), result.text.c_str());
                step = 12;
                return;
            }
            default: return;
        }
    }

    void takeNotices() {
        // The first error stays: a failure found by check in this round wins over a notice, and
        // A's notice wins over B's.
        if (!error.empty()) return;
        if (showsError(a))
            error = a.notice;
        else if (showsError(b))
            error = b.notice;
    }

    // A second window of A's profile logs in beside the first, and the two see each other in town.
    void secondLogin(const std::string& address, const std::string& profileA) {
        OnlineClient c;
        c.configure(address, profileA, kVersion);
        c.setEnabled(true);
        // Only C is ticked while it logs in; A resumes in the loop below. C is given no nick, so
        // the comparison after this shows that it got A's through the shared profile file.
        for (int i = 0; i < kLoginRounds && c.state != online_state::LoggedIn; ++i) tickRound({&c});
        if (c.state != online_state::LoggedIn || c.profile.nick != a.profile.nick) {
            error = "ponowne logowanie";
            return;
        }
        bool aSeesC = false, cSeesA = false;
        for (int i = 0; i < kLoginRounds && !(aSeesC && cSeesA); ++i) {
            tickRound({&a, &c});
            announceA(a);
            c.sendTownPosition(true, 3, kLookC.data(), kLookC.size(), 5.0f, -1.0f, 0.0f, 0);
            const OnlineTownPlayer* seenByA = townPlayerNamed(a, a.profile.nick);
            const OnlineTownPlayer* seenByC = townPlayerNamed(c, a.profile.nick);
            // Both windows carry the same nick, so the hero number tells them apart: 3 is C, 1 is
            // A. The flags stay set, so the two sightings may fall in different rounds.
            aSeesC = aSeesC || (seenByA != nullptr && seenByA->hero == 3);
            cSeesA = cSeesA || (seenByC != nullptr && seenByC->hero == 1);
        }
        // Checked before the sightings, because a first window that lost its login would also
        // explain why they failed.
        if (a.state != online_state::LoggedIn)
            error = "pierwsze okno wyrzucone";
        else if (!aSeesC || !cSeesA)
            error = "dwa okna tego samego profilu sie nie widza";
    }
};

}  // namespace

// Returns 0 when the whole script and the second login passed, otherwise 1.
int runOnlineSelfTest(const std::string& serverAddress) {
    const std::string folder = profileFolder();
    const std::string profileA = folder + "test_profil_a.txt";
    const std::string profileB = folder + "test_profil_b.txt";
    removeFile(profileA);
    removeFile(profileB);

    SelfTest test;
    startClient(test.a, serverAddress, profileA);
    startClient(test.b, serverAddress, profileB);
    // The last five digits of the clock in seconds, without leading zeros: 1700012345 gives
    // "12345". They repeat after 100000 seconds, a little over a day. Step 8 finds B by nick, so
    // runs close together need different ones.
    const std::string suffix = std::to_string(static_cast<long long>(std::time(nullptr)) % 100000);
    test.a.setNick("TestA" + suffix);
    test.b.setNick("TestB" + suffix);

    for (int i = 0; i < kMainRounds && test.step < 12 && test.error.empty(); ++i) {
        tickRound({&test.a, &test.b});
        test.check();
        test.takeNotices();
    }
    // Must come before the files are removed, since the second window logs in from A's profile
    // file.
    if (test.step == 12 && test.error.empty()) test.secondLogin(serverAddress, profileA);

    removeFile(profileA);
    removeFile(profileB);
    int result = 1;
    // The error is tested before the step, because a failed second login leaves step at 12, which
    // alone would read as success.
    if (!test.error.empty())
        std::printf("BLAD (krok %d): %s\n", test.step, test.error.c_str());
    else if (test.step == 12) {
        std::printf("OK: profile, znajomi, zaproszenie, przekaznik i rajskie miasto dzialaja\n");
        result = 0;
    } else
        std::printf("BLAD (krok %d): %s\n", test.step, "brak odpowiedzi serwera");
    std::fflush(stdout);
    return result;
}

}  // namespace game
