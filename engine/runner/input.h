#pragma once
#include <cstddef>
#include <cstdint>

#include <SDL3/SDL_gamepad.h>
#include <glm/vec2.hpp>

// Only passed by reference here; the event definitions stay with the files that read events.
union SDL_Event;

namespace engine {

// One on-screen touch button, in layout units (window coordinates, y down).
struct TouchButton {
    glm::vec2 centre{0.0f, 0.0f};
    float radius = 0.0f;
    bool held = false;
};

// Indexes of the on-screen touch buttons.
enum TouchButtonIndex : int {
    kTouchJump = 0,
    kTouchSlide = 1,
    kTouchAbility = 2,
    kTouchUse = 3,
    kTouchPause = 4,
    kTouchView = 5,
    kTouchMap = 6,
    kTouchButtonCount = 7,
};

constexpr int kMaxGamepads = 4;

// The per-frame input record. Keyboard and mouse, up to four gamepads and the on-screen touch
// controls all fold into the same fields. Presses are set by events during a frame and cleared at
// the start of the next; held states and axes are sampled once per frame by endFrame.
//
// The leading block, from `valid` through `touchButtons`, is copied by the game every frame and
// parts of it are cleared by byte range, so the order and the types of these fields are fixed.
struct Input {
    bool valid = false;
    glm::vec2 move{0.0f, 0.0f};  // x right, y forward; length at most 1
    float lookYaw = 0.0f;        // radians this frame
    float lookPitch = 0.0f;      // radians this frame
    bool jumpHeld = false;
    bool jumpPressed = false;
    bool slideHeld = false;
    bool confirm = false;
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool back = false;
    bool view = false;
    bool use = false;
    bool ability = false;
    bool pause = false;
    bool f1 = false;
    bool f12 = false;
    bool map = false;
    bool relativeMouse = false;  // written by the runner
    bool stickActive = false;
    glm::vec2 stickCentre{0.0f, 0.0f};
    glm::vec2 stickKnob{0.0f, 0.0f};
    float stickRadius = 0.0f;
    bool touchSeen = false;  // a finger has touched the screen at least once
    bool touchVisible = false;
    TouchButton touchButtons[kTouchButtonCount] = {};

    // Bookkeeping of the record itself.
    SDL_Gamepad* pads[kMaxGamepads] = {};
    glm::vec2 padStickPrev[kMaxGamepads] = {};
    glm::vec2 mouseDelta{0.0f, 0.0f};
    std::uint64_t stickFinger = 0;
    bool dragActive = false;
    std::uint64_t dragFinger = 0;
    glm::vec2 dragLast{0.0f, 0.0f};
    glm::vec2 dragDelta{0.0f, 0.0f};
    bool buttonFingerDown[kTouchButtonCount] = {};
    std::uint64_t buttonFinger[kTouchButtonCount] = {};
    glm::vec2 layoutSize{1.0f, 1.0f};
    std::uint64_t lastEndFrameNs = 0;  // clock of the previous endFrame; 0 before the first

    // Clears this frame's presses and deltas.
    void beginFrame();
    // Folds one SDL event into the record.
    void handleEvent(const SDL_Event& event);
    // Samples the keyboard, the clock and the gamepads, then folds everything into move, look,
    // held states and menu directions.
    void endFrame();
    // The same with the keyboard state and the time step given (keyState indexed by scancode;
    // may be null). Gamepads are still read from the open pads.
    void endFrame(const bool* keyState, int numKeys, float dtIn);
    // Called every frame with the window size in window coordinates.
    void layoutTouchControls(bool visible, glm::vec2 size);
    // The touch button under a point (layout units), 0 to 6, or -1.
    int touchButtonAt(glm::vec2 point) const;
    // The slot whose open pad has this id, or -1.
    int gamepadSlot(SDL_JoystickID id) const;
    void closeGamepads();

private:
    void fingerDown(std::uint64_t finger, glm::vec2 point);
    void fingerMotion(std::uint64_t finger, glm::vec2 point);
    void fingerUp(std::uint64_t finger);
    void releaseTouch();
};

// A stick of a pad with the dead zone applied: x right, y up, length at most 1.
glm::vec2 stickWithDeadZone(SDL_Gamepad* pad, SDL_GamepadAxis axisX, SDL_GamepadAxis axisY);
// The same from raw axis values (-32768..32767, y down as SDL reports it).
glm::vec2 stickWithDeadZone(int rawX, int rawY);

// The game clears the first 32 bytes (through `ability`) as one block.
static_assert(offsetof(Input, pause) == 32, "the leading block of Input changed its layout");

}  // namespace engine
