#include "server/hub/null_file_service.h"

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"

namespace server {

namespace wire = engine::wire;

void NullFileService::uploadChunk(const FileRequester&, const std::uint8_t*, int, const SendFn&) {}

void NullFileService::listReplays(const FileRequester&, const SendFn& send) {
    // No access and no entries: the client shows the list as not open to this player.
    const wire::StoredReplays none;
    send(wire::typeOf(none), wire::payloadOf(none));
}

void NullFileService::downloadReplay(const FileRequester&, const std::uint8_t* payload, int length, const SendFn& send) {
    wire::DownloadReplay asked;
    if (!wire::decodePayload(payload, length, asked)) return;
    // Total 0 names the replay as not on the server, so the client stops waiting for it.
    const wire::ReplayChunk reply{asked.name, 0, 0, {}};
    send(wire::typeOf(reply), wire::payloadOf(reply));
}

void NullFileService::connectionClosed(std::uint64_t) {}

}  // namespace server
