// What the game-server client does with each message of the server. A message that is cut short
// changes nothing, but for the stored-replay list, which keeps its whole entries; an unknown type
// is ignored.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL3/SDL_timer.h>

#include "engine/text/translate.h"
#include "engine/wire/server_messages.h"
#include "game/online/server/online_client.h"

namespace game {
namespace {

namespace wire = engine::wire;
using wire::MessageReader;
using wire::ServerMessage;

constexpr std::size_t kNoticeBytes = 160;  // a formatted notice keeps at most 159 bytes
constexpr float kTwoPi = 6.283185307179586f;

// The text is translated before it is filled in, and the argument only ever takes the place of %s,
// so a percent sign inside a nick from the server stays plain text.
std::string formatted(const char* polishFormat, const std::string& argument) {
    char text[kNoticeBytes];
    std::snprintf(text, sizeof text, engine::tr(polishFormat), argument.c_str());
    return text;
}

// Byte by byte, a prefix first.
bool bytesLess(const std::string& a, const std::string& b) {
    // The casts matter for names in UTF-8. The first byte of "Ł" is 0xC5, which is negative where
    // char is signed and would sort before every ASCII letter. Compared as unsigned, "Zenon"
    // (0x5A) comes before "Łukasz". Capitals still come before small letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// The id must not refer to a string inside the invitations themselves, because the removal moves
// and destroys entries while it still compares against it.
void eraseInvitationsFrom(OnlineClient& client, const std::string& inviterId) {
    std::erase_if(client.invitations, [&](const GameInvitation& i) { return i.inviterId == inviterId; });
}

void loginAccepted(OnlineClient& client, MessageReader& in) {
    wire::LoginAccepted m;
    if (!decode(in, m)) return;
    OnlineProfile accepted{std::move(m.id), std::move(m.token), std::move(m.nick), std::move(m.code)};
    // The server may accept a login without repeating the token. The one already held is then
    // kept, since a profile with an empty token is not complete and could not log in on its own
    // next time.
    if (accepted.token.empty()) accepted.token = client.profile.token;
    // Compared before the profile is replaced on the next line; afterwards the two ids would be
    // equal and the notice would not appear.
    const bool newProfile = accepted.id != client.profile.id;
    client.profile = std::move(accepted);
    client.saveProfile();
    client.state = online_state::LoggedIn;
    client.retryDelay = 3.0f;
    if (newProfile) client.setNotice(engine::tr("Profil gotowy! Podaj znajomym swój kod."), false);
    // What was sent on an earlier connection no longer counts. With soloSent at -1 and the state
    // already LoggedIn, setPlayingSolo sees a difference and sends the wanted value again; with
    // the state set later it would only store it.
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
    // The state is already NoProfile here, so setNick sends the waiting nick at once and empties
    // pendingNick. The nick is therefore sent once, even if the server repeats this message.
    if (!client.pendingNick.empty()) client.setNick(client.pendingNick);
}

void serverError(OnlineClient& client, MessageReader& in) {
    wire::Error m;
    if (!decode(in, m)) return;
    const std::uint8_t code = m.code;
    // Returns before pendingNick is cleared, so a silent error neither shows a notice nor drops a
    // nick that is still waiting.
    if (code == static_cast<std::uint8_t>(wire::ServerError::Silent)) return;
    if (code == static_cast<std::uint8_t>(wire::ServerError::NewerServerVersion)) {
        // The whole connection goes, so that a later reconnect starts with a fresh handshake.
        client.reset(online_state::Refused);
        client.autoReconnect = false;
    }
    // The nick is dropped with the error, otherwise the next NoProfile message would send the same
    // one again.
    client.pendingNick.clear();
    client.setNotice(onlineErrorText(code), true);
}

// Moves the strings out of the list, so the caller must not read the decoded records afterwards.
std::vector<FriendRequest> requests(std::vector<wire::ProfileRef>& list) {
    std::vector<FriendRequest> out;
    out.reserve(list.size());
    for (wire::ProfileRef& r : list) out.push_back({std::move(r.id), std::move(r.nick)});
    return out;
}

void friendLists(OnlineClient& client, MessageReader& in) {
    wire::Friends m;
    if (!decode(in, m)) return;
    // All three lists are built aside and put in place together at the end.
    std::vector<FriendEntry> friends;
    friends.reserve(m.friends.size());
    for (wire::FriendRecord& r : m.friends) {
        FriendEntry& f = friends.emplace_back();
        f.id = std::move(r.id);
        f.nick = std::move(r.nick);
        f.code = std::move(r.code);
        f.version = std::move(r.version);
        f.status = r.status;
        f.runs = r.runs;
        f.bestTimeSeconds = r.bestTimeSeconds;
        f.bestKills = r.bestKills;
        f.minutesSinceSeen = r.minutesSinceSeen;
        f.bestStage = r.bestStage;
        f.hero = r.hero;
    }
    std::vector<FriendRequest> incoming = requests(m.incoming);
    std::vector<FriendRequest> outgoing = requests(m.outgoing);
    // Friends who are online come first, whatever they are doing: statuses 1, 2 and 3 rank alike.
    // Within each group the nicks go in byte order, and equal nicks keep the order the server
    // sent.
    std::stable_sort(friends.begin(), friends.end(), [](const FriendEntry& a, const FriendEntry& b) {
        const bool aOnline = a.status != 0;
        const bool bOnline = b.status != 0;
        if (aOnline != bOnline) return aOnline;
        return bytesLess(a.nick, b.nick);
    });
    client.friends = std::move(friends);
    client.incomingRequests = std::move(incoming);
    client.outgoingRequests = std::move(outgoing);
}

void invitation(OnlineClient& client, MessageReader& in) {
    wire::Invitation m;  // its room text is not shown
    if (!decode(in, m)) return;
    // One inviter holds at most one invitation: a repeated one replaces the old, goes to the end
    // and starts again at age 0. The removal must come before the push, which moves the id away.
    eraseInvitationsFrom(client, m.inviterId);
    client.invitations.push_back({std::move(m.inviterId), std::move(m.inviterNick), 0.0f});
}

void relaySessionOpened(OnlineClient& client, MessageReader& in) {
    wire::RelaySession m;  // its session id is not used
    if (!decode(in, m)) return;
    // The slot becomes the game's own player slot: a guest holds one of 1 to 3, the host slot 0.
    // A session offered at any other is not taken.
    const bool slotFits = m.guest ? (m.slot >= 1 && m.slot <= 3) : m.slot == 0;
    if (!slotFits) return;
    client.hostNick = std::move(m.hostNick);
    client.sessionSlot = m.slot;
    client.roomName = std::move(m.roomName);
    client.sessionFriendsOnly = m.friendsOnly;
    // 0 means no session, 1 that this client hosts it, 2 that it is a guest. sendRoomInRun sends
    // only at 1, and relayed packets are taken at any value but 0.
    client.relaySession = m.guest ? 2 : 1;
    // Packets left over from an earlier session must not be read as commands of the new one.
    client.relayQueue.clear();
    client.events.push_back({m.guest ? online_event::JoinedSession : online_event::HostingSession, m.slot});
}

void relayedPacket(OnlineClient& client, MessageReader& in) {
    wire::RelayedPacket m;
    // A packet that arrives after the session was left or ended is dropped before it is even
    // decoded.
    if (client.relaySession == 0 || !decode(in, m)) return;
    // Each command crosses the relay once: a packet dropped here would stall the run for good.
    // The game drains the queue every frame, so a full queue means the session cannot keep up.
    if (client.relayQueue.size() >= kRelayQueueCap) {
        // Takes the connection down and waits one second before the next attempt, which starts
        // again from the short retry delay that a successful login also sets.
        client.reset(online_state::RetryWait);
        client.retryTimer = 1.0f;
        client.retryDelay = 3.0f;
        client.setNotice(engine::tr("Utracono połączenie z serwerem gry"), true);
        return;
    }
    // The sender's slot goes in front of the packet, and popRelay takes the two apart again. The
    // bytes 7, 9 from slot 2 are queued as 2, 7, 9.
    std::vector<std::uint8_t>& entry = client.relayQueue.emplace_back();
    entry.reserve(1 + m.packet.size());
    entry.push_back(m.fromSlot);
    entry.insert(entry.end(), m.packet.begin(), m.packet.end());
}

void sessionEnded(OnlineClient& client) {
    // The event is raised only for a session that is still open. After leaveSession has set
    // relaySession to 0, the server's own message about the end adds nothing.
    if (client.relaySession != 0) client.events.push_back({online_event::SessionEnded, 0});
    client.relaySession = 0;
    client.relayQueue.clear();
}

void pong(OnlineClient& client) {
    // Zero means that no ping is waiting for its answer, so a stray or repeated pong gives no
    // sample.
    if (client.pingSentAt == 0) return;
    const float sample = static_cast<float>(static_cast<double>(SDL_GetTicksNS() - client.pingSentAt) / 1'000'000.0);
    // The samples form a ring of five: the sixth, at count 5, overwrites slot 0.
    client.pingSamples[client.pingSampleCount % 5] = sample;
    ++client.pingSampleCount;
    float least = sample;
    // The ping shown is the least of the samples kept, so a single slow answer does not raise it:
    // 40, 31 and 55 ms give 31. Slots that hold zero are passed over, as they would otherwise
    // always win.
    for (float s : client.pingSamples)
        if (s > 0.0f) least = std::min(least, s);
    client.pingMs = least;
    client.pingSentAt = 0;
}

void noticeMessage(OnlineClient& client, MessageReader& in) {
    wire::Notice m;
    if (!decode(in, m)) return;
    const std::string& text = m.text;
    switch (static_cast<wire::NoticeKind>(m.kind)) {
        case wire::NoticeKind::FriendRequestSent:
            client.setNotice(formatted("Wysłano zaproszenie do znajomych: %s", text), false);
            break;
        case wire::NoticeKind::NewFriend: client.setNotice(formatted("Nowy znajomy: %s", text), false); break;
        case wire::NoticeKind::InvitedToGame: client.setNotice(formatted("Zaproszono do gry: %s", text), false); break;
        default: client.setNotice(engine::tr("Zmieniono nick"), false); break;
    }
}

void serverList(OnlineClient& client, MessageReader& in) {
    wire::ServerList m;
    if (!decode(in, m)) return;
    std::vector<OnlineServerEntry> servers;
    servers.reserve(m.servers.size());
    for (wire::ServerEntry& e : m.servers) {
        OnlineServerEntry& s = servers.emplace_back();
        s.id = e.id;
        s.name = std::move(e.name);
        s.hostNick = std::move(e.hostNick);
        s.version = std::move(e.version);
        s.players = e.players;
        s.maxPlayers = e.maxPlayers;
        s.visibility = e.visibility;
        s.inRun = e.inRun;
        s.hostIsFriend = e.hostIsFriend;
    }
    // Games hosted by friends come first, then within each group those not yet in a run, then by
    // name in byte order. A friend's game already in a run thus stands above a stranger's that is
    // still waiting. Equal entries keep the server's order.
    std::stable_sort(servers.begin(), servers.end(), [](const OnlineServerEntry& a, const OnlineServerEntry& b) {
        if (a.hostIsFriend != b.hostIsFriend) return a.hostIsFriend;
        if (a.inRun != b.inRun) return !a.inRun;
        return bytesLess(a.name, b.name);
    });
    client.servers = std::move(servers);
    client.serverListAge = 0.0f;
}

void townPlayerList(OnlineClient& client, MessageReader& in) {
    wire::TownPlayers m;
    if (!decode(in, m)) return;
    std::vector<OnlineTownPlayer> players;
    players.reserve(m.players.size());
    for (wire::TownPlayer& e : m.players) {
        OnlineTownPlayer& p = players.emplace_back();
        p.id = e.id;
        p.name = std::move(e.name);
        p.hero = e.hero;
        p.flags = e.flags;
        p.look = std::move(e.look);
        // Coordinates travel as whole centimetres, as townCoordinate packs them: 1250 becomes
        // 12.5.
        p.x = static_cast<float>(e.x) / 100.0f;
        p.y = static_cast<float>(e.y) / 100.0f;
        // One byte covers the full circle in 256 steps, the reverse of headingByte: 64 becomes a
        // quarter turn, about 1.571 radians.
        p.heading = static_cast<float>(e.heading) * (kTwoPi / 256.0f);
        p.inMySession = e.inMySession;
    }
    client.townPlayers = std::move(players);
    client.townListAge = 0.0f;
    // Grows with each list taken, even one equal to the last, so a change in it tells that a new
    // list has arrived.
    ++client.townListCounter;
}

void chat(OnlineClient& client, MessageReader& in) {
    wire::ChatLine m;
    // When the queue is full the new line is lost and the older ones stay. The cap bounds the
    // memory used while nobody takes the lines.
    if (!decode(in, m) || m.text.empty() || client.chatQueue.size() >= kChatQueueCap) return;
    client.chatQueue.push_back({std::move(m.name), std::move(m.text), m.team});
}

void uploadStored(OnlineClient& client, MessageReader& in) {
    wire::UploadStored m;
    // The name decides which local files are removed: only a plain file name is taken.
    if (!decode(in, m) || !isSafeServerFileName(m.name) || client.uploadAcks.size() >= kUploadAckCap) return;
    client.uploadAcks.push_back(std::move(m.name));
}

void storedReplays(OnlineClient& client, MessageReader& in) {
    // A list cut short keeps its whole entries before the cut and still ends the wait for the list,
    // as a whole one would: the screen would otherwise say it is loading for good.
    wire::StoredReplays m;  // the last text of an entry is not shown
    decode(in, m);
    std::vector<OnlineReplayEntry> replays;
    for (wire::ReplayEntry& e : m.replays) {
        // The name becomes a file name when the replay is downloaded.
        if (!isSafeServerFileName(e.name)) continue;
        replays.push_back({std::move(e.name), std::move(e.nick), std::move(e.version), std::move(e.heroClass),
                           std::move(e.result), e.stage, e.durationSeconds, e.recordedAt});
    }
    client.replays = std::move(replays);
    client.replayListState = m.access ? replay_list_state::Loaded : replay_list_state::NoAccess;
}

// With pendingReplay empty, requestReplay accepts a new name, and chunks still on their way for
// the old one are ignored by replayChunk.
void abandonDownload(OnlineClient& client) {
    client.pendingReplay.clear();
    client.replayChunks.clear();
    client.replayChunkTotal = 0;
    client.replayNextChunk = 0;
}

// The bytes are taken by value, so the clearing of replayChunks at the end cannot touch them.
// Empty bytes also count as a finished download: that is how takeReplayDownload reports a replay
// the server does not have.
void finishDownload(OnlineClient& client, const std::string& name, std::vector<std::uint8_t> bytes) {
    client.finishedReplayName = name;
    client.finishedReplayBytes = std::move(bytes);
    client.replayDone = true;
    abandonDownload(client);
}

void replayChunk(OnlineClient& client, MessageReader& in) {
    wire::ReplayChunk m;
    if (!decode(in, m) || client.pendingReplay.empty() || m.name != client.pendingReplay) return;
    if (m.total == 0) {  // not on the server
        finishDownload(client, m.name, {});
        return;
    }
    // Chunks must come strictly in order from 0; a gap or a repeated chunk ends the download. The
    // size is checked before the bytes are added, so replayChunks never grows past the limit.
    if (m.index != client.replayNextChunk || client.replayChunks.size() + m.bytes.size() > kReplayDownloadLimit) {
        abandonDownload(client);
        return;
    }
    client.replayChunkTotal = m.total;
    client.replayChunks.insert(client.replayChunks.end(), m.bytes.begin(), m.bytes.end());
    ++client.replayNextChunk;
    // The index is already counted up: with a total of 3, chunk 2 brings replayNextChunk to 3 and
    // completes the file.
    if (client.replayNextChunk >= client.replayChunkTotal) finishDownload(client, m.name, std::move(client.replayChunks));
}

void translation(OnlineClient& client, MessageReader& in) {
    wire::Translation m;
    // As with chat, a full queue loses the newest result and keeps those already waiting.
    if (!decode(in, m) || client.translationQueue.size() >= kTranslationQueueCap) return;
    client.translationQueue.push_back({m.requestId, m.ok, std::move(m.text), std::move(m.sourceLanguage)});
}

}  // namespace

const char* onlineErrorText(std::uint8_t code) {
    // The position in the table is the error code, so entries must keep their places, and a code
    // without a text needs a nullptr to hold its row.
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
    // Codes past the end, from 17 on, and rows with nullptr both fall back to the general server
    // error text, so the result always comes from a real string.
    const char* text = code < std::size(kTexts) ? kTexts[code] : nullptr;
    return engine::tr(text != nullptr ? text : "Błąd serwera gry");
}

void OnlineClient::handleMessage(const std::uint8_t* bytes, int length) {
    if (bytes == nullptr || length < 1) return;
    // The first byte is the message type and the reader sees only what follows. A message of
    // length 1 leaves it empty, which is enough for NoProfile, SessionEnded and Pong, whose
    // handlers read nothing.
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
            wire::InvitationDeclined m;
            if (decode(in, m)) setNotice(formatted("%s odrzucił(a) zaproszenie", m.nick), true);
            break;
        }
        case ServerMessage::Pong: pong(*this); break;
        case ServerMessage::Notice: noticeMessage(*this, in); break;
        case ServerMessage::PlayerLeft: {
            wire::PlayerLeft m;
            if (decode(in, m)) events.push_back({online_event::PlayerLeft, m.slot});
            break;
        }
        case ServerMessage::InvitationWithdrawn: {
            wire::InvitationWithdrawn m;
            if (decode(in, m)) eraseInvitationsFrom(*this, m.inviterId);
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
