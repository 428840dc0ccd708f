// The hub hands file messages to the file worker and keeps each connection's order: a ping passes
// while its uploads wait for the worker, a message after them is answered after their answers, and
// a connection that closes in the middle of an upload leaves no half file however late the worker
// gets to it. A chunk reaches the service in the buffer the connection read it into, never copied
// on the hub's thread, and that buffer is let go once the chunk is written.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/wire/client_messages.h"
#include "engine/wire/message_types.h"
#include "server/files/disk_file_service.h"
#include "server/hub/hub.h"
#include "server/store/sqlite_store.h"
#include "server/support/scratch_folder.h"
#include "server/testing/step_worker.h"

namespace {

namespace wire = engine::wire;
using SM = wire::ServerMessage;

class TypeLink final : public server::Link {
public:
    bool send(std::uint8_t type, const std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t) override {
        types.push_back(type);
        return true;
    }
    void drop(const char*) override {}
    const std::string& remote() const override { return remote_; }

    std::vector<std::uint8_t> types;  // of every message sent, in order

private:
    std::string remote_ = "127.0.0.1:40000";
};

// The disk's service, noting where each chunk's bytes lay when it got them.
class NotingFiles final : public server::FileService {
public:
    explicit NotingFiles(server::FileService& inner) : inner_(inner) {}
    void uploadChunk(const server::FileRequester& who, const std::uint8_t* payload, int length,
                     const server::SendFn& send) override {
        chunksAt.push_back(payload);
        inner_.uploadChunk(who, payload, length, send);
    }
    void listReplays(const server::FileRequester& who, const server::SendFn& send) override {
        inner_.listReplays(who, send);
    }
    void downloadReplay(const server::FileRequester& who, const std::uint8_t* payload, int length,
                        const server::SendFn& send) override {
        inner_.downloadReplay(who, payload, length, send);
    }
    void connectionClosed(std::uint64_t connectionId) override { inner_.connectionClosed(connectionId); }

    std::vector<const std::uint8_t*> chunksAt;

private:
    server::FileService& inner_;
};

class HubFileMessages : public ::testing::Test {
protected:
    HubFileMessages() : files(data.path()), noting(files) {
        std::string error;
        store = server::SqliteStore::open(":memory:", error);
        worker = std::make_unique<server::testing::StepWorker>(*store, noting);
        hub = std::make_unique<server::Hub>(*worker, *worker);
    }

    // A connection without a profile, with its 'f' taken.
    std::uint64_t connect(TypeLink& link) {
        const std::uint64_t id = hub->connectionOpened(link);
        say(id, wire::Login{"test", "", ""});
        worker->runAll();
        link.types.clear();
        return id;
    }

    template <class M>
    void say(std::uint64_t id, const M& m) {
        std::vector<std::uint8_t> bytes{wire::type(M::kType)};
        const std::vector<std::uint8_t> payload = wire::payloadOf(m);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        hub->message(id, bytes.data(), static_cast<int>(bytes.size()));
    }

    void chunk(std::uint64_t id, std::uint16_t index, std::uint16_t count) {
        say(id, wire::UploadChunk{kReport, index, count, std::span<const std::uint8_t>(bytes)});
    }

    // A chunk in a buffer of its own, handed over as a connection's reader hands what it read.
    std::shared_ptr<const std::vector<std::uint8_t>> chunkInBuffer(std::uint64_t id, std::uint16_t index,
                                                                   std::uint16_t count) {
        auto buffer = std::make_shared<std::vector<std::uint8_t>>(1, wire::type(wire::UploadChunk::kType));
        const std::vector<std::uint8_t> payload =
            wire::payloadOf(wire::UploadChunk{kReport, index, count, std::span<const std::uint8_t>(bytes)});
        buffer->insert(buffer->end(), payload.begin(), payload.end());
        hub->message(id, buffer->data(), static_cast<int>(buffer->size()), buffer);
        return buffer;
    }

    static std::ptrdiff_t at(const std::vector<std::uint8_t>& types, SM type) {
        const auto it = std::find(types.begin(), types.end(), wire::type(type));
        return it == types.end() ? -1 : it - types.begin();
    }

    const std::string kReport = "00000000000000c1";
    const std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(3600, 7);
    testsupport::ScratchFolder data;
    server::DiskFileService files;
    NotingFiles noting;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::testing::StepWorker> worker;
    std::unique_ptr<server::Hub> hub;
};

TEST_F(HubFileMessages, AMessageAfterUploadsIsAnsweredAfterThemWhileAPingPasses) {
    TypeLink link;
    const std::uint64_t id = connect(link);
    chunk(id, 0, 2);
    chunk(id, 1, 2);
    say(id, wire::CreateProfile{"Wysyla1"});
    say(id, wire::Ping{});
    // The worker has not run: only the ping is answered.
    EXPECT_EQ(link.types, std::vector<std::uint8_t>{wire::type(SM::Pong)});
    EXPECT_FALSE(std::filesystem::exists(data.path() / "telemetria" / (kReport + ".json")));

    worker->runAll();
    ASSERT_GE(at(link.types, SM::UploadStored), 0);
    ASSERT_GE(at(link.types, SM::LoginAccepted), 0);
    EXPECT_LT(at(link.types, SM::UploadStored), at(link.types, SM::LoginAccepted));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "telemetria" / (kReport + ".json")));
}

TEST_F(HubFileMessages, AConnectionClosedInTheMiddleOfAnUploadLeavesNoHalfFile) {
    TypeLink link, other;
    const std::uint64_t id = connect(link);
    const std::uint64_t second = connect(other);
    chunk(id, 0, 3);
    chunk(second, 0, 2);
    chunk(id, 1, 3);
    hub->connectionClosed(id);
    chunk(second, 1, 2);
    worker->runAll();
    // The closed one's chunks were taken before its close; the other upload went on.
    EXPECT_EQ(testsupport::filesBelow(data.path()), std::vector<std::string>{"telemetria/" + kReport + ".json"});
    EXPECT_EQ(other.types, std::vector<std::uint8_t>{wire::type(SM::UploadStored)});
}

TEST_F(HubFileMessages, AChunkReachesTheServiceInTheBufferItCameInWhichGoesOnceItIsWritten) {
    TypeLink link;
    const std::uint64_t id = connect(link);
    // The first chunk goes to the worker at once; the second waits behind a new profile's store job.
    const auto first = chunkInBuffer(id, 0, 2);
    say(id, wire::CreateProfile{"Wysyla2"});
    const auto second = chunkInBuffer(id, 1, 2);
    EXPECT_GT(first.use_count(), 1);
    EXPECT_GT(second.use_count(), 1);

    worker->runAll();
    EXPECT_EQ(noting.chunksAt, (std::vector<const std::uint8_t*>{first->data() + 1, second->data() + 1}));
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(second.use_count(), 1);
    EXPECT_EQ(testsupport::readBytes(data.path() / "telemetria" / (kReport + ".json")).size(), 2 * bytes.size());
}

}  // namespace
