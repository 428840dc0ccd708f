#pragma once
// The game server's state and the handling of every client message: profiles and logins, friends,
// invitations, relay sessions and the server list, the town and chat. The transport hands it whole
// messages of one connection at a time; it answers through each connection's Link. Everything runs
// on the one executor that runs the hub, so nothing here takes a lock.
//
// The store is never asked on that executor: logins and friend changes go to the store worker, and
// their answers come back as posted work. Meanwhile the connection's later messages wait, in order,
// so every client is answered in the order its messages came; only what a running game sends every
// frame (relayed packets, town positions, the room's run flag) and pings pass at once. Nor is the
// disk touched there: uploads, the stored-replay list and downloads go to the file worker, a
// connection's file messages one after another without waiting for each other's answers, and its
// other messages wait for those answers as for the store's.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "engine/wire/server_messages.h"
#include "server/bus/bus.h"
#include "server/files/file_worker.h"
#include "server/hub/file_inbox.h"
#include "server/hub/friend_cache.h"
#include "server/hub/link.h"
#include "server/hub/peer_silence.h"
#include "server/hub/relay_path.h"
#include "server/store/store_worker.h"

namespace server {

struct HubOptions {
    // A client that reports an older x.y.z version is refused (error 11). Versions that are not
    // x.y.z (the self-test's "test") pass.
    std::string minimumClientVersion = "0.112.3";
    int maxFriends = 40;
    int maxRequests = 10;           // waiting requests, each way (with 40 friends the list still fits one message)
    int maxInvitationsOut = 8;      // open invitations of one connection
    double invitationSeconds = 85;  // the client forgets an invitation after 85 s too
    double townListSeconds = 0.1;
    int maxTownEntries = 40;        // the client shows at most 40 others
    int maxRefusedMessages = 64;    // messages sent in the wrong state before the connection is dropped
    double chatBurst = 5;           // chat lines at once, then one a second
};

class Hub {
public:
    using Clock = std::function<double()>;  // seconds, steady
    using WallClock = std::function<std::int64_t()>;  // seconds since 1970

    Hub(StoreWorker& store, FileWorker& files, HubOptions options = {});
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    void setClocks(Clock steady, WallClock wall);

    // A new connection; its id is what later calls name it by. The link stays valid until
    // connectionClosed returns.
    std::uint64_t connectionOpened(Link& link);
    // One whole message: the type byte, then the payload.
    void message(std::uint64_t connection, const std::uint8_t* bytes, int length);
    void connectionClosed(std::uint64_t connection);
    // Periodic work (town lists, expired invitations); cheap to call more often than needed.
    void tick();

    // What the hub holds, for tests that check it: the server itself never asks.
    struct Census {
        std::size_t connections = 0;  // stand-ins of other processes' players included
        std::size_t sessions = 0;
        std::size_t otherNodes = 0;
    };
    Census census() const { return {clients_.size(), sessions_.size(), nodes_.size()}; }

    // Joins the other server processes of one game through the bus (before the first connection).
    // Their players, sessions, town and chat then show here as if they were this process's own.
    void attachBus(Bus& bus);
    // The transport's shortcut for relay packets (before the first connection); without one the hub
    // relays every packet itself.
    void attachRelayPath(RelayPath& path) { relayPath_ = &path; }

    // One message from another process (on the thread that runs the hub).
    void busMessage(const std::vector<std::uint8_t>& bytes);
    // Messages between this process and `node` were lost, or it took none for too long: the
    // sessions that join the two end for their members as for a lost client, its players leave the
    // lists here, and both tell each other everything afresh once they hear each other again.
    void busLost(std::uint16_t node);
    // Messages that `node` sent to all were missed here: it is asked for its players, sessions and
    // town again.
    void busMissed(std::uint16_t node);
    // This process's own link to the bus broke or works again: the others' silence counts only
    // while it works (peer_silence.h).
    void busLink(bool works);
    // Tells the other processes that this one stops: its players and sessions end for them at once.
    void leaveCluster();

private:
    enum class Stage { AwaitLogin, NoProfile, LoggedIn, Refused };
    struct Session;

    struct RemoteSeat {
        std::uint16_t node = 0;
        std::uint64_t proxy = 0;    // the stand-in's connection id on that node
        std::uint32_t session = 0;
    };

    struct TownPresence {
        std::uint8_t hero = 0;
        std::uint8_t lookLength = 0;
        std::array<std::uint8_t, 32> look{};
        std::int16_t x = 0, y = 0;
        std::uint8_t heading = 0, flags = 0;
    };

    struct Client {
        std::uint64_t id = 0;
        std::uint32_t townId = 0;
        Link* link = nullptr;
        Stage stage = Stage::AwaitLogin;
        std::string version;
        std::string profileId;
        std::string nick;
        bool developer = false;
        bool solo = false;
        Session* session = nullptr;
        std::uint8_t slot = 0;
        bool inTown = false;
        TownPresence town;
        int refused = 0;
        double chatTokens = 0;
        double chatStamp = 0;
        // File messages of this connection on the file worker, their answers not yet sent.
        int fileJobs = 0;
        // A member of a session owned by another process stands in that process as a proxy
        // client; the real connection here keeps its seat and forwards what the session takes.
        std::optional<RemoteSeat> seat;
        bool proxy = false;  // this client is such a stand-in for a connection of `proxyNode`
        std::uint16_t proxyNode = 0;
        std::uint64_t proxyConn = 0;
        // A store job of this connection is under way; its later messages wait in `held`.
        bool waiting = false;
        std::deque<std::vector<std::uint8_t>> held;
    };

    struct Session {
        std::uint32_t id = 0;
        std::string name;
        std::string version;
        bool friendsOnly = false;
        bool inRun = false;
        std::array<Client*, 4> members{};  // slot 0 is the host
        int count() const;
    };

    struct Invitation {
        Client* inviter = nullptr;
        std::string inviteeProfile;
        double expires = 0;
    };

    // Dispatch.
    void dispatch(Client& c, const std::uint8_t* bytes, int length);
    bool mustWait(const Client& c, std::uint8_t type) const;
    // Handles what waited, until a message starts a store job again.
    void resume(Client& c);
    void resumeProfile(const std::string& profileId);
    // Runs `work(Store&)` on the store worker; then `done(Client*, Result&)` runs here, with the
    // client that asked (null when it has gone meanwhile: what the store did still counts).
    template <class Work, class Done>
    void ask(Client& c, Work work, Done done);
    // The store could not be asked: the existing "server busy" answer.
    void storeFailed(Client& c);
    void refuse(Client& c);
    void send(Client& c, std::uint8_t type, const std::vector<std::uint8_t>& payload);
    // One message of the shared message layer (engine/wire/server_messages.h).
    template <class Message>
    void send(Client& c, const Message& m) {
        send(c, engine::wire::typeOf(m), engine::wire::payloadOf(m));
    }
    void sendError(Client& c, engine::wire::ServerError code);
    void sendNotice(Client& c, engine::wire::NoticeKind kind, std::string_view text);

    // Profiles (profiles.cpp).
    void onLogin(Client& c, const std::uint8_t* p, int n);
    void onCreateProfile(Client& c, const std::uint8_t* p, int n);
    void onStats(Client& c, const std::uint8_t* p, int n);
    void onSolo(Client& c, const std::uint8_t* p, int n);
    void bindProfile(Client& c, ProfileRecord profile, std::string_view token, FriendLists lists);
    void unbindProfile(Client& c);

    // Friends (friends.cpp).
    struct FriendChange;
    void onFriendRequest(Client& c, const std::uint8_t* p, int n);
    void onAnswerFriendRequest(Client& c, const std::uint8_t* p, int n);
    void onRemoveFriend(Client& c, const std::uint8_t* p, int n);
    // What a friend change asked by `c` (of profile `me`) came to, once the store has made it.
    void friendChanged(Client* c, const std::string& me, const std::string& myNick, FriendChange& change);
    // The lists of a profile changed in the store: they are loaded again here (where it is online)
    // and the other processes are told to do so too.
    void refreshFriendList(const std::string& profileId);
    void reloadFriendList(const std::string& profileId);
    void pushFriendsOf(const std::string& profileId);
    std::uint8_t statusOf(const std::string& profileId) const;
    const std::vector<Client*>* connectionsOf(const std::string& profileId) const;

    // Invitations (invitations.cpp).
    void onInvite(Client& c, const std::uint8_t* p, int n);
    void onAnswerInvitation(Client& c, const std::uint8_t* p, int n);
    static engine::wire::Invitation invitationFrom(const Client& inviter);
    void sendInvitation(Client& invitee, const Invitation& inv);
    void withdrawInvitations(Client& inviter);
    void expireInvitations(double now);

    // Sessions and relay (sessions.cpp).
    void onCreateServer(Client& c, const std::uint8_t* p, int n);
    void onServerList(Client& c);
    void onJoinServer(Client& c, const std::uint8_t* p, int n);
    void onRelay(Client& c, const std::uint8_t* p, int n);
    void onLeave(Client& c);
    void onRoomInRun(Client& c, const std::uint8_t* p, int n);
    Session& openSession(Client& host, std::string name, bool friendsOnly);
    bool joinSession(Client& c, Session& s);
    void leaveSession(Client& c);
    void sendSessionOpened(Client& c);
    void publishMembers(const Session& s);
    void statusChanged(const Session& s);

    // Town and chat (town.cpp, chat.cpp).
    void onTownPosition(Client& c, const std::uint8_t* p, int n);
    void leaveTown(Client& c);
    void sendTownLists();
    void onChat(Client& c, const std::uint8_t* p, int n);
    void onTranslate(Client& c, const std::uint8_t* p, int n);

    // Files (file_requests.cpp).
    static bool isFileMessage(std::uint8_t type);
    // True while `c`'s message of this type must wait for the answers of its file messages.
    bool waitsForFiles(const Client& c, std::uint8_t type) const;
    void onFileMessage(Client& c, std::uint8_t type, const std::uint8_t* p, int n);
    // A job on the file worker that runs what waits in the inbox.
    void submitFiles();
    void filesAnswered(const FileAnswers& answers);
    void filesClosed(std::uint64_t connection);
    FileRequester requester(const Client& c) const;

    // The other processes (cluster.cpp): what each has published of its players, sessions and town.
    struct ConnInfo {
        std::uint64_t conn = 0;
        std::string profileId, nick, version;
        bool developer = false;
    };
    struct RemoteConn {
        std::uint64_t conn = 0;
        std::string nick, version;
        bool busy = false;   // playing with others: cannot be invited
        bool onRun = false;
    };
    struct SessionSummary {
        std::uint32_t id = 0;
        std::string name, hostProfile, hostNick, version;
        std::uint8_t count = 0;
        bool friendsOnly = false, inRun = false;
    };
    struct RemoteTownEntry {
        std::uint32_t townId = 0, session = 0;
        std::string nick;
        TownPresence town;
    };
    struct Node {
        std::unordered_map<std::string, std::vector<RemoteConn>> presence;
        std::vector<SessionSummary> sessions;
        std::vector<RemoteTownEntry> town;
    };
    // An invitation that a player of another process sent to a player here: the process holds it,
    // and when that process goes the player here is told it is gone.
    struct RemoteInvitation {
        std::uint16_t node = 0;
        std::string inviteeProfile;
        std::string inviterId;
        double expires = 0;
    };
    class ProxyLink;

    bool clustered() const { return bus_ != nullptr; }
    std::uint16_t node() const { return bus_ ? bus_->node() : 0; }
    void publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes);
    std::vector<std::uint8_t> busHeader(std::uint8_t kind) const;
    void clusterTick(double now);
    bool heardFrom(std::uint16_t from, double now);  // true for a node not heard of until now
    void nodeGone(std::uint16_t from, const char* why);
    void endSpanning(std::uint16_t node);
    void sendSnapshot(std::uint16_t toNode);
    void askSnapshot(std::uint16_t node, bool fresh);
    void publishPresence(const std::string& profileId);
    void appendPresence(std::vector<std::uint8_t>& m, const std::string& profileId) const;
    void setRemotePresence(std::uint16_t from, Node& node, const std::string& profileId, std::vector<RemoteConn> conns);
    void noteRemoteInvitation(std::uint16_t from, const std::string& inviteeProfile, const std::uint8_t* payload, int size);
    void forgetRemoteInvitations(const std::string& inviterId, const std::string& inviteeProfile);
    void withdrawRemoteInvitations(std::uint16_t node);
    void publishSessions(std::uint16_t toNode = 0);
    void publishTown();
    bool presentElsewhere(const std::string& profileId) const;
    std::string versionOf(const std::string& profileId) const;
    void sendToProfile(const std::string& profileId, std::uint8_t type, const std::vector<std::uint8_t>& payload);
    template <class Message>
    void sendToProfile(const std::string& profileId, const Message& m) {
        sendToProfile(profileId, engine::wire::typeOf(m), engine::wire::payloadOf(m));
    }
    void sendToConnection(std::uint16_t toNode, std::uint64_t conn, std::uint64_t proxy, std::uint8_t type,
                          const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body, std::size_t bodySize);
    Client& makeProxy(std::uint16_t from, const ConnInfo& info);
    void closeProxy(Client& proxy);
    void sweepProxies();
    void forwardToSeat(Client& c, const std::uint8_t* bytes, int length);
    std::uint32_t globalSession(const Client& c) const;
    std::uint32_t newSessionId();
    bool forwardAnswer(Client& c, const std::string& inviterId, bool accept);
    bool forwardJoin(Client& c, std::uint32_t sessionId);
    void pushFriendListLocal(const std::string& profileId);
    void pushFriendsOfLocal(const std::string& profileId);
    void acceptInvitation(Client& inviter, Client& invitee);
    void joinById(Client& c, std::uint32_t id);
    std::vector<SessionSummary> ownSessions() const;  // the sessions this process holds
    std::vector<SessionSummary> visibleSessions() const;

    // Handlers of the bus messages.
    void onBusPresence(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusPresenceAll(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusSnapshotAsk(std::uint16_t from, const std::uint8_t* p, int n, bool freshNode);
    void onBusToConnection(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusProxyMessage(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusJoin(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusAnswer(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusSessions(std::uint16_t from, const std::uint8_t* p, int n);
    void onBusTown(std::uint16_t from, const std::uint8_t* p, int n);

    StoreWorker& store_;
    FileWorker& files_;
    FileInbox fileInbox_;
    HubOptions options_;
    Clock clock_;
    WallClock wallClock_;

    std::uint64_t nextConnection_ = 1;
    std::uint32_t nextSession_ = 1;
    std::unordered_map<std::uint64_t, Client> clients_;
    std::unordered_map<std::uint32_t, Session> sessions_;
    std::unordered_map<std::string, std::vector<Client*>> online_;  // profile id -> its connections
    FriendCache friends_;  // the lists of the profiles online here
    std::vector<Client*> town_;
    std::vector<Invitation> invitations_;
    double nextTownList_ = 0;
    double nextStoreFailureLog_ = 0;
    std::vector<std::uint8_t> scratch_;

    RelayPath* relayPath_ = nullptr;
    Bus* bus_ = nullptr;
    std::unordered_map<std::uint16_t, Node> nodes_;
    PeerSilence silence_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Link>> proxyLinks_;
    std::vector<std::uint64_t> droppedProxies_;
    std::vector<RemoteInvitation> remoteInvitations_;
    double nextHeartbeat_ = 0;
    bool sessionsDirty_ = false;
    bool townShared_ = false;  // the last town published held players
    bool leftCluster_ = false;
};

}  // namespace server

namespace server {

template <class Work, class Done>
void Hub::ask(Client& c, Work work, Done done) {
    c.waiting = true;
    const std::uint64_t id = c.id;
    store_.submit([this, id, work = std::move(work), done = std::move(done)](Store& store) -> std::function<void()> {
        // Shared, so that the work handed back stays copyable whatever the result holds.
        auto result = std::make_shared<decltype(work(store))>(work(store));
        return [this, id, done, result] {
            const auto it = clients_.find(id);
            Client* asker = it == clients_.end() ? nullptr : &it->second;
            if (asker) asker->waiting = false;
            done(asker, *result);
            if (asker) resume(*asker);
        };
    });
}

}  // namespace server
