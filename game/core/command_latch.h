#pragma once
// What the frame's input becomes before a step takes it. The frame writes the input and latches
// each press for its hero; the step's command for a slot is then taken from here once (and only
// once: a press reaches exactly one step). A choice made between steps (a level-up card, a change
// of hero class) waits here as the slot's extra byte until that slot's next command carries it.
// A press has one owner: once a screen, a panel or a popup has acted on the frame's presses they
// are its alone, and no later reader of the frame (the chat's Enter, the pause and map keys) nor
// a hero's step gets them.
#include <cstdint>

#include "engine/runner/input.h"
#include "game/core/hero_state.h"
#include "game/core/input_command.h"

namespace game {

// Clears the presses of a frame's input but the pause key's (the chat keeps that one working).
inline void clearPresses(engine::Input& in) {
    in.jumpPressed = false;
    in.confirm = false;
    in.up = false;
    in.down = false;
    in.left = false;
    in.right = false;
    in.back = false;
    in.view = false;
    in.use = false;
    in.ability = false;
    in.map = false;
}

struct CommandLatch {
    static constexpr std::int32_t kNoChoice = -1;

    engine::Input input;  // the leading block (valid .. touchButtons) of this frame's record
    std::uint8_t jumpPressed[kHeroSlots] = {};
    std::uint8_t usePressed[kHeroSlots] = {};
    std::uint8_t abilityPressed[kHeroSlots] = {};
    // The extra byte waiting for each slot's next command: a card index, or kHeroChangeExtra plus
    // a class; kNoChoice when none waits.
    std::int32_t pendingExtra[kHeroSlots] = {kNoChoice, kNoChoice, kNoChoice, kNoChoice};
    // A screen, a panel or a popup took this frame's presses; cleared when the next frame's input
    // arrives.
    bool pressesTaken = false;

    // A screen acts on this frame's presses: none of them stays in the frame's input for a later
    // reader. (The frame latches nothing for the hero while a screen of the run is up as it
    // begins, and the panels that act before the latching take the presses first.)
    void takePresses() {
        clearPresses(input);
        input.pause = false;
        pressesTaken = true;
    }

    // Leaves a choice for the slot's next command (a later choice replaces one not yet taken).
    void holdExtra(int slot, std::int32_t extra) {
        if (slot >= 0 && slot < kHeroSlots) pendingExtra[slot] = extra;
    }
    // The waiting choice, handed over once; kNoChoice when none waits.
    std::int32_t takeExtra(int slot) {
        if (slot < 0 || slot >= kHeroSlots) return kNoChoice;
        const std::int32_t extra = pendingExtra[slot];
        pendingExtra[slot] = kNoChoice;
        return extra;
    }
    void dropExtras() {
        for (std::int32_t& extra : pendingExtra) extra = kNoChoice;
    }
};

}  // namespace game
