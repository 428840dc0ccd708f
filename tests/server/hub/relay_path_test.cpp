// The hub tells the transport's relay shortcut of each member change at the moment the change may
// be seen: a member only once its 'j' is queued to it, a member that leaves or is lost, or a whole
// session that ends, before any other member hears of it.
#include "server/hub/relay_path.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "server/hub/hub.h"
#include "server/hub/null_file_service.h"
#include "server/store/sqlite_store.h"
#include "server/testing/step_worker.h"

namespace {

namespace wire = engine::wire;
using CM = wire::ClientMessage;
using SM = wire::ServerMessage;

// One ordered record of what the links were sent and what the relay path was told.
using Events = std::vector<std::string>;

class RecordingLink final : public server::Link {
public:
    RecordingLink(Events& events, std::string name) : events_(events), name_(std::move(name)) {}
    bool send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t*,
              std::size_t) override {
        if (type == wire::type(SM::RelaySession)) {
            // [guest][host nick][slot][session id]...
            wire::MessageReader r(head, static_cast<std::int32_t>(headSize));
            r.readU8();
            r.readString();
            r.readU8();
            session = r.readU32();
        }
        if (type == wire::type(SM::RelaySession) || type == wire::type(SM::SessionEnded) ||
            type == wire::type(SM::PlayerLeft))
            events_.push_back(name_ + "<-" + static_cast<char>(type));
        return true;
    }
    void drop(const char*) override {}
    const std::string& remote() const override { return name_; }

    std::uint32_t session = 0;  // of the last 'j'

private:
    Events& events_;
    std::string name_;
};

class RecordingPath final : public server::RelayPath {
public:
    explicit RecordingPath(Events& events) : events_(events) {}
    void sessionMembers(std::uint32_t, const std::array<server::Link*, 4>& members) override {
        std::string e = "members";
        for (const server::Link* l : members) e += " " + (l ? l->remote() : std::string("-"));
        events_.push_back(e);
    }
    void sessionEnded(std::uint32_t) override { events_.push_back("ended"); }

private:
    Events& events_;
};

std::ptrdiff_t at(const Events& events, const std::string& e) {
    const auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : it - events.begin();
}

class HubRelayPath : public ::testing::Test {
protected:
    HubRelayPath() {
        std::string error;
        store = server::SqliteStore::open(":memory:", error);
        worker = std::make_unique<server::testing::StepWorker>(*store, files);
        hub = std::make_unique<server::Hub>(*worker, *worker);
        hub->attachRelayPath(path);
    }

    std::uint64_t connect(const std::string& name) {
        links.push_back(std::make_unique<RecordingLink>(events, name));
        const std::uint64_t id = hub->connectionOpened(*links.back());
        say(id, CM::Login, {2, 4, 't', 'e', 's', 't', 0, 0});
        std::vector<std::uint8_t> nick;
        wire::appendLenString(nick, "Gracz" + name);
        say(id, CM::CreateProfile, nick);
        return id;
    }

    void say(std::uint64_t id, CM type, const std::vector<std::uint8_t>& payload = {}) {
        std::vector<std::uint8_t> m{wire::type(type)};
        m.insert(m.end(), payload.begin(), payload.end());
        hub->message(id, m.data(), static_cast<int>(m.size()));
        worker->runAll();
    }

    // The room of the first connection.
    std::uint32_t createRoom(std::uint64_t host) {
        std::vector<std::uint8_t> p;
        wire::appendLenString(p, "Pokoj");
        p.push_back(0);
        say(host, CM::CreateServer, p);
        return links.front()->session;
    }

    void join(std::uint64_t id, std::uint32_t session) {
        std::vector<std::uint8_t> p;
        wire::appendU32LE(p, session);
        say(id, CM::JoinServer, p);
    }

    Events events;
    RecordingPath path{events};
    server::NullFileService files;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::testing::StepWorker> worker;
    std::unique_ptr<server::Hub> hub;
    std::vector<std::unique_ptr<RecordingLink>> links;
};

TEST_F(HubRelayPath, MembersAreAnnouncedAfterTheirSessionMessageAndWithdrawnBeforeAnyoneHearsTheyLeft) {
    const std::uint64_t a = connect("A"), b = connect("B"), c = connect("C");
    const std::uint32_t room = createRoom(a);
    ASSERT_NE(room, 0u);
    join(b, room);
    join(c, room);
    // Each new member's 'j' is queued before the path lists it.
    EXPECT_LT(at(events, "A<-j"), at(events, "members A - - -"));
    EXPECT_LT(at(events, "B<-j"), at(events, "members A B - -"));
    EXPECT_LT(at(events, "C<-j"), at(events, "members A B C -"));
    ASSERT_GE(at(events, "members A B C -"), 0);

    // A guest that leaves is withdrawn before the host hears of it; one that is lost, too.
    say(b, CM::LeaveSession);
    ASSERT_GE(at(events, "members A - C -"), 0);
    EXPECT_LT(at(events, "members A - C -"), at(events, "A<-p"));
    events.clear();
    hub->connectionClosed(c);
    worker->runAll();
    ASSERT_GE(at(events, "members A - - -"), 0);
    EXPECT_LT(at(events, "members A - - -"), at(events, "A<-p"));

    // The host's leaving ends the session on the path before the guest gets its 'l'.
    join(b, room);
    events.clear();
    say(a, CM::LeaveSession);
    ASSERT_GE(at(events, "ended"), 0);
    EXPECT_LT(at(events, "ended"), at(events, "B<-l"));
}

}  // namespace
