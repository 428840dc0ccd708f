// What the game-server client does with the server's messages: a message cut anywhere changes
// nothing, lists are sorted and replaced whole, queues keep their caps, names that would become
// file names are taken only when they are plain, and a download stops at its size limit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <SDL3/SDL_timer.h>

#include "engine/text/translate.h"
#include "engine/wire/message_types.h"
#include "game/online/server/online_client.h"
#include "support/online_harness.h"

namespace {

namespace state = game::online_state;
namespace wire = engine::wire;
using testsupport::Bytes;
using testsupport::handle;
using testsupport::Payload;
using testsupport::serverMessage;
using wire::ServerMessage;

// Everything a message may change, as text, so that two clients can be compared whole.
std::string describe(const game::OnlineClient& c) {
    std::ostringstream o;
    // The one-byte fields go through int(), since a stream would print a std::uint8_t as a
    // character and a zero as an unreadable byte. Floats are printed with the stream's default six
    // significant digits, so two clients that differ by less than that compare as equal.
    o << "state " << int(c.state) << " auto " << c.autoReconnect << " retry " << c.retryTimer << "/" << c.retryDelay
      << "\nprofile " << c.profile.id << "|" << c.profile.token << "|" << c.profile.nick << "|" << c.profile.code
      << "\nnick " << c.pendingNick << "\nnotice " << c.notice << " " << c.noticeTimer << " " << c.noticeIsError
      << "\nfriends";
    // Each list is written entry by entry in its stored order, so a reordering shows up as a
    // difference just as an added or removed entry does.
    for (const game::FriendEntry& f : c.friends)
        o << " [" << f.id << " " << f.nick << " " << f.code << " " << f.version << " " << int(f.status) << " " << f.runs
          << " " << f.bestTimeSeconds << " " << int(f.bestStage) << " " << f.bestKills << " " << int(f.hero) << " "
          << f.minutesSinceSeen << "]";
    o << "\nrequests";
    for (const game::FriendRequest& r : c.incomingRequests) o << " in:" << r.id << "/" << r.nick;
    for (const game::FriendRequest& r : c.outgoingRequests) o << " out:" << r.id << "/" << r.nick;
    o << "\ninvitations";
    for (const game::GameInvitation& i : c.invitations) o << " " << i.inviterId << "/" << i.inviterNick << "/" << i.age;
    o << "\nevents";
    for (const game::OnlineEvent& e : c.events) o << " " << e.kind << ":" << e.value;
    o << "\nsession " << c.relaySession << " " << c.hostNick << " " << c.sessionSlot << " " << c.roomName << " "
      << c.sessionFriendsOnly << "\nrelay";
    // A queued packet is represented by its size and first byte, with -1 for an empty one, which
    // keeps p[0] from being read where there is nothing. The conditional has type int, so the byte
    // prints as a number. Packets that differ later in their bytes look the same here.
    for (const Bytes& p : c.relayQueue) o << " " << p.size() << ":" << (p.empty() ? -1 : p[0]);
    o << "\nservers " << c.serverListAge;
    for (const game::OnlineServerEntry& s : c.servers)
        o << " [" << s.id << " " << s.name << " " << s.hostNick << " " << s.version << " " << int(s.players) << "/"
          << int(s.maxPlayers) << " " << int(s.visibility) << " " << s.inRun << s.hostIsFriend << "]";
    o << "\ntown " << c.townListAge << " " << c.townListCounter;
    // Of the look only the length is compared; its bytes are checked in the sorting test instead.
    for (const game::OnlineTownPlayer& p : c.townPlayers)
        o << " [" << p.id << " " << p.name << " " << int(p.hero) << " " << p.look.size() << " " << p.x << " " << p.y
          << " " << p.heading << " " << int(p.flags) << " " << p.inMySession << "]";
    o << "\nchat";
    for (const game::ChatQueueEntry& e : c.chatQueue) o << " " << e.team << e.name << ":" << e.text;
    o << "\ntranslations";
    for (const game::TranslationResult& t : c.translationQueue)
        o << " " << t.requestId << t.ok << t.text << t.sourceLanguage;
    o << "\nacks";
    for (const std::string& a : c.uploadAcks) o << " " << a;
    o << "\nreplays " << c.replayListState;
    for (const game::OnlineReplayEntry& r : c.replays)
        o << " [" << r.name << " " << r.nick << " " << r.version << " " << r.heroClass << " " << r.result << " "
          << int(r.stage) << " " << r.durationSeconds << " " << r.recordedAt << "]";
    // The download appears as its counters and byte counts, not as its data, so a comparison
    // notices a chunk that was added but not one whose bytes were swapped for others of equal
    // length.
    o << "\ndownload " << c.pendingReplay << " " << c.replayChunks.size() << " " << c.replayChunkTotal << " "
      << c.replayNextChunk << " " << c.replayDone << " " << c.finishedReplayName << " " << c.finishedReplayBytes.size()
      << "\nping " << c.pingMs << " " << c.pingSentAt << " " << c.pingSampleCount;
    return o.str();
}

// A logged-in client in a relay session, with a download running, a nick waiting and an
// invitation: every message has something to change.
void prepare(game::OnlineClient& c) {
    // The values are chosen to meet the samples below: relaySession 1 lets a relayed packet in,
    // "r1" is the replay whose chunk arrives, and invitation "5" is the one withdrawn. The profile
    // id "17" differs from the "18" of the login sample, so that accepting the login shows.
    // Changing one side without the other can leave a sample with nothing to change.
    c.enabled = true;
    c.state = state::LoggedIn;
    c.profile = {"17", "tajny", "Ola", "ABCD1234"};
    c.relaySession = 1;
    c.pendingReplay = "r1";
    c.pendingNick = "Nowy";
    c.invitations = {{"5", "Ala", 1.0f}};
}

// One server message for the cut test: the type and the payload are kept apart so that a cut can
// be counted in payload bytes, without the type byte.
struct Sample {
    ServerMessage type;
    Bytes payload;
    std::size_t completeFrom;  // payload bytes from which a shorter message is still whole
};

// Builds one well-formed payload per tested message type. A completeFrom of 0 in the table stands
// for "the full payload is needed" and is replaced by the real size before the list is returned.
// Two rows give their own value, because they end in free-length data: a relayed packet is whole
// from its first byte, and a replay chunk from 7 bytes, which are 1 + 2 for the name "r1" and 2 +
// 2 for index and total.
std::vector<Sample> samples() {
    // On the wire the status byte stands before the version string, while describe() prints them
    // the other way round. The two friends differ in status and in their last number, so that both
    // an online and an offline entry are read.
    const Bytes friend1 =
        Payload().str("5").str("Ala").str("C1").u8(1).str("0.112.3").u32(3).u32(400).u8(2).u32(90).u8(1).u32(0);
    const Bytes friend2 =
        Payload().str("6").str("Bob").str("C2").u8(0).str("").u32(0).u32(0).u8(1).u32(0).u8(0).u32(70);
    // One stored replay as the server sends it, with the stage byte between the hero class and the
    // result. The closing string has no counterpart in describe(), but it belongs to the entry:
    // leaving it out would shift the reading of whatever entry follows.
    const Bytes entry = Payload()
                            .str("r7")
                            .str("Ala")
                            .str("0.112.3")
                            .str("Rycerz")
                            .u8(3)
                            .str("smierc")
                            .u32(600)
                            .u32(1700000000)
                            .str("x");
    // Counts precede the lists they belong to, so a cut may fall between entries as well as inside
    // one. Lists with two entries matter here: a client that stored the first entry before reading
    // the second would be caught by the cut test.
    std::vector<Sample> list = {
        {ServerMessage::LoginAccepted, testsupport::loginAccepted("18", "tok", "Ala", "CODE1234"), 0},
        {ServerMessage::Error, Payload().u8(3), 0},
        {ServerMessage::Friends,
         Payload().u8(2).raw(friend1).raw(friend2).u8(1).str("8").str("Ewa").u8(1).str("9").str("Jan"), 0},
        {ServerMessage::Invitation, Payload().str("6").str("Bob").str("tekst"), 0},
        {ServerMessage::RelaySession, Payload().u8(1).str("Ala").u8(2).u32(0).str("Pokoj").u8(1), 0},
        {ServerMessage::RelayedPacket, Bytes{1, 9, 9}, 1},
        {ServerMessage::InvitationDeclined, Payload().str("Ala"), 0},
        {ServerMessage::Notice, Payload().u8(1).str("Ala"), 0},
        {ServerMessage::PlayerLeft, Payload().u8(2), 0},
        {ServerMessage::InvitationWithdrawn, Payload().str("5"), 0},
        {ServerMessage::ServerList,
         Payload()
             .u8(2)
             .u32(1)
             .str("Gra")
             .str("Ala")
             .u8(1)
             .u8(4)
             .u8(0)
             .u8(0)
             .str("0.112.3")
             .u8(1)
             .u32(2)
             .str("Inna")
             .str("Bob")
             .u8(2)
             .u8(4)
             .u8(1)
             .u8(1)
             .str("0.111.0")
             .u8(0),
         0},
        {ServerMessage::TownPlayers,
         Payload().u8(1).u32(42).str("Ala").u8(2).u8(3).u8(1).u8(2).u8(3).i16(-1234).i16(500).u8(64).u8(5).u8(1), 0},
        {ServerMessage::Chat, Payload().u8(1).str("Ala").str("hej"), 0},
        {ServerMessage::UploadStored, Payload().str("p0123abcd"), 0},
        {ServerMessage::StoredReplays, Payload().u8(1).u8(2).raw(entry).raw(entry), 0},
        {ServerMessage::ReplayChunk, Payload().str("r1").u16(0).u16(2).raw(Bytes{1, 2, 3}), 7},
        {ServerMessage::Translation, Payload().u32(7).u8(1).str("hello").str("pl"), 0},
    };
    // Fills in the default, so the rows need not repeat their own length. The sizes given by hand
    // are non-zero and stay as they are.
    for (Sample& s : list)
        if (s.completeFrom == 0) s.completeFrom = s.payload.size();
    return list;
}

TEST(OnlineMessagesIn, AMessageCutShortChangesNothing) {
    // prepare() sets the same values on each client, so this one text serves as the "before" of
    // all the fresh clients below.
    game::OnlineClient reference;
    prepare(reference);
    const std::string before = describe(reference);
    for (const Sample& s : samples()) {
        // serverMessage() puts the type byte in front of the payload, which is why the cuts below
        // count from 1.
        const Bytes whole = serverMessage(s.type, s.payload);
        {
            // The full message has to have an effect first. Without this check a sample that the
            // client ignores for some other reason, such as a wrong id, would pass all its cuts
            // while proving nothing. The client is a fresh one, so nothing carries over from one
            // sample to the next.
            game::OnlineClient c;
            prepare(c);
            handle(c, whole);
            EXPECT_NE(describe(c), before) << "the whole message '" << char(s.type) << "' changes something";
        }
        // A stored-replay list cut short keeps its whole entries (its own test below).
        if (s.type == ServerMessage::StoredReplays) continue;
        // Starts with the type byte alone and stops one byte short of a whole message. The chunk
        // sample has 10 payload bytes and is cut to 0 through 6; from 7 on its header is complete
        // and the data is merely shorter, which the client may accept.
        for (std::size_t cut = 0; cut < s.completeFrom; ++cut) {
            game::OnlineClient c;
            prepare(c);
            // The 1 keeps the type byte, so the client still recognises the message and has to
            // notice the missing payload itself.
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(1 + cut));
            handle(c, part);
            EXPECT_EQ(describe(c), before) << "'" << char(s.type) << "' cut to " << cut << " payload bytes";
        }
    }
    // Unknown types and nothing at all are ignored too.
    for (const Bytes& odd : {Bytes{}, Bytes{'a', 1, 2}, Bytes{'y'}, Bytes{0}, Bytes{255, 0}}) {
        // The empty message goes in as a null pointer with length 0, so the length has to be
        // tested before the type byte is read. The others carry a type the client does not know,
        // including the extremes 0 and 255.
        game::OnlineClient c;
        prepare(c);
        c.handleMessage(odd.empty() ? nullptr : odd.data(), static_cast<int>(odd.size()));
        EXPECT_EQ(describe(c), before);
    }
}

// A stored-replay list cut short keeps the whole entries before the cut and ends the wait for the
// list as a whole one would, by its access byte (read as 0 when it is missing).
TEST(OnlineMessagesIn, AStoredReplayListCutShortKeepsItsWholeEntriesAndEndsTheWait) {
    // The entry takes 37 bytes: 3 + 4 + 8 + 4 for the strings up to the hero class, 1 for the
    // stage, 7 for the result, 4 + 4 for the two numbers and 2 for the last string. Each string
    // has a length byte in front. The cases below derive their cuts from entry.size(), so its
    // texts may change freely.
    const Bytes entry =
        Payload().str("r7").str("Ala").str("0.112.3").str("Mag").u8(3).str("smierc").u32(600).u32(9).str("x");
    // The access byte comes first and the entry count second, hence the 2 that the cuts below add
    // before the first entry.
    const Bytes whole = Payload().u8(1).u8(2).raw(entry).raw(entry);
    struct Case {
        const char* name;
        std::size_t payloadBytes;
        std::size_t entries;
        std::int32_t state;
    };
    // The first cut inside an entry leaves 5 of its bytes, the name "r7" and a broken nick. The
    // other leaves exactly 3, so the name is complete and everything after it is missing; such an
    // entry must still be dropped. A payload of one byte has the access byte but no count, which
    // reads as an empty list.
    const Case cases[] = {
        {"whole", whole.size(), 2, game::replay_list_state::Loaded},
        {"cut inside the second entry", 2 + entry.size() + 5, 1, game::replay_list_state::Loaded},
        {"cut inside the first entry", 2 + 3, 0, game::replay_list_state::Loaded},
        {"cut after the access byte", 1, 0, game::replay_list_state::Loaded},
        {"nothing after the type", 0, 0, game::replay_list_state::NoAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::OnlineClient client;
        // Starts from a client that is waiting and still holds three old entries. Ending with 0
        // entries therefore shows that the old list is thrown away even when the new one yields
        // nothing, and leaving Loading shows that the wait is over.
        client.replayListState = game::replay_list_state::Loading;
        client.replays.resize(3);
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.payloadBytes));
        handle(client, serverMessage(ServerMessage::StoredReplays, part));
        EXPECT_EQ(client.replayListState, c.state);
        ASSERT_EQ(client.replays.size(), c.entries);
        // A blank name here would mean that an entry was added before it had been read to its end.
        for (const game::OnlineReplayEntry& r : client.replays) EXPECT_EQ(r.name, "r7");
    }
}

// The session's slot becomes the game's player slot: a guest's must be 1 to 3 and the host's 0;
// a session offered at any other slot is not taken at all.
TEST(OnlineMessagesIn, ARelaySessionIsTakenOnlyAtASlotOfItsRole) {
    // The guest flag selects both the first payload byte and the expected role: 1 makes the client
    // a guest, which it stores as relaySession 2, and 0 makes it the host, stored as 1.
    struct Case {
        bool guest;
        std::uint8_t slot;
        bool taken;
    };
    // Both ends of the guest range, 1 and 3, are taken, and its neighbours 0 and 4 are refused.
    // The value 255 would turn into -1 if the byte were ever read as signed.
    const Case cases[] = {{true, 1, true},    {true, 3, true},  {true, 0, false}, {true, 4, false},
                          {true, 255, false}, {false, 0, true}, {false, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.guest << " " << int(c.slot));
        game::OnlineClient client;
        client.state = state::LoggedIn;
        const std::string before = describe(client);
        handle(client, serverMessage(ServerMessage::RelaySession,
                                     Payload().u8(c.guest ? 1 : 0).str("Ala").u8(c.slot).u32(0).str("Pokoj").u8(0)));
        if (!c.taken) {
            // Comparing the whole text also covers the event queue, so a refused session must not
            // announce itself to the game either.
            EXPECT_EQ(describe(client), before);
            continue;
        }
        EXPECT_EQ(client.relaySession, c.guest ? 2u : 1u);
        EXPECT_EQ(client.sessionSlot, c.slot);
        // The slot reaches the game through the event's value as well as through sessionSlot, and
        // the two have to agree.
        const game::OnlineEvent event = client.popEvent();
        EXPECT_EQ(event.kind, c.guest ? game::online_event::JoinedSession : game::online_event::HostingSession);
        EXPECT_EQ(event.value, c.slot);
    }
}

TEST(OnlineMessagesIn, FriendsAndServersAreSortedAndReplacedWhole) {
    game::OnlineClient c;
    // Builds a friend from the three values that matter for sorting; the rest is empty or zero.
    // bytes() gives the lambda a plain byte vector to return, which raw() can append.
    auto person = [](const char* id, const char* nick, std::uint8_t status) {
        return Payload().str(id).str(nick).str("").u8(status).str("").u32(0).u32(0).u8(1).u32(0).u8(0).u32(0).bytes();
    };
    // The ids number the friends in the order sent, so the result can be read as a permutation of
    // 1 to 6. The two zero bytes at the end are the counts of the two request lists, which must be
    // present even when both are empty.
    handle(c, serverMessage(ServerMessage::Friends, Payload()
                                                        .u8(6)
                                                        .raw(person("1", "zed", 0))
                                                        .raw(person("2", "Zed", 1))
                                                        .raw(person("3", "ab", 0))
                                                        .raw(person("4", "Ola", 3))
                                                        .raw(person("5", "Ola", 2))
                                                        .raw(person("6", "Ol", 1))
                                                        .u8(0)
                                                        .u8(0)));
    std::string order;
    for (const game::FriendEntry& f : c.friends) order += f.id;
    // Online first; then byte order ('Z' before 'a', a prefix first); equal nicks as the server sent them.
    EXPECT_EQ(order, "645231");

    // Builds a list entry whose name, run flag and friend flag vary, since these decide the order;
    // host, player counts, visibility and version stay constant.
    auto server = [](std::uint32_t id, const char* name, bool inRun, bool friendHost) {
        return Payload()
            .u32(id)
            .str(name)
            .str("h")
            .u8(1)
            .u8(4)
            .u8(0)
            .u8(inRun ? 1 : 0)
            .str("v")
            .u8(friendHost ? 1 : 0)
            .bytes();
    };
    // A non-zero age makes the reset visible, as a new client may already stand at 0.
    c.serverListAge = 50.0f;
    handle(c, serverMessage(ServerMessage::ServerList, Payload()
                                                           .u8(5)
                                                           .raw(server(1, "b", true, false))
                                                           .raw(server(2, "a", true, true))
                                                           .raw(server(3, "c", false, false))
                                                           .raw(server(4, "b", false, true))
                                                           .raw(server(5, "a", false, false))));
    order.clear();
    for (const game::OnlineServerEntry& s : c.servers) order += std::to_string(s.id);
    // Servers hosted by friends come first, then those not in a run, then the name decides. So 4
    // "b" precedes 2 "a" because 2 is in a run, and 5 "a" precedes 3 "c" by name; 1 is last, in a
    // run and without a friend.
    EXPECT_EQ(order, "42531");
    EXPECT_EQ(c.serverListAge, 0.0f);

    // Coordinates travel as signed hundredths: -1234 becomes -12.34 and 32000 becomes 320. The
    // heading is a fraction of a full turn in 256 steps, so 64 is a quarter turn, π/2 or about
    // 1.5708. The byte 2 before 7 and 8 is the length of the look.
    handle(c, serverMessage(
                  ServerMessage::TownPlayers,
                  Payload().u8(1).u32(42).str("Ala").u8(2).u8(2).u8(7).u8(8).i16(-1234).i16(32000).u8(64).u8(5).u8(1)));
    ASSERT_EQ(c.townPlayers.size(), 1u);
    const game::OnlineTownPlayer& p = c.townPlayers[0];
    EXPECT_EQ(p.look, (Bytes{7, 8}));
    EXPECT_FLOAT_EQ(p.x, -12.34f);
    EXPECT_FLOAT_EQ(p.y, 320.0f);
    EXPECT_FLOAT_EQ(p.heading, 1.5707964f);
    EXPECT_EQ(p.flags, 5);
    EXPECT_TRUE(p.inMySession);
    EXPECT_EQ(c.townListCounter, 1u);
}

TEST(OnlineMessagesIn, NamesThatWouldBecomeFileNamesMustBePlain) {
    // One character above the longest accepted name; the 64 letters 'b' further down are the
    // longest that still pass.
    const std::string tooLong(65, 'a');
    // Covers path separators of both kinds, a dot, an empty name, bytes outside ASCII and a space.
    // "ok_1" below shows that letters, digits and the underscore are plain.
    const char* const unsafe[] = {"../save", "a/b", "a\\b", "x.qvr", "", "z\xc3\xb3\xc5\x82w", "a b"};
    game::OnlineClient c;
    Payload list;
    // The leading 0 is the access byte. The count is 7 + 3 = 10: the unsafe names plus "ok_1", the
    // overlong one and the one of 64 letters. A new name in the array is counted by itself, a
    // further direct call of entry() is not.
    list.u8(0).u8(static_cast<std::uint8_t>(std::size(unsafe) + 3));
    auto entry = [&](const std::string& name) {
        list.str(name).str("Ala").str("0.112.3").str("Mag").u8(2).str("smierc").u32(1).u32(2).str("");
    };
    entry("ok_1");
    for (const char* name : unsafe) entry(name);
    entry(tooLong);
    entry(std::string(64, 'b'));
    handle(c, serverMessage(ServerMessage::StoredReplays, list));
    // The access byte alone sets this state; the entries that came with it are still kept.
    EXPECT_EQ(c.replayListState, game::replay_list_state::NoAccess);
    // The good names stand first and last, so a bad one must be skipped on its own: its remaining
    // fields have to be read past, and the reading must go on.
    ASSERT_EQ(c.replays.size(), 2u);
    EXPECT_EQ(c.replays[0].name, "ok_1");
    EXPECT_EQ(c.replays[1].name, std::string(64, 'b'));

    for (const char* name : unsafe) handle(c, serverMessage(ServerMessage::UploadStored, Payload().str(name)));
    handle(c, serverMessage(ServerMessage::UploadStored, Payload().str(tooLong)));
    EXPECT_TRUE(c.uploadAcks.empty());
    // Twenty acknowledgements with plain names are enough to fill the queue. That "p0" comes out
    // first shows that the oldest is kept when room runs out.
    for (int i = 0; i < 20; ++i)
        handle(c, serverMessage(ServerMessage::UploadStored, Payload().str("p" + std::to_string(i))));
    EXPECT_EQ(c.uploadAcks.size(), game::kUploadAckCap);
    std::string first;
    ASSERT_TRUE(c.popUploadAck(first));
    EXPECT_EQ(first, "p0");

    // A download is asked for only under a plain name, so no chunk can finish under another.
    c.state = state::LoggedIn;
    // The login comes first because requestReplay() does nothing without one; otherwise the empty
    // pendingReplay would say nothing about the name.
    c.requestReplay("../save");
    EXPECT_TRUE(c.pendingReplay.empty());
}

TEST(OnlineMessagesIn, ReplayChunksFinishAbandonOrStopAtTheSizeLimit) {
    // The data has no length of its own and runs to the end of the message, so an empty vector
    // makes a valid chunk without bytes.
    auto chunk = [](const std::string& name, std::uint16_t index, std::uint16_t total, const Bytes& bytes) {
        return serverMessage(ServerMessage::ReplayChunk, Payload().str(name).u16(index).u16(total).raw(bytes));
    };
    // requestReplay() needs the logged-in state and sets pendingReplay, against which the name in
    // each chunk is compared. Each block below starts from its own client.
    auto downloading = [] {
        game::OnlineClient c;
        c.state = state::LoggedIn;
        c.requestReplay("r1");
        return c;
    };
    {
        game::OnlineClient c = downloading();
        handle(c, chunk("r1", 0, 1, {5, 6}));  // one chunk: finished at once
        std::string name;
        Bytes bytes;
        ASSERT_TRUE(c.takeReplayDownload(name, bytes));
        EXPECT_EQ(name, "r1");
        EXPECT_EQ(bytes, (Bytes{5, 6}));
        EXPECT_TRUE(c.pendingReplay.empty());
    }
    {
        game::OnlineClient c = downloading();
        // A foreign name is passed over without harming the running download, unlike a wrong index
        // under the right name: the chunk 0 sent next is still accepted.
        handle(c, chunk("inna", 0, 2, {1}));  // another replay's chunk
        handle(c, chunk("r1", 0, 3, {1}));
        handle(c, chunk("r1", 1, 3, {2}));
        // Two of three chunks make 200 / 3, cut down to 66.
        EXPECT_EQ(c.replayDownloadPercent(), 66);
        handle(c, chunk("r1", 1, 3, {2}));  // a chunk out of turn abandons the download
        EXPECT_TRUE(c.pendingReplay.empty());
        EXPECT_FALSE(c.replayDone);
        // This would be the right last chunk, but after the download was abandoned it must not
        // bring it to a finish.
        handle(c, chunk("r1", 2, 3, {3}));
        EXPECT_FALSE(c.replayDone);
    }
    {
        game::OnlineClient c = downloading();
        // A total of 0 still counts as a finished download, so takeReplayDownload() returns true,
        // and the empty bytes are how a caller tells that the replay is missing. The 9 put into
        // the vector beforehand shows that old contents do not remain.
        handle(c, chunk("r1", 0, 0, {}));  // not on the server
        std::string name;
        Bytes bytes{9};
        ASSERT_TRUE(c.takeReplayDownload(name, bytes));
        EXPECT_EQ(name, "r1");
        EXPECT_TRUE(bytes.empty());
    }
    // Starts one byte below the limit: one byte more lands exactly on it and is accepted, two go
    // over by one and end the download.
    for (std::size_t size : {std::size_t(1), std::size_t(2)}) {
        game::OnlineClient c = downloading();
        // Filling the buffer by hand saves sending that much data. replayNextChunk has to be set
        // to match the chunk's index 5, or it would be abandoned as out of turn before the size
        // mattered. The total of 9 keeps it from being the last one.
        c.replayChunks.resize(game::kReplayDownloadLimit - 1);
        c.replayNextChunk = 5;
        handle(c, chunk("r1", 5, 9, Bytes(size, 1)));
        if (size == 1) {
            EXPECT_EQ(c.replayChunks.size(), game::kReplayDownloadLimit);
            EXPECT_EQ(c.replayNextChunk, 6);
        } else {
            // Stopping frees what was gathered and leaves replayDone unset, so a truncated replay
            // cannot be taken as a finished one.
            EXPECT_TRUE(c.pendingReplay.empty()) << "beyond the limit the download stops";
            EXPECT_TRUE(c.replayChunks.empty());
            EXPECT_FALSE(c.replayDone);
        }
    }
}

TEST(OnlineMessagesIn, QueuesKeepTheirCapsAndAFullRelayQueueResetsTheConnection) {
    game::OnlineClient c;
    // The running number goes into the chat text and into the request id, so the first entry
    // popped from each queue tells which end was kept.
    for (int i = 0; i < 70; ++i) {
        handle(c, serverMessage(ServerMessage::Chat, Payload().u8(0).str("Ala").str("linia " + std::to_string(i))));
        handle(c, serverMessage(ServerMessage::Translation, Payload().u32(std::uint32_t(i)).u8(1).str("t").str("pl")));
    }
    handle(c, serverMessage(ServerMessage::Chat, Payload().u8(0).str("Ala").str("")));
    EXPECT_EQ(c.chatQueue.size(), game::kChatQueueCap);
    EXPECT_EQ(c.translationQueue.size(), game::kTranslationQueueCap);
    game::ChatQueueEntry line;
    // Number 0 must still be there: once the queue is full it is the newcomers that are turned
    // away.
    ASSERT_TRUE(c.popChat(line));
    EXPECT_EQ(line.text, "linia 0");
    game::TranslationResult result;
    ASSERT_TRUE(c.popTranslation(result));
    EXPECT_EQ(result.requestId, 0u);

    // Relayed packets are never dropped: the game drains the queue every frame, and a queue that
    // still fills up ends the session with a notice.
    c.state = state::LoggedIn;
    c.relaySession = 1;
    // Fills the queue exactly to its cap, which is still allowed; the connection is reset by the
    // one packet after that.
    for (std::size_t i = 0; i < game::kRelayQueueCap; ++i)
        handle(c, serverMessage(ServerMessage::RelayedPacket, Bytes{1, 2}));
    EXPECT_EQ(c.relayQueue.size(), game::kRelayQueueCap);
    EXPECT_EQ(c.state, state::LoggedIn);
    handle(c, serverMessage(ServerMessage::RelayedPacket, Bytes{1, 3}));
    EXPECT_EQ(c.state, state::RetryWait);
    // The client waits one second before it tries again.
    EXPECT_EQ(c.retryTimer, 1.0f);
    EXPECT_EQ(c.relaySession, 0u);
    EXPECT_TRUE(c.relayQueue.empty());
    EXPECT_TRUE(c.noticeIsError);
    EXPECT_EQ(c.notice, engine::tr("Utracono połączenie z serwerem gry"));
    // The game learns of the lost session through the event queue, which the reset must therefore
    // leave usable.
    EXPECT_EQ(c.popEvent().kind, game::online_event::SessionEnded);

    // Without a session relayed packets are not taken at all.
    handle(c, serverMessage(ServerMessage::RelayedPacket, Bytes{1, 3}));
    EXPECT_TRUE(c.relayQueue.empty());
}

TEST(OnlineMessagesIn, ErrorsNoticesAndSessionEvents) {
    game::OnlineClient c;
    c.pendingNick = "Nowy";
    // Code 9 neither gives up the waiting nick nor puts up a notice. Code 1 below, the nick being
    // taken, does both and shows its text for six seconds.
    handle(c, serverMessage(ServerMessage::Error, Payload().u8(9)));
    EXPECT_EQ(c.pendingNick, "Nowy");
    EXPECT_EQ(c.noticeTimer, 0.0f);
    handle(c, serverMessage(ServerMessage::Error, Payload().u8(1)));
    EXPECT_TRUE(c.pendingNick.empty());
    EXPECT_EQ(c.notice, engine::tr("Ten nick jest już zajęty"));
    EXPECT_TRUE(c.noticeIsError);
    EXPECT_EQ(c.noticeTimer, 6.0f);
    // Codes without a text of their own share the general one: 0 below the range, 17 just above it
    // and 200 far beyond. Code 16 is the last one here with its own message.
    for (std::uint8_t code : {std::uint8_t(0), std::uint8_t(17), std::uint8_t(200)})
        EXPECT_STREQ(game::onlineErrorText(code), engine::tr("Błąd serwera gry"));
    EXPECT_STREQ(game::onlineErrorText(16), engine::tr("Ten serwer już nie istnieje"));

    handle(c, serverMessage(ServerMessage::Notice, Payload().u8(3).str("Ala")));
    EXPECT_FALSE(c.noticeIsError);
    // The name is looked for inside the text because the wording around it depends on the
    // language; kind 7 below does not use the name it is sent with.
    EXPECT_NE(c.notice.find("Ala"), std::string::npos);
    handle(c, serverMessage(ServerMessage::Notice, Payload().u8(7).str("Ala")));
    EXPECT_EQ(c.notice, engine::tr("Zmieniono nick"));
    // 255 bytes are the most that a string's length byte can state. The notice built around the
    // name must still be cut to 159 bytes.
    handle(c, serverMessage(ServerMessage::InvitationDeclined, Payload().str(std::string(300, 'x').substr(0, 255))));
    EXPECT_TRUE(c.noticeIsError);
    EXPECT_LE(c.notice.size(), 159u);

    handle(c, serverMessage(ServerMessage::SessionEnded, {}));  // no session: no event
    // Opens a session as the host at slot 0, since the two messages after it have an effect only
    // while a session exists.
    handle(c, serverMessage(ServerMessage::RelaySession, Payload().u8(0).str("Ola").u8(0).u32(0).str("P").u8(0)));
    handle(c, serverMessage(ServerMessage::PlayerLeft, Payload().u8(3)));
    handle(c, serverMessage(ServerMessage::SessionEnded, {}));
    std::string seen;
    // Drains the queue until it reports None, and so checks order and number of events together.
    for (game::OnlineEvent e = c.popEvent(); e.kind != game::online_event::None; e = c.popEvent())
        seen += std::to_string(e.kind) + ":" + std::to_string(e.value) + " ";
    // Each pair is kind:value: hosting at slot 0, the player of slot 3 gone, the session over. The
    // first SessionEnded, sent before there was a session, has left no pair.
    EXPECT_EQ(seen, "1:0 4:3 3:0 ");

    // The round trip is the smallest of the last five positive samples.
    while (SDL_GetTicksNS() < 100'000'000ull) SDL_Delay(5);
    // One earlier sample of 30 ms is put in place, so the new one goes to index 1. The ping is
    // dated 80 ms back; the wait above keeps that subtraction from wrapping below zero, and from
    // giving 0, which means that no ping is outstanding.
    c.pingSamples[0] = 30.0f;
    c.pingSampleCount = 1;
    c.pingSentAt = SDL_GetTicksNS() - 80'000'000ull;
    handle(c, serverMessage(ServerMessage::Pong, {}));
    // The smaller of 30 and at least 80 is 30. The new sample can only be bounded from below,
    // because more time passes before the answer is handled.
    EXPECT_EQ(c.pingMs, 30.0f);
    EXPECT_GE(c.pingSamples[1], 80.0f);
    EXPECT_EQ(c.pingSentAt, 0u);
    handle(c, serverMessage(ServerMessage::Pong, {}));  // none outstanding
    EXPECT_EQ(c.pingSampleCount, 2);
}

}  // namespace
