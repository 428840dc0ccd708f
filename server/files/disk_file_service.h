#pragma once
// The server's file side on its data folder: telemetry reports and replay copies uploaded in
// chunks, the stored replays offered to developers, and their download in chunks.
//
// Layout under the data folder (every name made by the server from an accepted upload name):
//   telemetria/<run key>.json    stored reports
//   powtorki/p<run key>.qvr      stored replays
//   niepelne/<connection>.part   uploads under way; emptied at start
// Several server processes may share one data folder: each then names its uploads under way by its
// node number too ("<node>-<connection>.part"), clears at start only what has lain untouched for a
// while, and reads the replay folder again when another process has stored into it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/files/durable_file.h"
#include "server/files/file_limits.h"
#include "server/files/file_service.h"
#include "server/files/replay_catalog.h"
#include "server/files/token_bucket.h"
#include "server/files/upload_names.h"
#include "server/files/upload_quota.h"

namespace server {

class DiskFileService final : public FileService {
public:
    using Clock = TokenBucket::Clock;
    using Log = std::function<void(const std::string&)>;

    // Makes the folders, removes uploads a previous run left unfinished and reads the stored
    // replays. `ready` tells whether the folders could be made.
    // `sharedNode` is this process's node number when the folder is shared with other processes.
    explicit DiskFileService(std::filesystem::path dataFolder, FileLimits limits = {}, Log log = {},
                             std::function<Clock::time_point()> now = Clock::now, std::uint16_t sharedNode = 0);

    bool ready() const { return ready_; }

    void uploadChunk(const FileRequester& who, const std::uint8_t* payload, int length, const SendFn& send) override;
    void listReplays(const FileRequester& who, const SendFn& send) override;
    void downloadReplay(const FileRequester& who, const std::uint8_t* payload, int length, const SendFn& send) override;
    void connectionClosed(std::uint64_t connectionId) override;

    std::filesystem::path reportFolder() const { return dataFolder_ / "telemetria"; }
    std::filesystem::path replayFolder() const { return dataFolder_ / "powtorki"; }
    std::filesystem::path partialFolder() const { return dataFolder_ / "niepelne"; }

    // Bytes of one downloaded replay chunk.
    static constexpr std::size_t kDownloadChunkBytes = 3600;

private:
    struct PartialUpload {
        std::string name;
        UploadKind kind = UploadKind::None;
        std::uint16_t chunkCount = 0;
        std::uint16_t nextChunk = 0;
        std::uint64_t bytes = 0;
        TemporaryFile file;
        std::vector<std::uint8_t> head;  // the first bytes, for a replay's run header
        // What it reserved of the quotas and the data folder's bound when it began.
        std::uint64_t reserved = 0;
        std::string address, profileId;
    };
    struct Connection {
        TokenBucket uploadBytes;
        TokenBucket uploadsBegun;
        std::unique_ptr<PartialUpload> partial;
    };

    Connection& connection(std::uint64_t id);
    // Takes one chunk; true when it completed the upload (then `storedName` is the name to
    // acknowledge).
    bool acceptChunk(Connection& state, const FileRequester& who, std::string name, std::uint16_t index,
                     std::uint16_t count, const std::uint8_t* bytes, std::size_t size);
    // Reserves an upload's room under the quotas and the folder's bound; false when one is spent.
    bool reserve(PartialUpload& upload, const FileRequester& who, std::uint64_t bytes, Clock::time_point now);
    // An upload ends, stored or not: what it reserved and did not use goes back.
    void settle(PartialUpload& upload);
    bool finishUpload(PartialUpload& upload);
    std::uint64_t storedBytes(Clock::time_point now);
    std::uint64_t countStoredBytes() const;
    void log(const std::string& line) const;
    // With a shared folder: the catalog read again when the folder changed since it was read.
    void refreshCatalog();

    std::filesystem::path dataFolder_;
    FileLimits limits_;
    Log log_;
    std::function<Clock::time_point()> now_;
    bool ready_ = false;
    std::uint16_t sharedNode_ = 0;
    std::filesystem::file_time_type catalogStamp_{};

    std::mutex mutex_;
    ReplayCatalog catalog_;
    std::unordered_map<std::uint64_t, Connection> connections_;
    UploadQuota addressQuota_;
    UploadQuota profileQuota_;
    std::uint64_t stored_ = 0;     // bytes of the stored files, as last counted and since added
    std::uint64_t reserved_ = 0;   // bytes reserved by the uploads under way
    Clock::time_point storedCounted_{};
    Clock::time_point refusalLogged_{};
};

}  // namespace server
