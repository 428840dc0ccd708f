/*
 * Turns the server's message records into payload bytes and back. Fields are written in a fixed
 * order without names or tags, so a decode must read the same fields in the same order and widths
 * as its encode. Lists are written through CountedList, which admits whole entries while they fit
 * and keeps the count byte current; readList is its counterpart. Encoding a list stops at the
 * first entry that does not fit, so the receiver gets the leading part of a long list with no sign
 * that it was cut.
 */
#include "engine/wire/server_messages.h"

#include <algorithm>

namespace engine::wire {

namespace {

std::uint8_t flagByte(bool on) { return on ? 1 : 0; }

// Bytes a length-prefixed string takes once written.
std::size_t stringSize(std::string_view text) { return 1 + std::min(text.size(), kMaxWireString); }

void appendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A list's count byte, then that many entries read by `readEntry`.
template <class Entry, class Read>
void readList(MessageReader& in, std::vector<Entry>& list, Read readEntry) {
    // A missing count reads as 0 and clears `ok`, giving an empty list. Because the loop also
    // tests `ok`, a count of 200 in a truncated payload ends at the first entry that fails.
    const int count = in.readU8();
    list.clear();
    for (int i = 0; i < count && in.ok; ++i) {
        Entry e;
        readEntry(e);
        // An entry cut short is dropped, while the whole ones before it stay in the list.
        if (in.ok) list.push_back(std::move(e));
    }
}

ProfileRef readRef(MessageReader& in) {
    ProfileRef r;
    r.id = in.readString();
    r.nick = in.readString();
    return r;
}

}  // namespace

// ---- the counted lists

CountedList::CountedList(std::vector<std::uint8_t>& out, std::size_t limit)
    : out_(out), countAt_(out.size()), limit_(limit) {
    // Reserves the count byte, so even an empty list takes one byte. Its place is kept as an index
    // because the vector may reallocate while entries are appended.
    out_.push_back(0);
}

// limit_ is a size of the whole buffer, not of the list alone, so callers include what `out`
// already held. The cap of 255 keeps the one-byte count from wrapping to 0.
bool CountedList::fits(std::size_t size) const { return out_[countAt_] < 255 && out_.size() + size <= limit_; }

// The entry is measured before anything is written, so a refused one leaves the buffer untouched.
// The sum must match the appends: the fixed fields take 19 bytes, and strings of 10, 5, 6 and 3
// bytes take 28 with their length bytes, 47 in all. A new field needs its size in the sum and a
// matching read in the Friends decoder.
bool CountedList::add(const FriendRecord& e) {
    const std::size_t size = stringSize(e.id) + stringSize(e.nick) + stringSize(e.code) + 1 + stringSize(e.version) +
                             4 + 4 + 1 + 4 + 1 + 4;
    if (!fits(size)) return false;
    appendLenString(out_, e.id);
    appendLenString(out_, e.nick);
    appendLenString(out_, e.code);
    out_.push_back(e.status);
    appendLenString(out_, e.version);
    appendU32LE(out_, e.runs);
    appendU32LE(out_, e.bestTimeSeconds);
    out_.push_back(e.bestStage);
    appendU32LE(out_, e.bestKills);
    out_.push_back(e.hero);
    appendU32LE(out_, e.minutesSinceSeen);
    ++out_[countAt_];
    return true;
}

bool CountedList::add(const ProfileRef& e) {
    if (!fits(stringSize(e.id) + stringSize(e.nick))) return false;
    appendLenString(out_, e.id);
    appendLenString(out_, e.nick);
    ++out_[countAt_];
    return true;
}

bool CountedList::add(const ServerEntry& e) {
    // The second 4 stands for the four single bytes from players to inRun, the last 1 for
    // hostIsFriend.
    if (!fits(4 + stringSize(e.name) + stringSize(e.hostNick) + 4 + stringSize(e.version) + 1)) return false;
    appendU32LE(out_, e.id);
    appendLenString(out_, e.name);
    appendLenString(out_, e.hostNick);
    out_.push_back(e.players);
    out_.push_back(e.maxPlayers);
    out_.push_back(e.visibility);
    out_.push_back(flagByte(e.inRun));
    appendLenString(out_, e.version);
    out_.push_back(flagByte(e.hostIsFriend));
    ++out_[countAt_];
    return true;
}

bool CountedList::add(const TownPlayerView& e) {
    // The look's length is a single byte, so the cut to 255 comes before both the size check and
    // the write.
    const std::size_t lookSize = std::min<std::size_t>(e.look.size(), 255);
    if (!fits(4 + stringSize(e.name) + 2 + lookSize + 7)) return false;
    appendU32LE(out_, e.id);
    appendLenString(out_, e.name);
    out_.push_back(e.hero);
    out_.push_back(static_cast<std::uint8_t>(lookSize));
    appendBytes(out_, e.look.first(lookSize));
    // The cast keeps the bit pattern: -2 goes out as FE FF, and readI16 turns it back into -2.
    appendU16LE(out_, static_cast<std::uint16_t>(e.x));
    appendU16LE(out_, static_cast<std::uint16_t>(e.y));
    out_.push_back(e.heading);
    out_.push_back(e.flags);
    out_.push_back(flagByte(e.inMySession));
    ++out_[countAt_];
    return true;
}

bool CountedList::add(const ReplayEntry& e) {
    const std::size_t size = stringSize(e.name) + stringSize(e.nick) + stringSize(e.version) +
                             stringSize(e.heroClass) + 1 + stringSize(e.result) + 4 + 4 + stringSize(e.extra);
    if (!fits(size)) return false;
    appendLenString(out_, e.name);
    appendLenString(out_, e.nick);
    appendLenString(out_, e.version);
    appendLenString(out_, e.heroClass);
    out_.push_back(e.stage);
    appendLenString(out_, e.result);
    appendU32LE(out_, e.durationSeconds);
    appendU32LE(out_, e.recordedAt);
    appendLenString(out_, e.extra);
    ++out_[countAt_];
    return true;
}

// ---- encoders

void encode(std::vector<std::uint8_t>& out, const LoginAccepted& m) {
    appendLenString(out, m.id);
    appendLenString(out, m.token);
    appendLenString(out, m.nick);
    appendLenString(out, m.code);
}

void encode(std::vector<std::uint8_t>& out, const Error& m) { out.push_back(m.code); }

void encode(std::vector<std::uint8_t>& out, const Friends& m) {
    // The request lists are measured first: the friends take what they leave.
    std::vector<std::uint8_t> requests[2];
    const std::vector<ProfileRef>* lists[2] = {&m.incoming, &m.outgoing};
    for (int i = 0; i < 2; ++i) {
        // Each request list has its own budget, plus 1 for its count byte, so neither can use up
        // the other's room.
        CountedList list(requests[i], 1 + kRequestListBudget);
        for (const ProfileRef& r : *lists[i])
            if (!list.add(r)) break;
    }
    // Each request block holds at least its count byte. With both lists empty, the friends may
    // take 3999 - 2 = 3997 bytes, their own count byte included.
    const std::size_t limit = out.size() + kMaxPayloadLength - requests[0].size() - requests[1].size();
    CountedList friends(out, limit);
    for (const FriendRecord& f : m.friends)
        if (!friends.add(f)) break;
    // Incoming goes before outgoing, the order in which the decoder reads them.
    for (const auto& block : requests) out.insert(out.end(), block.begin(), block.end());
}

void encode(std::vector<std::uint8_t>& out, const Invitation& m) {
    appendLenString(out, m.inviterId);
    appendLenString(out, m.inviterNick);
    appendLenString(out, m.room);
}

void encode(std::vector<std::uint8_t>& out, const RelaySession& m) {
    out.push_back(flagByte(m.guest));
    appendLenString(out, m.hostNick);
    out.push_back(m.slot);
    appendU32LE(out, m.sessionId);
    appendLenString(out, m.roomName);
    // Unlike guest, this is written as a raw byte and read back with readU8, so values above 1
    // survive the trip.
    out.push_back(m.friendsOnly);
}

void encode(std::vector<std::uint8_t>& out, const RelayedPacket& m) {
    // The packet carries no length and runs to the end of the payload, so it must stay the last
    // field.
    out.push_back(m.fromSlot);
    appendBytes(out, m.packet);
}

void encode(std::vector<std::uint8_t>& out, const InvitationDeclined& m) { appendLenString(out, m.nick); }

void encode(std::vector<std::uint8_t>& out, const Notice& m) {
    out.push_back(m.kind);
    appendLenString(out, m.text);
}

void encode(std::vector<std::uint8_t>& out, const PlayerLeft& m) { out.push_back(m.slot); }
void encode(std::vector<std::uint8_t>& out, const InvitationWithdrawn& m) { appendLenString(out, m.inviterId); }

void encode(std::vector<std::uint8_t>& out, const ServerList& m) {
    CountedList list(out, out.size() + kMaxPayloadLength);
    for (const ServerEntry& e : m.servers)
        if (!list.add(e)) break;
}

void encode(std::vector<std::uint8_t>& out, const TownPlayers& m) {
    CountedList list(out, out.size() + kMaxPayloadLength);
    for (const TownPlayer& p : m.players)
        if (!list.add(TownPlayerView{p.id, p.name, p.hero, p.look, p.x, p.y, p.heading, p.flags, p.inMySession}))
            break;
}

void encode(std::vector<std::uint8_t>& out, const ChatLine& m) {
    out.push_back(flagByte(m.team));
    appendLenString(out, m.name);
    appendLenString(out, m.text);
}

void encode(std::vector<std::uint8_t>& out, const UploadStored& m) { appendLenString(out, m.name); }

void encode(std::vector<std::uint8_t>& out, const StoredReplays& m) {
    // Taken before the access byte is written, so that byte counts against the payload limit.
    const std::size_t start = out.size();
    out.push_back(flagByte(m.access));
    CountedList list(out, start + kMaxPayloadLength);
    // The list already exists at this point, so a message without access still carries a zero
    // count: two bytes, both 0. The decoder reads a list whatever the flag says.
    if (!m.access) return;
    for (const ReplayEntry& e : m.replays)
        if (!list.add(e)) break;
}

// The size is checked when the message is framed, not here: appendFramed returns false for a
// payload above 3999 bytes. A 10-byte name takes 11 bytes and the two numbers 4, which leaves 3984
// for the chunk.
void encode(std::vector<std::uint8_t>& out, const ReplayChunk& m) {
    appendLenString(out, m.name);
    appendU16LE(out, m.index);
    appendU16LE(out, m.total);
    appendBytes(out, m.bytes);
}

void encode(std::vector<std::uint8_t>& out, const Translation& m) {
    appendU32LE(out, m.requestId);
    out.push_back(flagByte(m.ok));
    appendLenString(out, m.text);
    appendLenString(out, m.sourceLanguage);
}

// ---- decoders

bool decode(MessageReader& in, LoginAccepted& m) {
    m.id = in.readString();
    m.token = in.readString();
    m.nick = in.readString();
    m.code = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, Error& m) {
    m.code = in.readU8();
    return in.ok;
}

bool decode(MessageReader& in, Friends& m) {
    readList(in, m.friends, [&](FriendRecord& f) {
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
    });
    // If the friends were cut short, `ok` is already false, so both request lists come out empty
    // instead of being read out of step.
    readList(in, m.incoming, [&](ProfileRef& r) { r = readRef(in); });
    readList(in, m.outgoing, [&](ProfileRef& r) { r = readRef(in); });
    return in.ok;
}

bool decode(MessageReader& in, Invitation& m) {
    m.inviterId = in.readString();
    m.inviterNick = in.readString();
    m.room = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, RelaySession& m) {
    m.guest = in.readFlag();
    m.hostNick = in.readString();
    m.slot = in.readU8();
    m.sessionId = in.readU32();
    m.roomName = in.readString();
    m.friendsOnly = in.readU8();
    return in.ok;
}

bool decode(MessageReader& in, RelayedPacket& m) {
    m.fromSlot = in.readU8();
    // This is a view into the received bytes, so a caller that keeps the packet longer than those
    // bytes must copy it.
    m.packet = readRestView(in);
    return in.ok;
}

bool decode(MessageReader& in, InvitationDeclined& m) {
    m.nick = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, Notice& m) {
    m.kind = in.readU8();
    m.text = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, PlayerLeft& m) {
    m.slot = in.readU8();
    return in.ok;
}

bool decode(MessageReader& in, InvitationWithdrawn& m) {
    m.inviterId = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, ServerList& m) {
    readList(in, m.servers, [&](ServerEntry& e) {
        e.id = in.readU32();
        e.name = in.readString();
        e.hostNick = in.readString();
        e.players = in.readU8();
        e.maxPlayers = in.readU8();
        e.visibility = in.readU8();
        e.inRun = in.readFlag();
        e.version = in.readString();
        e.hostIsFriend = in.readFlag();
    });
    return in.ok;
}

bool decode(MessageReader& in, TownPlayers& m) {
    readList(in, m.players, [&](TownPlayer& p) {
        p.id = in.readU32();
        p.name = in.readString();
        p.hero = in.readU8();
        // The length byte is read before readView's body runs, so the view starts just after it. A
        // length beyond what is left clears `ok`, and readList then drops this player.
        const auto look = readView(in, in.readU8());
        // The look is copied out of the payload, so the player stays usable after the received
        // bytes are gone.
        p.look.assign(look.begin(), look.end());
        p.x = in.readI16();
        p.y = in.readI16();
        p.heading = in.readU8();
        p.flags = in.readU8();
        p.inMySession = in.readFlag();
    });
    return in.ok;
}

bool decode(MessageReader& in, ChatLine& m) {
    m.team = in.readFlag();
    m.name = in.readString();
    m.text = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, UploadStored& m) {
    m.name = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, StoredReplays& m) {
    m.access = in.readFlag();
    readList(in, m.replays, [&](ReplayEntry& e) {
        e.name = in.readString();
        e.nick = in.readString();
        e.version = in.readString();
        e.heroClass = in.readString();
        e.stage = in.readU8();
        e.result = in.readString();
        e.durationSeconds = in.readU32();
        e.recordedAt = in.readU32();
        e.extra = in.readString();
    });
    return in.ok;
}

bool decode(MessageReader& in, ReplayChunk& m) {
    m.name = in.readString();
    m.index = in.readU16();
    m.total = in.readU16();
    // Whatever follows the two numbers is the chunk; if nothing does, the view is empty and the
    // decode still succeeds.
    m.bytes = readRestView(in);
    return in.ok;
}

bool decode(MessageReader& in, Translation& m) {
    m.requestId = in.readU32();
    // m.ok is a flag carried in the message, while in.ok tells whether the payload was complete. A
    // whole message with the flag at 0 therefore returns true and leaves m.ok false.
    m.ok = in.readFlag();
    m.text = in.readString();
    m.sourceLanguage = in.readString();
    return in.ok;
}

}  // namespace engine::wire
