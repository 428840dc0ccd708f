#include "server/files/disk_file_service.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "engine/wire/client_messages.h"
#include "engine/wire/server_messages.h"

namespace server {

namespace wire = engine::wire;

DiskFileService::DiskFileService(std::filesystem::path dataFolder, FileLimits limits, Log log,
                                 std::function<Clock::time_point()> now, std::uint16_t sharedNode)
    : dataFolder_(std::move(dataFolder)),
      limits_(limits),
      log_(std::move(log)),
      now_(std::move(now)),
      sharedNode_(sharedNode),
      addressQuota_(limits.uploadBytesPerHourPerAddress),
      profileQuota_(limits.uploadBytesPerHourPerProfile) {
    std::error_code error;
    ready_ = true;
    for (const auto& folder : {reportFolder(), replayFolder(), partialFolder()}) {
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder, error)) ready_ = false;
    }
    // Uploads a killed server left half done: their clients send them again from the start. In a
    // shared folder the other processes' uploads under way stay; a file untouched for ten minutes
    // is one a killed process left.
    const auto stale = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const auto& entry : std::filesystem::directory_iterator(partialFolder(), error)) {
        std::error_code ignored;
        if (sharedNode_ != 0 && std::filesystem::last_write_time(entry.path(), ignored) > stale && !ignored) continue;
        std::filesystem::remove(entry.path(), ignored);
    }
    catalogStamp_ = std::filesystem::last_write_time(replayFolder(), error);
    catalog_.load(replayFolder());
    storedCounted_ = now_();
    stored_ = countStoredBytes();
}

std::uint64_t DiskFileService::countStoredBytes() const {
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& folder : {reportFolder(), replayFolder()}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::error_code ignored;
            if (entry.is_regular_file(ignored)) total += entry.file_size(ignored);
        }
    }
    return total;
}

std::uint64_t DiskFileService::storedBytes(Clock::time_point now) {
    // Other processes store into a shared folder too: count it again now and then.
    if (sharedNode_ != 0 && now - storedCounted_ > std::chrono::minutes(1)) {
        storedCounted_ = now;
        stored_ = countStoredBytes();
    }
    return stored_;
}

DiskFileService::Connection& DiskFileService::connection(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found != connections_.end()) return found->second;
    const Clock::time_point now = now_();
    return connections_
        .emplace(id, Connection{TokenBucket(limits_.uploadBytesPerSecond, limits_.uploadBurstBytes, now),
                                TokenBucket(limits_.uploadsPerSecond, limits_.uploadBurst, now), nullptr})
        .first->second;
}

void DiskFileService::uploadChunk(const FileRequester& who, const std::uint8_t* payload, int length,
                                  const SendFn& send) {
    wire::UploadChunk chunk;
    if (!wire::decodePayload(payload, length, chunk)) return;
    bool stored = false;
    {
        std::lock_guard lock(mutex_);
        stored = acceptChunk(connection(who.connectionId), who, chunk.name, chunk.index, chunk.count,
                             chunk.bytes.data(), chunk.bytes.size());
    }
    if (!stored) return;
    const wire::UploadStored ack{chunk.name};
    send(wire::typeOf(ack), wire::payloadOf(ack));
}

bool DiskFileService::acceptChunk(Connection& state, const FileRequester& who, std::string name, std::uint16_t index,
                                  std::uint16_t count, const std::uint8_t* bytes, std::size_t size) {
    const UploadKind kind = uploadKindOf(name);
    if (kind == UploadKind::None || !ready_) return false;
    const auto abandon = [this, &state] {
        if (!state.partial) return;
        state.partial->file.discard();
        settle(*state.partial);
        state.partial.reset();
    };
    const std::uint64_t cap = kind == UploadKind::Replay ? limits_.maxReplayBytes : limits_.maxReportBytes;
    const Clock::time_point now = now_();
    // Past its byte rate a connection loses the upload under way; the client sends it again later.
    if (!state.uploadBytes.take(static_cast<double>(size), now)) {
        if (state.partial) log("Pliki: przesylanie " + state.partial->name + " przerwane, za szybko");
        abandon();
        return false;
    }
    if (index == 0) {
        // Chunk 0 always begins the upload anew, whatever was under way.
        abandon();
        if (count == 0 || size == 0 || !state.uploadsBegun.take(1.0, now)) return false;
        auto upload = std::make_unique<PartialUpload>();
        upload->name = name;
        upload->kind = kind;
        upload->chunkCount = count;
        // The game's chunks are all of one size but the last, which is smaller: this one tells what
        // the whole takes at most, and the upload may store no more than that (below), so what is
        // stored and reserved stays within every quota at every moment, however many uploads run.
        if (!reserve(*upload, who, std::min<std::uint64_t>(cap, std::uint64_t{count} * size), now)) return false;
        const std::string partName = (sharedNode_ != 0 ? std::to_string(sharedNode_) + "-" : std::string()) +
                                     std::to_string(who.connectionId) + ".part";
        if (!upload->file.create(partialFolder() / partName)) {
            log("Pliki: nie moge zapisac w " + partialFolder().string());
            settle(*upload);
            return false;
        }
        state.partial = std::move(upload);
    }
    PartialUpload* upload = state.partial.get();
    if (!upload || upload->name != name || upload->chunkCount != count || upload->nextChunk != index) {
        abandon();
        return false;
    }
    // Past what it reserved (never more than the cap) the upload sent more than it declared.
    if (size == 0 || upload->bytes + size > upload->reserved || !upload->file.append(bytes, size)) {
        abandon();
        return false;
    }
    if (upload->head.size() < kReplayHeadBytes) {
        const std::size_t take = std::min(size, kReplayHeadBytes - upload->head.size());
        upload->head.insert(upload->head.end(), bytes, bytes + take);
    }
    upload->bytes += size;
    ++upload->nextChunk;
    if (upload->nextChunk < upload->chunkCount) return false;
    const bool stored = finishUpload(*upload);
    settle(*upload);
    state.partial.reset();
    return stored;
}

bool DiskFileService::reserve(PartialUpload& upload, const FileRequester& who, std::uint64_t bytes,
                              Clock::time_point now) {
    const char* spent = nullptr;
    if (limits_.maxStoredBytes != 0 && storedBytes(now) + reserved_ + bytes > limits_.maxStoredBytes) {
        spent = "folder danych pelny";
    } else if (!addressQuota_.reserve(who.address, bytes, now)) {
        spent = "limit adresu";
    } else if (!profileQuota_.reserve(who.profileId, bytes, now)) {
        addressQuota_.settle(who.address, bytes, 0, now);
        spent = "limit profilu";
    }
    if (spent) {
        // Refusals come in floods from a hostile client: a line a minute tells the operator enough.
        if (now - refusalLogged_ >= std::chrono::minutes(1) || refusalLogged_ == Clock::time_point{}) {
            refusalLogged_ = now;
            log(std::string("Pliki: przesylanie odrzucone, ") + spent + " (" + who.address + ")");
        }
        return false;
    }
    upload.reserved = bytes;
    upload.address = who.address;
    upload.profileId = who.profileId;
    reserved_ += bytes;
    return true;
}

void DiskFileService::settle(PartialUpload& upload) {
    if (upload.reserved == 0) return;
    const Clock::time_point now = now_();
    addressQuota_.settle(upload.address, upload.reserved, upload.bytes, now);
    profileQuota_.settle(upload.profileId, upload.reserved, upload.bytes, now);
    reserved_ -= std::min(reserved_, upload.reserved);
    upload.reserved = 0;
}

bool DiskFileService::finishUpload(PartialUpload& upload) {
    const std::filesystem::path target =
        (upload.kind == UploadKind::Replay ? replayFolder() : reportFolder()) / storedFileName(upload.name);
    std::error_code error;
    const std::uintmax_t replaced = std::filesystem::file_size(target, error);
    if (!upload.file.commit(target)) {
        log("Pliki: nie moge zapisac " + target.string());
        return false;
    }
    // A copy stored again under its old name takes the old one's place.
    const std::uint64_t gone = error ? 0 : replaced;
    stored_ = stored_ + upload.bytes > gone ? stored_ + upload.bytes - gone : 0;
    if (upload.kind == UploadKind::Replay) {
        // A copy without a readable run header is kept but not offered; it also takes the place of
        // an older copy of the same name in the list.
        auto replay = describeStoredReplay(upload.name, upload.head.data(), upload.head.size(), upload.bytes,
                                           fileModificationTime(target));
        if (replay)
            catalog_.put(std::move(*replay));
        else
            catalog_.remove(upload.name);
    }
    log("Pliki: zapisano " + storedFileName(upload.name) + " (" + std::to_string(upload.bytes) + " B)");
    return true;
}

void DiskFileService::listReplays(const FileRequester& who, const SendFn& send) {
    const bool access = who.loggedIn && who.developer;
    std::vector<StoredReplay> newest;
    if (access) {
        std::lock_guard lock(mutex_);
        refreshCatalog();
        newest = catalog_.newestFirst(kMaxListedReplays);
    }
    send(wire::type(wire::ServerMessage::StoredReplays), encodeReplayList(access, newest));
}

void DiskFileService::downloadReplay(const FileRequester& who, const std::uint8_t* payload, int length,
                                     const SendFn& send) {
    wire::DownloadReplay asked;
    if (!wire::decodePayload(payload, length, asked)) return;
    const std::string& name = asked.name;
    std::vector<std::uint8_t> message;
    const auto sendChunk = [&](std::size_t index, std::size_t total, std::span<const std::uint8_t> bytes) {
        const wire::ReplayChunk chunk{name, static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(total), bytes};
        message.clear();
        wire::encode(message, chunk);
        send(wire::typeOf(chunk), message);
    };

    // Stored replays are open to the same players as their list.
    std::optional<StoredReplay> found;
    if (who.loggedIn && who.developer) {
        std::lock_guard lock(mutex_);
        refreshCatalog();
        found = catalog_.find(name);
    }
    std::vector<std::uint8_t> bytes;
    const std::size_t total =
        found && readWholeFile(replayFolder() / storedFileName(found->name), limits_.maxReplayBytes, bytes)
            ? (bytes.size() + kDownloadChunkBytes - 1) / kDownloadChunkBytes
            : 0;
    if (total == 0 || total > 0xFFFF) {
        // Total 0: the replay is not on the server.
        sendChunk(0, 0, {});
        return;
    }
    for (std::size_t index = 0; index < total; ++index) {
        const std::size_t start = index * kDownloadChunkBytes;
        const std::size_t end = std::min(bytes.size(), start + kDownloadChunkBytes);
        sendChunk(index, total, std::span<const std::uint8_t>(bytes).subspan(start, end - start));
    }
}

void DiskFileService::connectionClosed(std::uint64_t connectionId) {
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(connectionId);
    if (found == connections_.end()) return;
    if (found->second.partial) {
        found->second.partial->file.discard();
        settle(*found->second.partial);
    }
    connections_.erase(found);
}

void DiskFileService::refreshCatalog() {
    if (sharedNode_ == 0) return;
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(replayFolder(), error);
    if (error || stamp == catalogStamp_) return;
    catalogStamp_ = stamp;
    catalog_ = ReplayCatalog();
    catalog_.load(replayFolder());
}

void DiskFileService::log(const std::string& line) const {
    if (log_) log_(line);
}

}  // namespace server
