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
#include "server/files/file_service.h"
#include "server/files/replay_catalog.h"
#include "server/files/token_bucket.h"
#include "server/files/upload_names.h"

namespace server {

struct FileLimits {
    std::uint64_t maxReportBytes = 1'500'000;
    std::uint64_t maxReplayBytes = 12'000'000;
    // Per connection, upload bytes: the sustained rate and the most at once (one whole replay, so
    // a client that sends a file as fast as it can is never cut off in the middle of it).
    double uploadBytesPerSecond = 1'000'000;
    double uploadBurstBytes = 12'000'000;
    // Per connection, uploads begun (chunk 0): the sustained rate and the most at once.
    double uploadsPerSecond = 0.1;
    double uploadBurst = 4;
};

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
    };
    struct Connection {
        TokenBucket uploadBytes;
        TokenBucket uploadsBegun;
        std::unique_ptr<PartialUpload> partial;
    };

    Connection& connection(std::uint64_t id);
    // Takes one chunk; true when it completed the upload (then `storedName` is the name to
    // acknowledge).
    bool acceptChunk(Connection& state, std::uint64_t connectionId, std::string name, std::uint16_t index,
                     std::uint16_t count, const std::uint8_t* bytes, std::size_t size);
    bool finishUpload(PartialUpload& upload);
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
};

}  // namespace server
