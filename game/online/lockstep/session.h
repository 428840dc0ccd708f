#pragma once
// The co-op session's records: this peer's role, the four player slots, chat lines and the other
// players seen in the town.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// ChatLine::kind.
inline constexpr std::uint8_t kChatTownLine = 0;    // another player in the town
inline constexpr std::uint8_t kChatTeamLine = 1;    // another player of the session
inline constexpr std::uint8_t kChatOwnLine = 2;     // the local player's
inline constexpr std::uint8_t kChatSystemLine = 3;  // the game's own, without a name

struct ChatLine {
    std::uint8_t kind = 0;  // kChatTownLine .. kChatSystemLine
    std::string name;
    std::string text;
    float age = 0.0f;
    std::string sourceText;
    std::string sourceLanguage;
    std::uint32_t translationId = 0;
    bool translated = false;
};

// Most chat lines kept; the oldest goes first.
inline constexpr std::size_t kChatLineLimit = 40;
// The chat's input field holds this many bytes with the terminator.
inline constexpr std::size_t kChatInputBytes = 128;

// The chat: its lines and the window's state (whether it is open is MenuState::chatOpen).
struct ChatState {
    std::vector<ChatLine> lines;  // oldest first
    bool focusRequest = false;    // the input takes the keyboard on the next drawing
    bool showUntranslated = false;
    bool translationUnavailableShown = false;  // the notice comes once per program run
    std::uint32_t nextTranslationId = 0;       // of the last translation request; 0 is never used
    char input[kChatInputBytes] = {};
};

}  // namespace game
