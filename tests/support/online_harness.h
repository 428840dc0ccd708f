#pragma once
// A game-server client wired to a fake server on loopback, with the few steps the client's tests
// repeat: ticking until something holds, logging in, and building the server's messages.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "game/online/server/online_client.h"
#include "support/fake_game_server.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Builds a message payload field by field.
class Payload {
public:
    Payload& u8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    Payload& u16(std::uint16_t v) {
        engine::wire::appendU16LE(bytes_, v);
        return *this;
    }
    Payload& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    Payload& u32(std::uint32_t v) {
        engine::wire::appendU32LE(bytes_, v);
        return *this;
    }
    Payload& str(const std::string& s) {
        engine::wire::appendLenString(bytes_, s);
        return *this;
    }
    Payload& raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }
    operator const Bytes&() const { return bytes_; }

private:
    Bytes bytes_;
};

// The whole message, type byte first, as handleMessage takes it.
inline Bytes serverMessage(engine::wire::ServerMessage type, const Bytes& payload) {
    Bytes m{engine::wire::type(type)};
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

inline void handle(game::OnlineClient& client, const Bytes& message) {
    client.handleMessage(message.data(), static_cast<int>(message.size()));
}

inline Bytes loginAccepted(const std::string& id, const std::string& token, const std::string& nick,
                           const std::string& code) {
    return Payload().str(id).str(token).str(nick).str(code);
}

// Connects a client that lives elsewhere (a game's own) to the server and logs it in; false when
// either step never happens.
inline bool logInClient(FakeGameServer& server, game::OnlineClient& client, const std::string& nick = "Ola",
                        const std::string& code = "ABCD1234") {
    client.configure(server.address(), {}, "0.112.3");
    client.setEnabled(true);
    client.autoReconnect = true;
    const auto tick = [&] { client.tick(0.016f); };
    const std::uint8_t login = engine::wire::type(engine::wire::ClientMessage::Login);
    if (!server.pumpUntil(tick, [&] { return !server.ofType(login).empty(); })) return false;
    server.sendMessage(engine::wire::type(engine::wire::ServerMessage::LoginAccepted),
                       loginAccepted("17", "tajny", nick, code));
    return server.pumpUntil(tick, [&] { return client.state == game::online_state::LoggedIn; });
}

struct OnlineHarness {
    FakeGameServer server;
    game::OnlineClient client;
    float dt = 0.016f;

    explicit OnlineHarness(ServerTransport transport, const std::string& certificate = {}, const std::string& key = {})
        : server(transport, certificate, key) {}

    // Configures the client for the server at host and lets it connect at once.
    void start(const std::string& host = "127.0.0.1", const std::string& profileFile = {}) {
        client.configure(server.address(host), profileFile, "0.112.3");
        client.setEnabled(true);
        client.autoReconnect = true;
    }

    template <class Pred>
    bool tickUntil(Pred pred, double seconds = 5.0) {
        return server.pumpUntil([&] { client.tick(dt); }, pred, seconds);
    }

    // Ticks the client a few times with the server polled in between.
    void settle(int ticks = 5) {
        for (int i = 0; i < ticks; ++i) {
            server.poll();
            client.tick(dt);
        }
        server.poll();
    }

    // Until the login message has arrived; false when it never does.
    bool waitForLogin() {
        return tickUntil(
            [&] { return !server.ofType(engine::wire::type(engine::wire::ClientMessage::Login)).empty(); });
    }

    // Connects and logs in with a profile the server accepts.
    bool logIn(const std::string& id = "17", const std::string& token = "tajny", const std::string& nick = "Ola",
               const std::string& code = "ABCD1234") {
        if (!waitForLogin()) return false;
        server.sendMessage(engine::wire::type(engine::wire::ServerMessage::LoginAccepted),
                           loginAccepted(id, token, nick, code));
        return tickUntil([&] { return client.state == game::online_state::LoggedIn; });
    }
};

}  // namespace testsupport
