// What the game-server client does with each message of the server. A message that is cut short
// changes nothing, but for the stored-replay list, which keeps its whole entries; an unknown type
// is ignored.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL3/SDL_timer.h>

#include "engine/text/translate.h"
#include "engine/wire/message_types.h"
#include "game/online/online_client.h"

namespace game {
namespace {

namespace wire = engine::wire;
using wire::MessageReader;
using wire::ServerMessage;

constexpr std::size_t kNoticeBytes = 160;  // a formatted notice keeps at most 159 bytes
constexpr float kTwoPi = 6.283185307179586f;

// The translated text itself serves as the printf format, so a translation of such a notice has to
// keep its single %s and hold no other conversion.
std::string formatted(const char* polishFormat, const std::string& argument) {
    char text[kNoticeBytes];
    // snprintf cuts an overlong notice to the buffer and still ends it with a zero byte, which
    // building the returned string relies on.
    std::snprintf(text, sizeof text, engine::tr(polishFormat), argument.c_str());
    return text;
}

// Byte by byte, a prefix first.
bool bytesLess(const std::string& a, const std::string& b) {
    // The cast matters for letters outside ASCII. Where plain char is signed, the UTF-8 byte 0xC5
    // would count as -59 and sort before 'z' (122); as an unsigned byte it is 197 and sorts after
    // it.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// No match is fine and removes nothing. The id must not be a reference into client.invitations,
// since the removal moves and destroys those entries while it still compares; the callers here
// pass a string of their own.
void eraseInvitationsFrom(OnlineClient& client, const std::string& inviterId) {
    std::erase_if(client.invitations, [&](const GameInvitation& i) { return i.inviterId == inviterId; });
}

// The reply is read into a profile of its own and replaces the stored one only once it has proved
// whole, so a cut reply neither changes the saved profile nor logs the client in.
void loginAccepted(OnlineClient& client, MessageReader& in) {
    OnlineProfile accepted;
    accepted.id = in.readString();
    accepted.token = in.readString();
    accepted.nick = in.readString();
    accepted.code = in.readString();
    if (!in.ok) return;
    // An empty token in the reply means the one already held stays valid. Without this line the
    // save below would overwrite it with nothing.
    if (accepted.token.empty()) accepted.token = client.profile.token;
    // Compared before the move, because afterwards client.profile already carries the accepted id
    // and the two could not differ.
    const bool newProfile = accepted.id != client.profile.id;
    client.profile = std::move(accepted);
    client.saveProfile();
    // This has to come before setPlayingSolo below, which sends nothing in another state and
    // merely notes that the value is unsent.
    client.state = online_state::LoggedIn;
    client.retryDelay = 3.0f;
    if (newProfile) client.setNotice(engine::tr("Profil gotowy! Podaj znajomym swój kod."), false);
    // Forgetting what was sent makes setPlayingSolo send the wanted value again for this login.
    // With 1 wanted and 1 sent earlier, it would otherwise see no change and return. A wanted
    // value of -1 equals the mark and so is not sent.
    client.soloSent = -1;
    client.setPlayingSolo(client.soloWanted);
}

void noProfile(OnlineClient& client) {
    client.state = online_state::NoProfile;
    // A profile the server does not know is forgotten, so that the player is asked for a nick.
    if (client.profile.isComplete()) {
        client.profile = OnlineProfile{};
        client.saveProfile();
    }
    // A nick still waiting is handed on last, when the state is NoProfile and the old profile is
    // gone. serverError empties pendingNick, so a nick the server refused does not come back here.
    if (!client.pendingNick.empty()) client.setNick(client.pendingNick);
}

void serverError(OnlineClient& client, MessageReader& in) {
    const std::uint8_t code = in.readU8();
    // A silent error returns before anything is touched, so a pending nick outlives it as well.
    if (!in.ok || code == static_cast<std::uint8_t>(wire::ServerError::Silent)) return;
    if (code == static_cast<std::uint8_t>(wire::ServerError::NewerServerVersion)) {
        // The whole connection goes, so that a later reconnect starts with a fresh handshake.
        client.reset(online_state::Refused);
        // The Refused state is meant to last: a newer server would turn down an automatic attempt
        // in the same way.
        client.autoReconnect = false;
    }
    // An error that is not silent drops the waiting nick, whatever the error was about, so
    // noProfile does not offer it again.
    client.pendingNick.clear();
    client.setNotice(onlineErrorText(code), true);
}

// Does not look at in.ok itself; friendLists checks it once after the last request has been read.
FriendRequest readRequest(MessageReader& in) {
    FriendRequest request;
    request.id = in.readString();
    request.nick = in.readString();
    return request;
}

void friendLists(OnlineClient& client, MessageReader& in) {
    // The parentheses make a list of that many empty entries, which the loop then fills in place.
    // The count is one byte, so even a false one makes at most 255 entries.
    std::vector<FriendEntry> friends(in.readU8());
    for (FriendEntry& f : friends) {
        f.id = in.readString();
        f.nick = in.readString();
        f.code = in.readString();
        f.status = in.readU8();
        f.version = in.readString();
        f.runs = in.readU32();
        f.bestTimeSeconds = in.readU32();
        f.bestStage = in.readU8();
        f.bestKills = in.readU32();
        f.hero = in.readU8();
        f.minutesSinceSeen = in.readU32();
    }
    // Each count stands directly before its own entries, so the three lists have to be read in
    // exactly this order.
    std::vector<FriendRequest> incoming(in.readU8());
    for (FriendRequest& r : incoming) r = readRequest(in);
    std::vector<FriendRequest> outgoing(in.readU8());
    for (FriendRequest& r : outgoing) r = readRequest(in);
    if (!in.ok) return;
    // Any status but 0 counts as online and comes first, then the nick decides. An online "Zed"
    // precedes an offline "Adam", and among friends of equal standing "Zed" precedes "adam", since
    // capitals have the lower bytes. Equal nicks keep the server's order.
    std::stable_sort(friends.begin(), friends.end(), [](const FriendEntry& a, const FriendEntry& b) {
        const bool aOnline = a.status != 0;
        const bool bOnline = b.status != 0;
        if (aOnline != bOnline) return aOnline;
        return bytesLess(a.nick, b.nick);
    });
    // The three lists change together after the check, so a screen does not show new friends
    // beside old requests.
    client.friends = std::move(friends);
    client.incomingRequests = std::move(incoming);
    client.outgoingRequests = std::move(outgoing);
}

void invitation(OnlineClient& client, MessageReader& in) {
    GameInvitation invite;
    invite.inviterId = in.readString();
    invite.inviterNick = in.readString();
    in.readString();  // a text the client does not use
    if (!in.ok) return;
    // A repeated invitation replaces the earlier one from the same player and moves to the end, so
    // the list holds at most one per inviter.
    eraseInvitationsFrom(client, invite.inviterId);
    client.invitations.push_back(std::move(invite));
}

void relaySessionOpened(OnlineClient& client, MessageReader& in) {
    const bool guest = in.readFlag();
    std::string hostNick = in.readString();
    const std::uint8_t slot = in.readU8();
    in.readU32();  // not used
    std::string roomName = in.readString();
    const std::uint8_t friendsOnly = in.readU8();
    if (!in.ok) return;
    // The slot becomes the game's own player slot: a guest holds one of 1 to 3, the host slot 0.
    // A session offered at any other is not taken.
    const bool slotFits = guest ? (slot >= 1 && slot <= 3) : slot == 0;
    if (!slotFits) return;
    client.hostNick = std::move(hostNick);
    client.sessionSlot = slot;
    client.roomName = std::move(roomName);
    client.sessionFriendsOnly = friendsOnly;
    // 0 is no session, 1 hosting and 2 being a guest. sendRoomInRun relies on the 1, while the
    // relay code asks just whether the value is 0.
    client.relaySession = guest ? 2 : 1;
    // Packets left over from an earlier session must not be taken for commands of this one.
    client.relayQueue.clear();
    client.events.push_back({guest ? online_event::JoinedSession : online_event::HostingSession, slot});
}

void relayedPacket(OnlineClient& client, MessageReader& in) {
    // Without a session there is nobody to take the packet, and a packet without a single byte
    // lacks even its sender.
    if (client.relaySession == 0 || in.left < 1) return;
    // Each command crosses the relay once: a packet dropped here would stall the run for good.
    // The game drains the queue every frame, so a full queue means the session cannot keep up.
    if (client.relayQueue.size() >= kRelayQueueCap) {
        client.reset(online_state::RetryWait);
        client.retryTimer = 1.0f;
        client.retryDelay = 3.0f;
        client.setNotice(engine::tr("Utracono połączenie z serwerem gry"), true);
        return;
    }
    // The whole rest is queued as it came, with the sender's slot as its first byte; popRelay
    // splits the two.
    client.relayQueue.push_back(in.readRest());
}

void sessionEnded(OnlineClient& client) {
    // Tested before relaySession is cleared. leaveSession has already set it to 0, so the server's
    // message after a leave of our own raises no event.
    if (client.relaySession != 0) client.events.push_back({online_event::SessionEnded, 0});
    client.relaySession = 0;
    client.relayQueue.clear();
}

void pong(OnlineClient& client) {
    // 0 means that no ping is waiting for its answer. The last line sets it back, so a second pong
    // to the same ping is not measured.
    if (client.pingSentAt == 0) return;
    // Nanoseconds to milliseconds, divided as a double and narrowed afterwards: 23,500,000 ns
    // gives 23.5.
    const float sample = static_cast<float>(static_cast<double>(SDL_GetTicksNS() - client.pingSentAt) / 1'000'000.0);
    // The samples form a ring of five: the sixth, taken with the count at 5, goes to index 0 and
    // replaces the oldest.
    client.pingSamples[client.pingSampleCount % 5] = sample;
    ++client.pingSampleCount;
    // The ping shown is the smallest recent sample, so one slow answer does not make it jump: 40,
    // 25 and 31 give 25. Entries of 0 are skipped as not yet filled, or the result would stay at 0
    // until five samples were in.
    float least = sample;
    for (float s : client.pingSamples)
        if (s > 0.0f) least = std::min(least, s);
    client.pingMs = least;
    client.pingSentAt = 0;
}

void noticeMessage(OnlineClient& client, MessageReader& in) {
    const std::uint8_t kind = in.readU8();
    const std::string text = in.readString();
    if (!in.ok) return;
    switch (static_cast<wire::NoticeKind>(kind)) {
        case wire::NoticeKind::FriendRequestSent:
            client.setNotice(formatted("Wysłano zaproszenie do znajomych: %s", text), false);
            break;
        case wire::NoticeKind::NewFriend: client.setNotice(formatted("Nowy znajomy: %s", text), false); break;
        case wire::NoticeKind::InvitedToGame: client.setNotice(formatted("Zaproszono do gry: %s", text), false); break;
        // Any other kind gives this fixed text, and the string that came with the message goes
        // unused.
        default: client.setNotice(engine::tr("Zmieniono nick"), false); break;
    }
}

void serverList(OnlineClient& client, MessageReader& in) {
    std::vector<OnlineServerEntry> servers(in.readU8());
    for (OnlineServerEntry& s : servers) {
        s.id = in.readU32();
        s.name = in.readString();
        s.hostNick = in.readString();
        s.players = in.readU8();
        s.maxPlayers = in.readU8();
        s.visibility = in.readU8();
        s.inRun = in.readFlag();
        s.version = in.readString();
        s.hostIsFriend = in.readFlag();
    }
    if (!in.ok) return;
    // Servers of friends come first, then those not in a run, then the name decides. A friend's
    // server in a run therefore stands above a stranger's open one. Each test answers only when
    // the two differ, which keeps the order consistent for the sort.
    std::stable_sort(servers.begin(), servers.end(), [](const OnlineServerEntry& a, const OnlineServerEntry& b) {
        if (a.hostIsFriend != b.hostIsFriend) return a.hostIsFriend;
        if (a.inRun != b.inRun) return !a.inRun;
        return bytesLess(a.name, b.name);
    });
    client.servers = std::move(servers);
    // The age starts again only with a whole list; a cut one leaves both the old servers and their
    // growing age.
    client.serverListAge = 0.0f;
}

void townPlayerList(OnlineClient& client, MessageReader& in) {
    std::vector<OnlineTownPlayer> players(in.readU8());
    for (OnlineTownPlayer& p : players) {
        p.id = in.readU32();
        p.name = in.readString();
        p.hero = in.readU8();
        // The length byte comes first and exactly that many bytes follow. They have to be read in
        // full, because the position starts right after them.
        p.look.resize(in.readU8());
        for (std::uint8_t& b : p.look) b = in.readU8();
        // Coordinates travel as signed centimetres, the reverse of townCoordinate in the sending
        // code: 1234 becomes 12.34.
        p.x = static_cast<float>(in.readI16()) / 100.0f;
        p.y = static_cast<float>(in.readI16()) / 100.0f;
        // A full turn is split into 256 steps, so 64 is a quarter turn, about 1.571 radians, and
        // 255 stays just short of a full one.
        p.heading = static_cast<float>(in.readU8()) * (kTwoPi / 256.0f);
        p.flags = in.readU8();
        p.inMySession = in.readFlag();
    }
    if (!in.ok) return;
    client.townPlayers = std::move(players);
    client.townListAge = 0.0f;
    // Counts the whole lists taken, so a reader can tell a fresh list from the one it has already
    // handled even if the players are the same.
    ++client.townListCounter;
}

void chat(OnlineClient& client, MessageReader& in) {
    ChatQueueEntry entry;
    entry.team = in.readFlag();
    entry.name = in.readString();
    entry.text = in.readString();
    // When the queue is full the new line is dropped and the older ones stay. Losing a chat line
    // does no harm to the run, unlike a relayed packet, which makes the client reconnect.
    if (!in.ok || entry.text.empty() || client.chatQueue.size() >= kChatQueueCap) return;
    client.chatQueue.push_back(std::move(entry));
}

void uploadStored(OnlineClient& client, MessageReader& in) {
    std::string name = in.readString();
    // The name decides which local files are removed: only a plain file name is taken.
    if (!in.ok || !isSafeServerFileName(name) || client.uploadAcks.size() >= kUploadAckCap) return;
    client.uploadAcks.push_back(std::move(name));
}

void storedReplays(OnlineClient& client, MessageReader& in) {
    const bool access = in.readFlag();
    const std::uint8_t count = in.readU8();
    std::vector<OnlineReplayEntry> replays;
    // The count is what the server announced, not what arrived. With 200 announced and three whole
    // entries present, the loop ends on the fourth, which is not added.
    for (int i = 0; i < count && in.ok; ++i) {
        OnlineReplayEntry e;
        e.name = in.readString();
        e.nick = in.readString();
        e.version = in.readString();
        e.heroClass = in.readString();
        e.stage = in.readU8();
        e.result = in.readString();
        e.durationSeconds = in.readU32();
        e.recordedAt = in.readU32();
        in.readString();  // a text the client does not use
        // The name becomes a file name when the replay is downloaded.
        if (in.ok && isSafeServerFileName(e.name)) replays.push_back(std::move(e));
    }
    // A list cut short keeps the entries before the cut and still ends the wait for the list, as
    // a whole one would: the screen would otherwise say it is loading for good.
    client.replays = std::move(replays);
    client.replayListState = access ? replay_list_state::Loaded : replay_list_state::NoAccess;
}

// Serves both a failed and a finished download. The empty pendingReplay is the mark of idleness:
// replayChunk then ignores late chunks, and requestReplay accepts a new name.
void abandonDownload(OnlineClient& client) {
    client.pendingReplay.clear();
    client.replayChunks.clear();
    client.replayChunkTotal = 0;
    client.replayNextChunk = 0;
}

// The bytes are taken by value, so they are already out of client.replayChunks when
// abandonDownload clears it. Empty bytes tell the taker that the server does not have the replay.
void finishDownload(OnlineClient& client, const std::string& name, std::vector<std::uint8_t> bytes) {
    client.finishedReplayName = name;
    client.finishedReplayBytes = std::move(bytes);
    client.replayDone = true;
    abandonDownload(client);
}

void replayChunk(OnlineClient& client, MessageReader& in) {
    const std::string name = in.readString();
    const std::uint16_t index = in.readU16();
    const std::uint16_t total = in.readU16();
    // A chunk counts only for the download in progress; one for another name, or one arriving
    // after the download was given up, changes nothing.
    if (!in.ok || client.pendingReplay.empty() || name != client.pendingReplay) return;
    if (total == 0) {  // not on the server
        finishDownload(client, name, {});
        return;
    }
    // Chunks are joined in order of arrival, so a repeated or skipped index would spoil the file:
    // after 0 and 1 only 2 will do. The size is tested before the bytes are copied. Giving up
    // leaves replayDone alone, so takeReplayDownload gets no partial file.
    if (index != client.replayNextChunk ||
        client.replayChunks.size() + static_cast<std::size_t>(in.left) > kReplayDownloadLimit) {
        abandonDownload(client);
        return;
    }
    client.replayChunkTotal = total;
    const std::vector<std::uint8_t> bytes = in.readRest();
    client.replayChunks.insert(client.replayChunks.end(), bytes.begin(), bytes.end());
    ++client.replayNextChunk;
    // replayNextChunk is also the number of chunks received: with a total of 3, the chunk with
    // index 2 raises it to 3 and ends the download.
    if (client.replayNextChunk >= client.replayChunkTotal) finishDownload(client, name, std::move(client.replayChunks));
}

void translation(OnlineClient& client, MessageReader& in) {
    TranslationResult result;
    result.requestId = in.readU32();
    result.ok = in.readFlag();
    result.text = in.readString();
    result.sourceLanguage = in.readString();
    // in.ok says that the message was whole, result.ok is the server's own word on the
    // translation, so a failed translation is queued too. With a full queue the new result is
    // dropped.
    if (!in.ok || client.translationQueue.size() >= kTranslationQueueCap) return;
    client.translationQueue.push_back(std::move(result));
}

}  // namespace

const char* onlineErrorText(std::uint8_t code) {
    // The error code is the index, so a text must keep its place and a new one goes at the end.
    // The table covers 0 to 16.
    static const char* const kTexts[] = {
        nullptr,
        "Ten nick jest już zajęty",
        "Nick: 3-16 znaków, tylko litery, cyfry, _ i -",
        "Nie znaleziono gracza o takim kodzie ani nicku",
        "Ten gracz jest już na liście znajomych",
        "To twój własny kod",
        "Znajomy nie jest teraz w grze",
        "Znajomy gra już z kimś innym",
        "Znajomy ma inną wersję gry. Zaktualizujcie grę do tej samej wersji.",
        nullptr,  // 9: the client shows nothing
        "Za dużo znajomych albo zaproszeń",
        "Serwer gry ma nowszą wersję. Zaktualizuj grę.",
        "Zaproszenie wygasło",
        "Serwer jest zajęty, spróbuj później",
        "Ten serwer jest pełny (4 graczy)",
        "Do tego serwera mogą dołączyć tylko znajomi hosta",
        "Ten serwer już nie istnieje",
    };
    // The range is tested before the table is read. Code 17 and above, and the empty places 0 and
    // 9, end in the general server error text.
    const char* text = code < std::size(kTexts) ? kTexts[code] : nullptr;
    return engine::tr(text != nullptr ? text : "Błąd serwera gry");
}

// The first byte picks the handler, and the reader passed to it covers the bytes after that.
// Handlers change the client's fields at once or append to its queues, which the game empties
// later through popEvent, popRelay, popChat and the like. A message of one byte is valid: its
// reader is simply empty, which suits types without content such as Pong.
void OnlineClient::handleMessage(const std::uint8_t* bytes, int length) {
    if (bytes == nullptr || length < 1) return;
    MessageReader in(bytes + 1, length - 1);
    switch (static_cast<ServerMessage>(bytes[0])) {
        case ServerMessage::LoginAccepted: loginAccepted(*this, in); break;
        case ServerMessage::NoProfile: noProfile(*this); break;
        case ServerMessage::Error: serverError(*this, in); break;
        case ServerMessage::Friends: friendLists(*this, in); break;
        case ServerMessage::Invitation: invitation(*this, in); break;
        case ServerMessage::RelaySession: relaySessionOpened(*this, in); break;
        case ServerMessage::RelayedPacket: relayedPacket(*this, in); break;
        case ServerMessage::SessionEnded: sessionEnded(*this); break;
        case ServerMessage::InvitationDeclined: {
            const std::string nick = in.readString();
            if (in.ok) setNotice(formatted("%s odrzucił(a) zaproszenie", nick), true);
            break;
        }
        case ServerMessage::Pong: pong(*this); break;
        case ServerMessage::Notice: noticeMessage(*this, in); break;
        case ServerMessage::PlayerLeft: {
            const std::uint8_t slot = in.readU8();
            // Raises an event and leaves relaySession as it is: another player's leaving does not
            // end the session.
            if (in.ok) events.push_back({online_event::PlayerLeft, slot});
            break;
        }
        case ServerMessage::InvitationWithdrawn: {
            const std::string inviterId = in.readString();
            if (in.ok) eraseInvitationsFrom(*this, inviterId);
            break;
        }
        case ServerMessage::ServerList: serverList(*this, in); break;
        case ServerMessage::TownPlayers: townPlayerList(*this, in); break;
        case ServerMessage::Chat: chat(*this, in); break;
        case ServerMessage::UploadStored: uploadStored(*this, in); break;
        case ServerMessage::StoredReplays: storedReplays(*this, in); break;
        case ServerMessage::ReplayChunk: replayChunk(*this, in); break;
        case ServerMessage::Translation: translation(*this, in); break;
        default: break;
    }
}

}  // namespace game
