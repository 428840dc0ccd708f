#include "server/hub/null_file_service.h"

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"

namespace server {

namespace wire = engine::wire;

void NullFileService::uploadChunk(const FileRequester&, const std::uint8_t*, int, const SendFn&) {}

void NullFileService::listReplays(const FileRequester&, const SendFn& send) {
    // Access 0 and no entries: the client shows the list as not open to this player.
    send(wire::type(wire::ServerMessage::StoredReplays), std::vector<std::uint8_t>{0, 0});
}

void NullFileService::downloadReplay(const FileRequester&, const std::uint8_t* payload, int length, const SendFn& send) {
    wire::MessageReader reader(payload, length);
    const std::string name = reader.readString();
    if (!reader.ok) return;
    // Total 0 names the replay as not on the server, so the client stops waiting for it.
    std::vector<std::uint8_t> reply;
    wire::appendLenString(reply, name);
    wire::appendU16LE(reply, 0);
    wire::appendU16LE(reply, 0);
    send(wire::type(wire::ServerMessage::ReplayChunk), reply);
}

void NullFileService::connectionClosed(std::uint64_t) {}

}  // namespace server
