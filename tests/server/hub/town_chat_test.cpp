// The shared town and chat: who is listed to whom, and where a chat line goes.
#include "engine/wire/message.h"
#include "server/support/player.h"

namespace servertest {
namespace {

using server::testing::read;
using server::testing::townPosition;

// Lists already received are discarded first, so a caller does not judge a state from before its
// last step. An empty optional means either that no list came within the time or that the one that
// came did not read; an empty list is a real answer and comes back as a value.
std::optional<std::vector<server::testing::TownEntry>> nextTownList(Player& p, double seconds = 2) {
    p.client.discard(SM::TownPlayers);
    const auto s = p.client.waitFor(SM::TownPlayers, seconds);
    return s ? server::testing::readTownList(*s) : std::nullopt;
}

// The receiver has 43 others around it, three more than a list holds, so the test sees both the
// cut at forty and which players it keeps.
TEST(ServerTown, ListsNameEveryoneElseNearestFirstUpToFortyAndMarkSessionMates) {
    RunningServer server;
    auto me = newPlayer(server, "Ja");
    auto mate = newPlayer(server, "Kolega");
    me->client.send(wire::CreateServer{"Pokoj", false});
    const auto j = me->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(j);
    mate->client.send(wire::JoinServer{server::testing::read<server::testing::SessionOpened>(*j)->sessionId});
    ASSERT_TRUE(mate->client.waitFor(SM::RelaySession));
    me->client.send(CM::TownPosition, townPosition(0, {}, 0, 0, 0, 0));
    mate->client.send(CM::TownPosition, townPosition(1, {1}, 1, 0, 0, 0));

    // 42 windows of one profile, further and further away (each window is its own town player).
    auto crowdOwner = newPlayer(server, "Tlum");
    // All these windows share one nick, so only their ids can tell them apart in the list.
    std::vector<std::unique_ptr<Player>> crowd;
    // The x coordinate runs from 10 to 51 in steps of one. The mate stands at 1 and takes one of
    // the forty places, which leaves 39 for the nearest windows, those from 10 to 48.
    for (int i = 0; i < 42; ++i) {
        crowd.push_back(secondWindow(server, *crowdOwner));
        crowd.back()->client.send(CM::TownPosition, townPosition(2, {}, 10.0f + i, -5.0f, 0, 0));
    }
    std::optional<std::vector<server::testing::TownEntry>> list;
    // Each position comes over its own connection, so early lists may be short. The loop asks
    // again up to fifty times; a missing or unreadable list ends it at once and fails the
    // assertion below.
    for (int tries = 0; tries < 50 && (list = nextTownList(*me)) && list->size() < 40; ++tries) {}
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 40u);
    // A set drops repeats, so forty ids in it at the end prove that no two entries share one.
    std::set<std::uint32_t> ids;
    bool mateSeen = false;
    for (const auto& e : *list) {
        EXPECT_NE(e.name, me->nick) << "the receiver itself is listed";
        ids.insert(e.id);
        if (e.name == mate->nick) {
            mateSeen = true;
            EXPECT_TRUE(e.inMySession);
            EXPECT_EQ(e.look, std::vector<std::uint8_t>{1});
        } else {
            EXPECT_FALSE(e.inMySession);
            // Positions are sent in metres and listed in centimetres: the farthest window
            // expected, at 48, reads 4800 against a bound of 4950, while one at 50 would read 5000
            // and fail.
            EXPECT_LT(e.x, (10 + 39.5) * 100) << "a far one listed before a near one (centimetres)";
        }
    }
    EXPECT_TRUE(mateSeen);
    EXPECT_EQ(ids.size(), 40u) << "each window has its own id";

    // Leaving the town takes a player off the lists; lists keep coming to those who stay.
    mate->client.send(wire::TownPosition{});
    // A default position is the message that leaves the town; the connections themselves stay
    // open.
    for (auto& c : crowd) c->client.send(wire::TownPosition{});
    for (int tries = 0; tries < 50 && (list = nextTownList(*me)) && !list->empty(); ++tries) {}
    // With nobody else in the town the lists still arrive, only empty. Three in a row show that
    // this is not just one last list after the others left.
    for (int n = 0; n < 3; ++n) {
        const auto later = nextTownList(*me);
        ASSERT_TRUE(later);
        EXPECT_TRUE(later->empty());
    }
    // A position that does not read (a look longer than 32 bytes, or cut short) changes nothing.
    mate->client.send(CM::TownPosition, Payload().u8(1).u8(0).u8(33).bytes(std::vector<std::uint8_t>(33, 1)).u32(0).u16(0));
    // The look is announced as two bytes and only one follows.
    mate->client.send(CM::TownPosition, Payload().u8(1).u8(0).u8(2).u8(1));
    // The pause lets the server handle both messages before the next list is judged. The mate is
    // out of the town by now, so a position taken by mistake would put it back and the list would
    // not be empty.
    me->client.pump(0.2);
    const auto unchanged = nextTownList(*me);
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(unchanged->empty());
}

// Host and guest share a session and also stand in the town, the walker is only in the town, and
// the last player is in neither. The host's line must reach the guest alone, so being in a session
// decides where a line goes even for a sender who is in the town.
TEST(ServerChat, TeamLinesStayInTheSessionTownLinesInTheTownAndNeitherGoesBackToTheSender) {
    RunningServer server;
    auto host = newPlayer(server, "Host");
    auto guest = newPlayer(server, "Gosc");
    auto walker = newPlayer(server, "Spacer");
    auto menu = newPlayer(server, "Menu");
    host->client.send(wire::CreateServer{"Pokoj", false});
    const auto j = host->client.waitFor(SM::RelaySession);
    ASSERT_TRUE(j);
    guest->client.send(wire::JoinServer{server::testing::read<server::testing::SessionOpened>(*j)->sessionId});
    ASSERT_TRUE(guest->client.waitFor(SM::RelaySession));
    for (Player* p : {host.get(), guest.get(), walker.get()})
        p->client.send(CM::TownPosition, townPosition(0, {}, 0, 0, 0, 0));
    std::optional<std::vector<server::testing::TownEntry>> seen;
    // The walker's list must show both others before anyone speaks, or a town line could be sent
    // while the server does not know of them yet. If no list comes in time the loop ends with an
    // empty optional, which the assertion catches.
    while ((seen = nextTownList(*walker)) && seen->size() < 2) {}
    ASSERT_TRUE(seen) << "the three never met in the town";

    host->client.send(wire::ChatText{"\tna\x01 druzyne\n"});
    const auto team = guest->client.waitFor(SM::Chat);
    ASSERT_TRUE(team);
    // The leading 1 marks a team line; a town line carries 0. The tab and newline at the ends are
    // trimmed, while the control byte becomes a space beside the one already there, so two spaces
    // stay in the middle: inner runs are not collapsed.
    EXPECT_EQ(team->payload, Payload().u8(1).str(host->nick).str("na  druzyne").data());

    walker->client.send(wire::ChatText{"na placu"});
    for (Player* p : {host.get(), guest.get()}) {
        const auto town = p->client.waitFor(SM::Chat);
        ASSERT_TRUE(town) << p->nick;
        EXPECT_EQ(town->payload, Payload().u8(0).str(walker->nick).str("na placu").data());
    }
    // Nothing to the senders, nothing to the one in the menu, nothing for an empty line.
    walker->client.send(wire::ChatText{"   "});
    // For the walker this is the first look for chat, so it also proves that the host's team line
    // did not leak into the town.
    for (Player* p : {host.get(), guest.get(), walker.get(), menu.get()})
        EXPECT_FALSE(p->client.waitFor(SM::Chat, 0.1)) << p->nick;
    // A sender with neither a session nor a place in the town has no audience, and the line is
    // dropped.
    menu->client.send(wire::ChatText{"nikt mnie nie slyszy"});
    for (Player* p : {host.get(), guest.get(), walker.get()}) EXPECT_FALSE(p->client.waitFor(SM::Chat, 0.1));
}

TEST(ServerChat, AFloodOfLinesIsCutToAFewAtOnceAndTranslationIsAnsweredUnavailable) {
    RunningServer server;
    auto a = newPlayer(server, "Gadula");
    auto b = newPlayer(server, "Sluch");
    for (Player* p : {a.get(), b.get()}) p->client.send(CM::TownPosition, townPosition(0, {}, 0, 0, 0, 0));
    // Both are in the town once B's list shows A.
    std::optional<std::vector<server::testing::TownEntry>> seen;
    while ((seen = nextTownList(*b)) && seen->empty()) {}
    ASSERT_TRUE(seen);
    // All thirty in one write, so that no time passes between them.
    std::vector<std::uint8_t> burst;
    // The lines are framed into one buffer here because separate sends could let the sender's
    // allowance refill between them.
    for (int i = 0; i < 30; ++i)
        engine::wire::appendMessage(burst, engine::wire::type(CM::Chat), Payload().str("linia " + std::to_string(i)));
    a->client.sendRaw(burst);
    const auto got = b->client.collect(0.3);
    int lines = 0;
    // Town lists keep arriving during the collection, so only chat messages are counted.
    for (const auto& m : got) lines += m.type == engine::wire::type(SM::Chat);
    // Five of the thirty lines pass and the other 25 are dropped. The sender is not disconnected
    // for it: the translation request that follows on the same connection is still answered.
    EXPECT_EQ(lines, 5);

    a->client.send(wire::Translate{7, "tekst", "pl"});
    a->client.send(CM::Translate, Payload().u32(8).str("tekst"));  // cut short: no answer
    const auto x = a->client.waitFor(SM::Translation);
    ASSERT_TRUE(x);
    // The answer repeats the request's number, 7, so the asker can match it, then carries 0 and
    // two empty strings.
    EXPECT_EQ(x->payload, Payload().u32(7).u8(0).str("").str("").data());
    EXPECT_FALSE(a->client.waitFor(SM::Translation, 0.1));
}

}  // namespace
}  // namespace servertest
