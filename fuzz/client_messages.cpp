// The game-server messages as the game's client receives them: a byte stream cut into messages by
// the client's splitter, each read and written again by the shared message layer and handled one
// by one, at a client that is logging in, without a profile
// or logged in (with a replay download under way), followed by the game's frames that take the
// client's events, relayed packets and queues into the rooms and the session.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "wire_round_trip.h"
#include "game/core/game.h"
#include "game/online/server/online_client.h"
#include "game/records/progress.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesAfter = 3;
constexpr std::uint8_t kStates[] = {game::online_state::Connecting, game::online_state::NoProfile,
                                    game::online_state::LoggedIn};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    game::setProgressSaveEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    auto g = std::make_unique<game::Game>();
    game::OnlineClient& client = g->online;
    // Enabled without a server address: the client's own update never connects anywhere.
    client.enabled = true;
    client.state = kStates[data[0] % 3];
    if (client.state == game::online_state::LoggedIn) client.profile = {"7", "token", "Ala"};
    if ((data[0] & 4) != 0) client.pendingReplay = "p1";
    // The stream arrives in reads of 1 to 256 bytes; each read is split and handled at once.
    const std::size_t read = std::size_t{data[1]} + 1;
    for (std::size_t at = 2; at < size && !client.messageBuffer.broken(); at += read) {
        const std::size_t take = read < size - at ? read : size - at;
        client.messageBuffer.append(data + at, take);
        const std::uint8_t* message = nullptr;
        int length = 0;
        while (client.messageBuffer.next(message, length)) {
            fuzzsupport::checkServerMessage(message, length);
            client.handleMessage(message, length);
        }
    }
    for (int i = 0; i < kFramesAfter; ++i) {
        g->updateOnline(kDt);
        g->updateNet(kDt);
    }
    return 0;
}
