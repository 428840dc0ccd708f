#pragma once
// The co-op session's records: this peer's role, the four player slots, chat lines and the other
// players seen in the town.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/net/address.h"

namespace game {

enum class NetMode : std::uint8_t {
    None = 0,
    Host = 1,
    Client = 2,
    ReplayPlayback = 3,  // a recorded network run is being played back
};

// The local player's slot: the session's in a network game, else 0 (also for a slot outside 0..3).
inline int localPlayer(NetMode mode, std::int32_t localSlot) {
    if (mode != NetMode::None && localSlot >= 0 && localSlot < 4) return localSlot;
    return 0;
}

// One player slot of the session; slot 0 is the host.
struct NetSlot {
    bool used = false;
    engine::net::Address address;
    float lastHeard = 0.0f;
    bool startAcked = true;
    std::string name;
    std::string buildCode;
};

struct ChatLine {
    std::uint8_t kind = 0;  // 0 town chat, 1 team chat, 2 own line, 3 system line
    std::string name;
    std::string text;
    float age = 0.0f;
    std::string sourceText;
    std::string sourceLanguage;
    std::uint32_t translationId = 0;
    bool translated = false;
};

// Another online player standing in the town.
struct TownPlayer {
    std::uint32_t id = 0;
    std::string nick;
    std::uint8_t heroClass = 0;
    glm::vec2 position{0.0f, 0.0f};
};

}  // namespace game
