#pragma once
// One player's connection in a test: a test client plus the profile the server gave it, and the
// steps every scenario repeats (log in, make a profile, wait for a friend list of some shape).
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/testing/test_client.h"
#include "server/support/running_server.h"

namespace servertest {

using server::testing::FriendList;
using server::testing::Message;
using server::testing::Payload;
using server::testing::TestClient;
using server::testing::Transport;
namespace wire = engine::wire;
using CM = engine::wire::ClientMessage;
using SM = engine::wire::ServerMessage;

// How long a player waits for the server's answer to a login or a new profile, and for the first
// friend list after it: the answer follows the store's write, which a busy disk can hold for
// seconds (four server suites beside a build took over 5 s once); the wait only guards against an
// answer that never comes.
inline constexpr double kLoginAnswerSeconds = 15.0;

class Player {
public:
    explicit Player(std::string version = "test") : version_(std::move(version)) {}

    bool connect(RunningServer& server, Transport transport = Transport::Plain) {
        const std::uint16_t port = transport == Transport::SecureWebSocket ? server.tlsPort() : server.port();
        return client.connect(transport, port, server.caFile());
    }

    // Login with the given profile (empty: none); true when the server answers 'e' (false on 'f').
    bool login(const std::string& profileId = {}, const std::string& profileToken = {}) {
        client.send(wire::Login{version_, profileId, profileToken});
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoginAnswerSeconds);
             std::chrono::steady_clock::now() < deadline;) {
            for (auto it = client.inbox().begin(); it != client.inbox().end(); ++it) {
                if (it->type == engine::wire::type(SM::NoProfile)) {
                    client.inbox().erase(it);
                    return false;
                }
                if (it->type == engine::wire::type(SM::LoginAccepted)) {
                    const auto e = server::testing::read<wire::LoginAccepted>(*it);
                    client.inbox().erase(it);
                    if (!e) return false;
                    id = e->id;
                    nick = e->nick;
                    code = e->code;
                    token = e->token.empty() ? profileToken : e->token;
                    return takeFirstFriendList();
                }
            }
            if (client.closed()) return false;
            client.pump(0.01);
        }
        return false;
    }

    // A fresh profile: login without one, then the nick. True on 'e'.
    bool createProfile(const std::string& wantedNick) {
        if (login()) return false;
        client.send(wire::CreateProfile{wantedNick});
        const auto e = client.waitFor(SM::LoginAccepted, kLoginAnswerSeconds);
        if (!e) return false;
        const auto accepted = server::testing::read<wire::LoginAccepted>(*e);
        if (!accepted) return false;
        id = accepted->id;
        token = accepted->token;
        nick = accepted->nick;
        code = accepted->code;
        return takeFirstFriendList();
    }

    // A replay copy sent as the game sends it: chunks of 3,600 bytes, each with its index and count.
    void uploadReplay(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto count = static_cast<std::uint16_t>((bytes.size() + 3599) / 3600);
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::size_t start = i * 3600u, size = std::min<std::size_t>(3600, bytes.size() - start);
            client.send(engine::wire::UploadChunk{name, i, count, std::span(bytes).subspan(start, size)});
        }
    }

    // A stored replay's bytes put together from its chunks; nothing when a chunk does not come, is
    // named for another replay or counts no chunks at all.
    std::optional<std::vector<std::uint8_t>> downloadReplay(const std::string& name) {
        client.send(wire::DownloadReplay{name});
        std::vector<std::uint8_t> got;
        for (;;) {
            const auto w = client.waitFor(SM::ReplayChunk, 10);
            if (!w) return std::nullopt;
            const auto chunk = server::testing::read<wire::ReplayChunk>(*w);
            if (!chunk || chunk->name != name || chunk->total == 0) return std::nullopt;
            got.insert(got.end(), chunk->bytes.begin(), chunk->bytes.end());
            if (chunk->index + 1 == chunk->total) return got;
        }
    }

    // The friend list that follows every accepted login.
    bool takeFirstFriendList() {
        const auto h = client.waitFor(SM::Friends, kLoginAnswerSeconds);
        const auto list = h ? server::testing::read<FriendList>(*h) : std::nullopt;
        if (list) friends = *list;
        return list.has_value();
    }

    // The friend list as the client holds it (the newest one received) once it satisfies `want`.
    std::optional<FriendList> waitFriends(const std::function<bool(const FriendList&)>& want, double seconds = 5) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            while (auto h = client.waitFor(SM::Friends, 0.0)) {
                if (auto list = server::testing::read<FriendList>(*h)) friends = std::move(*list);
                else ADD_FAILURE() << "a friend list that does not read";
            }
            if (want(friends)) return friends;
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            client.pump(0.01);
        }
    }

    // The error byte of the next 'g', if one comes.
    std::optional<int> waitError(double seconds = 5) {
        const auto g = client.waitFor(SM::Error, seconds);
        const auto error = g ? server::testing::read<wire::Error>(*g) : std::nullopt;
        if (!error) return std::nullopt;
        return error->code;
    }

    TestClient client;
    std::string id, token, nick, code;
    FriendList friends;

private:
    std::string version_;
};

// A nick no other test run uses.
inline std::string uniqueNick(const std::string& prefix) {
    static int counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return prefix + std::to_string((now / 1000 + ++counter) % 100000);
}

inline const server::testing::FriendListEntry* findFriend(const FriendList& list, const std::string& id) {
    for (const auto& f : list.friends)
        if (f.id == id) return &f;
    return nullptr;
}

// A connected player with a new profile.
inline std::unique_ptr<Player> newPlayer(RunningServer& server, const std::string& prefix,
                                         const std::string& version = "test", Transport transport = Transport::Plain) {
    auto p = std::make_unique<Player>(version);
    EXPECT_TRUE(p->connect(server, transport));
    EXPECT_TRUE(p->createProfile(uniqueNick(prefix)));
    return p;
}

// Another window of `of`'s profile.
inline std::unique_ptr<Player> secondWindow(RunningServer& server, const Player& of, const std::string& version = "test") {
    auto p = std::make_unique<Player>(version);
    EXPECT_TRUE(p->connect(server));
    EXPECT_TRUE(p->login(of.id, of.token));
    return p;
}

// A asks, B accepts; both lists show the other.
inline void befriend(Player& a, Player& b) {
    a.client.send(wire::FriendRequest{b.code});
    ASSERT_TRUE(b.waitFriends([&](const FriendList& l) {
        for (const auto& r : l.incoming)
            if (r.id == a.id) return true;
        return false;
    }));
    b.client.send(wire::AnswerFriendRequest{a.id, true});
    ASSERT_TRUE(a.waitFriends([&](const FriendList& l) { return findFriend(l, b.id) != nullptr; }));
    ASSERT_TRUE(b.waitFriends([&](const FriendList& l) { return findFriend(l, a.id) != nullptr; }));
    a.client.pump(0.05);
    a.client.discard(SM::Notice);
    b.client.discard(SM::Notice);
}

}  // namespace servertest
