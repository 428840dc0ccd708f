/*
 * Converts each client message to bytes and back. An encode overload appends to the caller's
 * vector, and the matching decode reads the fields in the same order and returns the reader's ok
 * flag. Fields carry no tags and the message kind is not written here, so both sides must change
 * together and the caller has to pick the right overload.
 */
#include "engine/wire/client_messages.h"

#include <algorithm>

namespace engine::wire {

namespace {

// Leading byte of a login; decode has to step over it to reach the strings.
constexpr std::uint8_t kLoginLayout = 2;

std::uint8_t flagByte(bool on) { return on ? 1 : 0; }

void appendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

void encode(std::vector<std::uint8_t>& out, const Login& m) {
    out.push_back(kLoginLayout);
    appendLenString(out, m.version);
    appendLenString(out, m.profileId);
    appendLenString(out, m.token);
}

void encode(std::vector<std::uint8_t>& out, const CreateProfile& m) { appendLenString(out, m.nick); }
void encode(std::vector<std::uint8_t>& out, const FriendRequest& m) { appendLenString(out, m.codeOrNick); }

void encode(std::vector<std::uint8_t>& out, const AnswerFriendRequest& m) {
    appendLenString(out, m.requesterId);
    out.push_back(flagByte(m.accept));
}

void encode(std::vector<std::uint8_t>& out, const RemoveFriend& m) { appendLenString(out, m.friendId); }
void encode(std::vector<std::uint8_t>& out, const InviteFriend& m) { appendLenString(out, m.friendId); }

void encode(std::vector<std::uint8_t>& out, const AnswerInvitation& m) {
    appendLenString(out, m.inviterId);
    out.push_back(flagByte(m.accept));
}

// The packet is written without a length and decode takes whatever is left, so it must stay the
// last field.
void encode(std::vector<std::uint8_t>& out, const Relay& m) {
    out.push_back(m.target);
    appendBytes(out, m.packet);
}

// Always 14 bytes: three 32-bit values and two single bytes.
void encode(std::vector<std::uint8_t>& out, const ProfileStats& m) {
    appendU32LE(out, m.runs);
    appendU32LE(out, m.bestTimeSeconds);
    out.push_back(m.bestStage);
    appendU32LE(out, m.bestKills);
    out.push_back(m.hero);
}

// The byte goes out as it stands, not reduced to 0 or 1 by flagByte.
void encode(std::vector<std::uint8_t>& out, const PlayingSolo& m) { out.push_back(m.playing); }

void encode(std::vector<std::uint8_t>& out, const CreateServer& m) {
    appendLenString(out, m.name);
    out.push_back(flagByte(m.friendsOnly));
}

void encode(std::vector<std::uint8_t>& out, const JoinServer& m) { appendU32LE(out, m.serverId); }
void encode(std::vector<std::uint8_t>& out, const RoomInRun& m) { out.push_back(flagByte(m.inRun)); }

// Outside the town the message is a single zero byte, and decode stops at the same point.
void encode(std::vector<std::uint8_t>& out, const TownPosition& m) {
    out.push_back(flagByte(m.inTown));
    if (!m.inTown) return;
    // Clipping keeps the count byte equal to the bytes that follow and within the limit decode
    // accepts. It also keeps first(n) inside the span.
    const std::size_t n = std::min(m.look.size(), kTownLookBytes);
    out.push_back(m.hero);
    out.push_back(static_cast<std::uint8_t>(n));
    appendBytes(out, m.look.first(n));
    // The cast keeps the bit pattern, so a negative coordinate survives: -2 travels as FE FF and
    // readI16 gives -2 again.
    appendU16LE(out, static_cast<std::uint16_t>(m.x));
    appendU16LE(out, static_cast<std::uint16_t>(m.y));
    out.push_back(m.heading);
    out.push_back(m.flags);
}

void encode(std::vector<std::uint8_t>& out, const ChatText& m) { appendLenString(out, m.text); }

// index and count take 16 bits each, which limits an upload to 65535 chunks. The data has no
// length of its own and must come last.
void encode(std::vector<std::uint8_t>& out, const UploadChunk& m) {
    appendLenString(out, m.name);
    appendU16LE(out, m.index);
    appendU16LE(out, m.count);
    appendBytes(out, m.bytes);
}

void encode(std::vector<std::uint8_t>& out, const DownloadReplay& m) { appendLenString(out, m.name); }

void encode(std::vector<std::uint8_t>& out, const Translate& m) {
    appendU32LE(out, m.requestId);
    appendLenString(out, m.text);
    appendLenString(out, m.language);
}

// As in the other overloads, fields are assigned before the result is known, so m is meaningful
// only when true is returned.
bool decode(MessageReader& in, Login& m) {
    in.readU8();  // the layout's number
    m.version = in.readString();
    m.profileId = in.readString();
    m.token = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, CreateProfile& m) {
    m.nick = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, FriendRequest& m) {
    m.codeOrNick = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, AnswerFriendRequest& m) {
    m.requesterId = in.readString();
    m.accept = in.readFlag();
    return in.ok;
}

bool decode(MessageReader& in, RemoveFriend& m) {
    m.friendId = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, InviteFriend& m) {
    m.friendId = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, AnswerInvitation& m) {
    m.inviterId = in.readString();
    m.accept = in.readFlag();
    return in.ok;
}

bool decode(MessageReader& in, Relay& m) {
    m.target = in.readU8();
    m.packet = readRestView(in);
    return in.ok;
}

bool decode(MessageReader& in, ProfileStats& m) {
    m.runs = in.readU32();
    m.bestTimeSeconds = in.readU32();
    m.bestStage = in.readU8();
    m.bestKills = in.readU32();
    m.hero = in.readU8();
    return in.ok;
}

bool decode(MessageReader& in, PlayingSolo& m) {
    m.playing = in.readU8();
    return in.ok;
}

bool decode(MessageReader& in, CreateServer& m) {
    m.name = in.readString();
    m.friendsOnly = in.readFlag();
    return in.ok;
}

bool decode(MessageReader& in, JoinServer& m) {
    m.serverId = in.readU32();
    return in.ok;
}

bool decode(MessageReader& in, RoomInRun& m) {
    m.inRun = in.readFlag();
    return in.ok;
}

bool decode(MessageReader& in, TownPosition& m) {
    m.inTown = in.readFlag();
    // For a player outside the town the remaining fields of m keep their earlier values, so the
    // caller must test inTown before using them.
    if (!in.ok || !m.inTown) return in.ok;
    m.hero = in.readU8();
    const std::uint8_t n = in.readU8();
    // A count above the limit marks the message as failed before the look is read.
    if (n > kTownLookBytes) in.ok = false;
    // look is a span and owns nothing: it is valid only as long as the bytes it points to.
    m.look = readView(in, n);
    m.x = in.readI16();
    m.y = in.readI16();
    m.heading = in.readU8();
    m.flags = in.readU8();
    return in.ok;
}

bool decode(MessageReader& in, ChatText& m) {
    m.text = in.readString();
    return in.ok;
}

bool decode(MessageReader& in, UploadChunk& m) {
    m.name = in.readString();
    m.index = in.readU16();
    m.count = in.readU16();
    // Takes all remaining bytes, so a field read after this one would find nothing left.
    m.bytes = readRestView(in);
    return in.ok;
}

bool decode(MessageReader& in, DownloadReplay& m) {
    m.name = in.readString();
    return in.ok;
}

// text and language are both strings, so swapping them on one side only would still decode and
// silently exchange their values.
bool decode(MessageReader& in, Translate& m) {
    m.requestId = in.readU32();
    m.text = in.readString();
    m.language = in.readString();
    return in.ok;
}

}  // namespace engine::wire
