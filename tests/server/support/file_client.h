#pragma once
// Talks to a FileService the way the game's client does, through its messages: uploads a file in
// chunks of 3600 bytes, asks for the stored-replay list and downloads a replay, and collects every
// answer the service sends.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"
#include "server/files/file_service.h"

namespace testsupport {

struct SentMessage {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

struct ReplayList {
    bool complete = false;  // read whole, with nothing after its last entry
    bool access = false;
    std::vector<engine::wire::ReplayEntry> entries;
};

class FileClient {
public:
    static constexpr std::size_t kChunkBytes = 3600;

    FileClient(server::FileService& files, std::uint64_t connectionId, bool developer = false) : files_(files) {
        who.connectionId = connectionId;
        who.loggedIn = true;
        who.developer = developer;
        who.profileId = "profil" + std::to_string(connectionId);
        who.address = "127.0.0.1";
    }

    server::SendFn sender() {
        return [this](std::uint8_t type, const std::vector<std::uint8_t>& payload) { sent.push_back({type, payload}); };
    }

    static std::vector<std::uint8_t> chunkMessage(const std::string& name, std::uint16_t index, std::uint16_t count,
                                                  const std::uint8_t* bytes, std::size_t size) {
        return engine::wire::payloadOf(engine::wire::UploadChunk{name, index, count, {bytes, size}});
    }

    void sendChunk(const std::string& name, std::uint16_t index, std::uint16_t count, const std::uint8_t* bytes,
                   std::size_t size) {
        const std::vector<std::uint8_t> payload = chunkMessage(name, index, count, bytes, size);
        files_.uploadChunk(who, payload.data(), static_cast<int>(payload.size()), sender());
    }

    static std::uint16_t chunkCount(std::size_t size) {
        return static_cast<std::uint16_t>((size + kChunkBytes - 1) / kChunkBytes);
    }

    // Sends chunks [first, last) of the file.
    void sendChunks(const std::string& name, const std::vector<std::uint8_t>& data, std::size_t first,
                    std::size_t last) {
        const std::uint16_t count = chunkCount(data.size());
        for (std::size_t index = first; index < last && index < count; ++index) {
            const std::size_t start = index * kChunkBytes;
            const std::size_t size = std::min(kChunkBytes, data.size() - start);
            sendChunk(name, static_cast<std::uint16_t>(index), count, data.data() + start, size);
        }
    }

    void upload(const std::string& name, const std::vector<std::uint8_t>& data) {
        sendChunks(name, data, 0, chunkCount(data.size()));
    }

    // The names of every 'u' received so far.
    std::vector<std::string> acks() const {
        std::vector<std::string> names;
        for (const SentMessage& m : sent) {
            engine::wire::UploadStored ack;
            if (m.type != engine::wire::typeOf(ack)) continue;
            engine::wire::decodePayload(m.payload.data(), static_cast<int>(m.payload.size()), ack);
            names.push_back(ack.name);
        }
        return names;
    }

    ReplayList listReplays() {
        sent.clear();
        files_.listReplays(who, sender());
        ReplayList list;
        if (sent.size() != 1 || sent[0].type != engine::wire::type(engine::wire::ServerMessage::StoredReplays))
            return list;
        engine::wire::MessageReader r(sent[0].payload.data(), static_cast<std::int32_t>(sent[0].payload.size()));
        engine::wire::StoredReplays read;
        const bool whole = decode(r, read);
        list.access = read.access;
        list.entries = std::move(read.replays);
        list.complete = whole && r.left == 0;
        return list;
    }

    struct Download {
        bool wellFormed = true;  // every chunk named as asked, indices 0.., one total
        std::uint16_t total = 0;
        std::size_t chunks = 0;
        std::vector<std::uint8_t> bytes;
    };

    Download download(const std::string& name) {
        sent.clear();
        const std::vector<std::uint8_t> ask = engine::wire::payloadOf(engine::wire::DownloadReplay{name});
        files_.downloadReplay(who, ask.data(), static_cast<int>(ask.size()), sender());
        Download result;
        for (const SentMessage& m : sent) {
            engine::wire::ReplayChunk chunk;
            const bool whole = engine::wire::decodePayload(m.payload.data(), static_cast<int>(m.payload.size()), chunk);
            if (m.type != engine::wire::typeOf(chunk) || !whole || chunk.name != name || chunk.index != result.chunks ||
                (result.chunks > 0 && chunk.total != result.total) ||
                m.payload.size() + 1 > static_cast<std::size_t>(engine::wire::kMaxMessageLength))
                result.wellFormed = false;
            result.total = chunk.total;
            ++result.chunks;
            result.bytes.insert(result.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
        }
        return result;
    }

    server::FileRequester who;
    std::vector<SentMessage> sent;

private:
    server::FileService& files_;
};

}  // namespace testsupport
