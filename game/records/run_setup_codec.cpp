#include "game/records/run_setup_codec.h"

#include <algorithm>
#include <bit>

#include "game/online/lockstep/packet.h"
#include "game/online/lockstep/look_pet_codec.h"

namespace game {

namespace {

constexpr std::uint8_t kMagic[4] = {'Q', 'V', 'R', '1'};
constexpr int kTextMaxBytes = static_cast<int>(kRunSetupTextMaxBytes);
constexpr std::uint8_t kHighestSlot = 3;

void writeI64(PacketWriter& body, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    body.writeU32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    body.writeU32(static_cast<std::uint32_t>(bits >> 32));
}

std::int64_t readI64(PacketReader& body) {
    const std::uint64_t lo = body.readU32();
    const std::uint64_t hi = body.readU32();
    return static_cast<std::int64_t>(lo | (hi << 32));
}

// Slot numbers and hero classes name one of four things; a larger byte (a damaged or foreign
// file) would index past the per-slot tables.
std::uint8_t readSlotByte(PacketReader& body) { return std::min(body.readU8(), kHighestSlot); }

}  // namespace

std::vector<std::uint8_t> writeRunSetup(const RunSetup& setup) {
    // The writer drops whatever would not fit into its buffer, so L below always says how many
    // body bytes really follow.
    PacketWriter body;
    for (std::uint8_t byte : kMagic) body.writeU8(byte);
    body.writeString(setup.version, kTextMaxBytes);
    body.writeU8(static_cast<std::uint8_t>((setup.networkGame ? 1u : 0u) | (setup.startedInTown ? 2u : 0u)));
    body.writeU32(setup.seed);
    body.writeU32(setup.netRunNumber);
    body.writeU8(setup.playerMask);
    body.writeU8(setup.localPlayer);
    for (std::uint8_t heroClass : setup.heroClasses) body.writeU8(heroClass);
    for (const Look& look : setup.looks) encodeLook(body, look);
    for (const auto& slotTalents : setup.talents)
        for (std::uint8_t level : slotTalents) body.writeU8(level);
    for (const PetRecord& dog : setup.dogs) encodePetRecord(body, dog);
    body.writeU32(setup.unlockMask);
    writeI64(body, setup.startTime);
    body.writeString(setup.nick, kTextMaxBytes);
    body.writeString(setup.replayId, kTextMaxBytes);
    body.writeString(setup.result, kTextMaxBytes);
    body.writeU32(setup.steps);
    body.writeU16(setup.stage);
    body.writeU32(setup.kills);
    body.writeU32(std::bit_cast<std::uint32_t>(setup.runTime));

    const auto length = static_cast<std::uint16_t>(body.size());
    std::vector<std::uint8_t> block;
    block.reserve(2u + length);
    block.push_back(static_cast<std::uint8_t>(length & 0xFFu));
    block.push_back(static_cast<std::uint8_t>(length >> 8));
    block.insert(block.end(), body.data(), body.data() + length);
    return block;
}

bool readRunSetup(const std::uint8_t* bytes, std::size_t count, RunSetup& setup, std::size_t& consumed) {
    if (!bytes || count < 2) return false;
    const std::size_t length = static_cast<std::size_t>(bytes[0]) | (static_cast<std::size_t>(bytes[1]) << 8);
    if (count < length + 2) return false;

    // Every read below stays inside the L body bytes; one that runs out yields 0 (or an empty
    // text) and clears ok, and reading goes on so that every field is still assigned.
    PacketReader body(bytes + 2, static_cast<std::int32_t>(length));
    for (std::uint8_t byte : kMagic)
        if (body.readU8() != byte) return false;

    setup.version = body.readString();
    const std::uint8_t flags = body.readU8();
    setup.networkGame = flags & 1u;
    setup.startedInTown = (flags >> 1) & 1u;
    setup.seed = body.readU32();
    setup.netRunNumber = body.readU32();
    setup.playerMask = body.readU8();
    setup.localPlayer = readSlotByte(body);
    for (std::uint8_t& heroClass : setup.heroClasses) heroClass = readSlotByte(body);
    for (Look& look : setup.looks) look = decodeLook(body);
    for (auto& slotTalents : setup.talents)
        for (std::uint8_t& level : slotTalents) level = body.readU8();
    for (PetRecord& dog : setup.dogs) dog = decodePetRecord(body);
    setup.unlockMask = body.readU32();
    setup.startTime = readI64(body);
    setup.nick = body.readString();
    setup.replayId = body.readString();
    setup.result = body.readString();
    setup.steps = body.readU32();
    setup.stage = body.readU16();
    setup.kills = body.readU32();
    setup.runTime = std::bit_cast<float>(body.readU32());

    consumed = length + 2;
    return body.ok;
}

}  // namespace game
