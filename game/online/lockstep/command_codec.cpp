#include "game/online/lockstep/command_codec.h"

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

}  // namespace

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

void encodeCommand(PacketWriter& writer, const InputCommand& command) {
    std::uint8_t bytes[kCommandBytes];
    encodeCommandBytes(command, bytes);
    writer.writeBytes(bytes, kCommandBytes);
}

InputCommand decodeCommandBytes(const std::uint8_t bytes[kCommandBytes]) {
    InputCommand command;
    command.moveX = decodeAxis(bytes[0]);
    command.moveY = decodeAxis(bytes[1]);
    const auto angle = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
    command.aimAngle = static_cast<float>(static_cast<double>(angle) * kAngleUnit);
    for (int i = 0; i < InputCommand::kButtonCount; ++i) command.buttons[i] = (bytes[4] >> i) & 1u;
    command.extra = bytes[5];
    return command;
}

InputCommand decodeCommand(PacketReader& reader) {
    // Missing bytes read as 0, so a short command decodes from zeros where it was cut.
    std::uint8_t bytes[kCommandBytes];
    reader.readBytes(bytes, kCommandBytes);
    return decodeCommandBytes(bytes);
}

InputCommand roundTripCommand(const InputCommand& command) {
    std::uint8_t bytes[kCommandBytes];
    encodeCommandBytes(command, bytes);
    return decodeCommandBytes(bytes);
}

InputCommand quantizeCommand(const InputCommand& command) { return roundTripCommand(command); }

void appendCommandBytes(std::vector<std::uint8_t>& out, const InputCommand& command) {
    std::uint8_t bytes[kCommandBytes];
    encodeCommandBytes(command, bytes);
    out.insert(out.end(), bytes, bytes + kCommandBytes);
}

}  // namespace game
