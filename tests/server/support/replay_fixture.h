#pragma once
// Replay bytes for the server's tests, laid out as the game writes them: the run header block
// ("QVR1", its 16-bit length first) and a short stream after it. The game's own tests show that
// the server's reader takes what the game's writer makes; these build headers with chosen fields.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ReplayFixture {
    std::string version = "0.112.3";
    std::string nick = "Gracz";
    std::string replayId = "0123456789abcdef";
    std::string result = "smierc";
    std::uint8_t localPlayer = 0;
    std::uint8_t heroClasses[4] = {0, 1, 2, 3};
    std::int64_t startTime = 1'700'000'000;
    std::uint16_t stage = 3;
    std::uint32_t kills = 250;
    float runTime = 754.9f;
    std::vector<std::uint8_t> stream = {'T', 'I', 0, 1, 2, 3, 4, 5, 6, 'E'};
};

inline std::vector<std::uint8_t> replayBytes(const ReplayFixture& f) {
    std::vector<std::uint8_t> body;
    const auto u8 = [&](std::uint8_t v) { body.push_back(v); };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto text = [&](const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        body.insert(body.end(), s.begin(), s.end());
    };
    for (char c : std::string("QVR1")) u8(static_cast<std::uint8_t>(c));
    text(f.version);
    u8(0);    // flags
    u32(77);  // seed
    u32(0);   // network run number
    u8(1);    // player mask
    u8(f.localPlayer);
    for (std::uint8_t heroClass : f.heroClasses) u8(heroClass);
    for (int i = 0; i < 4 * 33 + 4 * 6; ++i) u8(static_cast<std::uint8_t>(i));  // looks, talents
    for (int slot = 0; slot < 4; ++slot) {
        for (int i = 0; i < 35; ++i) u8(static_cast<std::uint8_t>(slot + i));
        text("Burek");
    }
    u32(0);  // unlock mask
    u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(f.startTime)));
    u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(f.startTime) >> 32));
    text(f.nick);
    text(f.replayId);
    text(f.result);
    u32(1234);  // steps
    u8(static_cast<std::uint8_t>(f.stage));
    u8(static_cast<std::uint8_t>(f.stage >> 8));
    u32(f.kills);
    u32(std::bit_cast<std::uint32_t>(f.runTime));

    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + body.size() + f.stream.size());
    bytes.push_back(static_cast<std::uint8_t>(body.size()));
    bytes.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), f.stream.begin(), f.stream.end());
    return bytes;
}

}  // namespace testsupport
