#include "game/online/input_command.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Every peer must produce the same bytes for the same command. fmod, round and lround are
// exact IEEE operations (no library approximation involved), so the quantisation below is
// bit-identical on every conforming platform.
constexpr double kTwoPi = 6.283185307179586476925286766559;  // the double nearest to 2 pi
constexpr double kAngleUnit = kTwoPi / 65536.0;              // exact: a power-of-two division

std::int8_t quantizeAxis(float value) {
    // A NaN would survive the clamp and make the conversion undefined; it means no movement.
    if (std::isnan(value)) return 0;
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<std::int8_t>(std::lround(clamped * 127.0f));  // half away from zero
}

std::uint16_t quantizeAngle(float angle) {
    // An infinite or NaN heading has no direction to keep; it is sent as 0 instead of
    // converting a NaN to an integer.
    if (!std::isfinite(angle)) return 0;
    double a = std::fmod(static_cast<double>(angle), kTwoPi);
    if (a < 0.0) a += kTwoPi;
    const double turns = std::round(a / kTwoPi * 65536.0);  // 0 .. 65536
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(turns) & 0xFFFFu);
}

// The encoder never writes -128 (it clamps to -127), but a peer or a replay file may: such a
// stick would push beyond full deflection, so it reads as -1 like -127 does.
float decodeAxis(std::uint8_t byte) {
    const std::int8_t value = std::max(static_cast<std::int8_t>(byte), static_cast<std::int8_t>(-127));
    return static_cast<float>(value) / 127.0f;
}

void encodeCommandBytes(const InputCommand& command, std::uint8_t out[kCommandBytes]) {
    const std::uint16_t angle = quantizeAngle(command.aimAngle);
    std::uint8_t bits = 0;
    for (int i = 0; i < InputCommand::kButtonCount; ++i)
        if (command.buttons[i]) bits = static_cast<std::uint8_t>(bits | (1u << i));
    out[0] = static_cast<std::uint8_t>(quantizeAxis(command.moveX));
    out[1] = static_cast<std::uint8_t>(quantizeAxis(command.moveY));
    out[2] = static_cast<std::uint8_t>(angle & 0xFFu);
    out[3] = static_cast<std::uint8_t>(angle >> 8);
    out[4] = bits;
    out[5] = command.extra;
}

}  // namespace

void encodeCommand(PacketWriter& writer, const InputCommand& command) {
    std::uint8_t bytes[kCommandBytes];
    encodeCommandBytes(command, bytes);
    for (std::uint8_t b : bytes) writer.writeU8(b);
}

InputCommand decodeCommand(PacketReader& reader) {
    InputCommand command;
    command.moveX = decodeAxis(reader.readU8());
    command.moveY = decodeAxis(reader.readU8());
    const std::uint16_t angle = reader.readU16();
    command.aimAngle = static_cast<float>(static_cast<double>(angle) * kAngleUnit);
    const std::uint8_t bits = reader.readU8();
    for (int i = 0; i < InputCommand::kButtonCount; ++i) command.buttons[i] = (bits >> i) & 1u;
    command.extra = reader.readU8();
    return command;
}

InputCommand roundTripCommand(const InputCommand& command) {
    PacketWriter writer;
    encodeCommand(writer, command);
    PacketReader reader(writer.data(), writer.size());
    return decodeCommand(reader);
}

InputCommand quantizeCommand(const InputCommand& command) { return roundTripCommand(command); }

InputCommand decodeCommandBytes(const std::uint8_t bytes[kCommandBytes]) {
    PacketReader reader(bytes, kCommandBytes);
    return decodeCommand(reader);
}

void appendCommandBytes(std::vector<std::uint8_t>& out, const InputCommand& command) {
    std::uint8_t bytes[kCommandBytes];
    encodeCommandBytes(command, bytes);
    out.insert(out.end(), bytes, bytes + kCommandBytes);
}

}  // namespace game
