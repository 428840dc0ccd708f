#pragma once
// One player's input for one simulation step: what the latch hands the step, what a peer sends
// and what a replay keeps. Its 6-byte form is the command codec's (game/online/lockstep/command_codec.h).
#include <cstdint>

namespace game {

// The five buttons of a command, by bit. Peers and replays carry these bit positions: never
// renumber.
enum class CommandButton : int {
    JumpPressed = 0,
    JumpHeld = 1,
    SlideHeld = 2,
    Use = 3,
    Ability = 4,
};

struct InputCommand {
    static constexpr int kButtonCount = 5;
    static constexpr std::uint8_t kNoExtra = 255;
    // The extra byte of every command of a slot whose player has left the run, from the step of the
    // departure on: the step learns of the departure from the commands, the same on every peer and
    // in a recorded run's playback. No pick or change of class uses this value.
    static constexpr std::uint8_t kPlayerLeft = 254;

    float moveX = 0.0f;               // stick x in [-1, 1]
    float moveY = 0.0f;               // stick y in [-1, 1]
    float aimAngle = 0.0f;            // aim and camera heading, radians
    bool buttons[kButtonCount] = {};  // indexed by CommandButton

    bool pressed(CommandButton button) const { return buttons[static_cast<int>(button)]; }
    void set(CommandButton button, bool down) { buttons[static_cast<int>(button)] = down; }
    // 255 nothing; a level-up card index; 64 + class for a change of hero class; 254 the player left
    std::uint8_t extra = kNoExtra;
};

inline constexpr int kCommandBytes = 6;

// What a slot plays once its player has left: no movement, aim 0, no buttons, the mark of the
// departure in the extra byte.
inline InputCommand leftPlayerCommand() {
    InputCommand command;
    command.extra = InputCommand::kPlayerLeft;
    return command;
}

}  // namespace game
