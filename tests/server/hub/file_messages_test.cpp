// The hub hands file messages to the file worker and keeps each connection's order: a ping passes
// while its uploads wait for the worker, a message after them is answered after their answers, and
// a connection that closes in the middle of an upload leaves no half file however late the worker
// gets to it.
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

class HubFileMessages : public ::testing::Test {
protected:
    HubFileMessages() : files(data.path()) {
        std::string error;
        store = server::SqliteStore::open(":memory:", error);
        worker = std::make_unique<server::testing::StepWorker>(*store, files);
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

    static std::ptrdiff_t at(const std::vector<std::uint8_t>& types, SM type) {
        const auto it = std::find(types.begin(), types.end(), wire::type(type));
        return it == types.end() ? -1 : it - types.begin();
    }

    const std::string kReport = "00000000000000c1";
    const std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(3600, 7);
    testsupport::ScratchFolder data;
    server::DiskFileService files;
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

}  // namespace
