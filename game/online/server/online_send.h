#pragma once
// One message of the shared message layer (engine/wire) from the game's online client to the
// server, through the client's own sendMessage.
#include "engine/wire/client_messages.h"
#include "game/online/server/online_client.h"

namespace game {

template <class Message>
void sendToServer(OnlineClient& client, const Message& m) {
    client.sendMessage(engine::wire::typeOf(m), engine::wire::payloadOf(m));
}

}  // namespace game
