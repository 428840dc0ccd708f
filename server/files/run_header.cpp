/*
 * Parses the length-prefixed block that opens a replay into a local summary. Fields are read
 * strictly in file order, since each read moves the cursor for the next, and unwanted ones are
 * skipped by size. Reads are not checked one by one: the reader's ok flag is tested once at the
 * end, and the caller's summary is written only if it held.
 */
#include "server/files/run_header.h"

#include <algorithm>
#include <bit>

#include "engine/wire/message.h"

namespace server {

namespace {

constexpr std::uint8_t kMagic[4] = {'Q', 'V', 'R', '1'};
constexpr std::uint8_t kHighestSlot = 3;
// Fixed sizes of the per-slot records between the classes and the unlock mask: a hero look, six
// talent levels, and a dog record before its name.
constexpr int kLookBytes = 33;
constexpr int kTalentBytes = 6;
constexpr int kDogFixedBytes = 35;
constexpr int kSlots = 4;

constexpr const char* kHeroClassNames[kSlots] = {"Łotrzyk", "Rycerz", "Mag", "Barbarzyńca"};

void skip(engine::wire::MessageReader& body, int count) {
    for (int i = 0; i < count; ++i) body.readU8();
}

}  // namespace

const char* heroClassName(std::uint8_t heroClass) { return heroClass < kSlots ? kHeroClassNames[heroClass] : ""; }

bool readRunHeaderSummary(const std::uint8_t* bytes, std::size_t count, RunHeaderSummary& out) {
    if (!bytes || count < 2) return false;
    // Little-endian, and it does not count its own two bytes: 0x2C 0x01 gives 300, so 302 bytes
    // must be present.
    const std::size_t length = static_cast<std::size_t>(bytes[0]) | (static_cast<std::size_t>(bytes[1]) << 8);
    if (count < length + 2) return false;

    engine::wire::MessageReader body(bytes + 2, static_cast<std::int32_t>(length));
    for (std::uint8_t byte : kMagic)
        if (body.readU8() != byte) return false;

    RunHeaderSummary header;
    header.version = body.readString();
    skip(body, 1 + 4 + 4);  // flags, seed, network run number
    header.playerMask = body.readU8();
    // Clamped to stay a valid index into heroClasses: 7 becomes 3.
    header.localPlayer = std::min(body.readU8(), kHighestSlot);
    for (std::uint8_t& heroClass : header.heroClasses) heroClass = std::min(body.readU8(), kHighestSlot);
    // 4 * (33 + 6) = 156 bytes.
    skip(body, kSlots * (kLookBytes + kTalentBytes));
    for (int slot = 0; slot < kSlots; ++slot) {
        skip(body, kDogFixedBytes);
        body.readString();  // the dog's name
    }
    skip(body, 4);  // unlock mask
    const std::uint64_t startLow = body.readU32();
    // Read in its own statement because the operands of | have no fixed evaluation order.
    const std::uint64_t startHigh = body.readU32();
    header.startTime = static_cast<std::int64_t>(startLow | (startHigh << 32));
    header.nick = body.readString();
    header.replayId = body.readString();
    header.result = body.readString();
    header.steps = body.readU32();
    header.stage = body.readU16();
    header.kills = body.readU32();
    header.runTime = std::bit_cast<float>(body.readU32());
    if (!body.ok) return false;
    out = std::move(header);
    return true;
}

}  // namespace server
