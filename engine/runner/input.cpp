/*
 * Gathers keyboard, mouse, touch and gamepad input into one record per frame. A frame runs
 * beginFrame, then handleEvent for each event, then endFrame: events set the one-shot presses and
 * pile up mouse and drag deltas, and endFrame turns those deltas plus the sampled devices into
 * move, look and held states. layoutTouchControls supplies the button circles and the layoutSize
 * that scales finger coordinates, so touches need it to have run first. Each touch is bound by its
 * finger id to a button, the stick or the look drag until it lifts.
 */
#include "engine/runner/input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMouseLookPerPixel = 0.0035f;  // radians
constexpr float kKeyTurnRate = 1.92f;          // radians per second (Q / R)
constexpr float kTouchLookScale = 2.6f;        // radians per layout height dragged
constexpr float kPadLookRate = 3.2f;           // radians per second at full right stick
constexpr float kStickDeadZone = 0.2f;
constexpr float kTouchStickDeadZone = 0.15f;
constexpr float kTouchStickRadius = 0.12f;  // of the layout's shorter side
constexpr float kTouchHitScale = 1.2f;      // buttons answer a little outside their drawn circle
// Stick deflection, after the dead zone, that counts as a menu press. With the 0.2 dead zone it is
// reached at a raw deflection of 0.6, as (0.6 - 0.2) / 0.8 = 0.5.
constexpr float kMenuEdge = 0.5f;
// In raw axis units: a trigger reads 0 to 32767, so slide starts just short of half a pull.
constexpr int kTriggerSlide = 16000;
// In seconds. After a long stall a held turn key adds at most 1.92 * 0.1 = 0.192 radians instead
// of a wild spin.
constexpr float kMaxDtIn = 0.1f;

// Centre offsets and radii of the touch buttons as fractions of the layout's shorter side m.
// fromRight: centre x = W - dx * m. fromBottom: centre y = H - dy * m, else y = dy * m.
struct ButtonPlace {
    float dx, dy, radius;
    bool fromBottom;
};
// Rows are indexed by TouchButtonIndex, so their order must follow that enum.
constexpr ButtonPlace kButtonPlaces[kTouchButtonCount] = {
    {0.15f, 0.16f, 0.095f, true},    // jump
    {0.38f, 0.10f, 0.07f, true},     // slide
    {0.11f, 0.40f, 0.07f, true},     // ability
    {0.33f, 0.31f, 0.065f, true},    // use
    {0.25f, 0.075f, 0.05f, false},   // pause
    {0.375f, 0.075f, 0.05f, false},  // view
    {0.5f, 0.075f, 0.05f, false},    // map
};

// A null state or a code outside the array reads as a key that is up, so endFrame can be run
// without a keyboard.
bool keyDown(const bool* keyState, int numKeys, SDL_Scancode code) {
    return keyState != nullptr && int(code) >= 0 && int(code) < numKeys && keyState[code];
}

}  // namespace

// The dead zone is radial and the rest of the travel is stretched back to 0..1, so motion starts
// from zero at its rim. A raw x of 16384 gives a length of about 0.5 and a result of (0.5 - 0.2) /
// 0.8 = 0.375. The early return also keeps a centred stick from dividing by zero, and the min caps
// corners and -32768, whose length exceeds 1.
glm::vec2 stickWithDeadZone(int rawX, int rawY) {
    glm::vec2 v(float(rawX) / 32767.0f, -float(rawY) / 32767.0f);
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < kStickDeadZone) return glm::vec2(0.0f, 0.0f);
    const float scaled = std::min((len - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
    return v / len * scaled;
}

glm::vec2 stickWithDeadZone(SDL_Gamepad* pad, SDL_GamepadAxis axisX, SDL_GamepadAxis axisY) {
    return stickWithDeadZone(int(SDL_GetGamepadAxis(pad, axisX)), int(SDL_GetGamepadAxis(pad, axisY)));
}

// Must run before the frame's events, or it would wipe their presses. Held states, finger bindings
// and padStickPrev stay, because they span frames.
void Input::beginFrame() {
    jumpPressed = false;
    confirm = up = down = left = right = false;
    back = view = use = ability = pause = f1 = f12 = map = false;
    lookYaw = 0.0f;
    lookPitch = 0.0f;
    mouseDelta = glm::vec2(0.0f, 0.0f);
    dragDelta = glm::vec2(0.0f, 0.0f);
}

void Input::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN: {
            // Auto-repeat is dropped, so holding a key yields one press.
            if (event.key.repeat) return;
            // Key codes follow the keyboard layout, while endFrame reads scancodes, which follow
            // key position. On a layout other than QWERTY the same letter can therefore mean
            // different physical keys in the two places.
            switch (event.key.key) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER: confirm = true; break;
                case SDLK_BACKSPACE: back = true; break;
                case SDLK_TAB:
                case SDLK_M: map = true; break;
                case SDLK_ESCAPE:
                case SDLK_P:
                case SDLK_AC_BACK: pause = true; break;
                case SDLK_SPACE: jumpPressed = true; break;
                case SDLK_W:
                case SDLK_UP: up = true; break;
                case SDLK_S:
                case SDLK_DOWN: down = true; break;
                case SDLK_A:
                case SDLK_LEFT: left = true; break;
                case SDLK_D:
                case SDLK_RIGHT: right = true; break;
                case SDLK_C: ability = true; break;
                case SDLK_E:
                case SDLK_F: use = true; break;
                case SDLK_V: view = true; break;
                case SDLK_F1: f1 = true; break;
                case SDLK_F12: f12 = true; break;
                default: break;
            }
            return;
        }
        case SDL_EVENT_MOUSE_MOTION:
            // SDL can synthesise mouse events from touches; counting those as well would apply one
            // finger twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !relativeMouse) return;
            mouseDelta += glm::vec2(event.motion.xrel, event.motion.yrel);
            return;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            if (event.button.button == SDL_BUTTON_RIGHT) ability = true;
            return;
        case SDL_EVENT_GAMEPAD_ADDED: {
            const SDL_JoystickID id = event.gdevice.which;
            // SDL may announce the same pad more than once; one pad must never fill two slots.
            if (gamepadSlot(id) >= 0) return;
            for (int slot = 0; slot < kMaxGamepads; ++slot) {
                if (pads[slot] != nullptr) continue;
                pads[slot] = SDL_OpenGamepad(id);
                // A failed open leaves the slot null, so a later pad can take it.
                if (pads[slot] == nullptr) {
                    SDL_LogWarn(SDL_LOG_CATEGORY_INPUT, "SDL_OpenGamepad: %s", SDL_GetError());
                } else {
                    // A reused slot must not inherit the last pad's deflection, which could hide
                    // or fake a menu edge.
                    padStickPrev[slot] = glm::vec2(0.0f, 0.0f);
                }
                return;
            }
            return;  // all slots taken: the pad stays closed
        }
        case SDL_EVENT_GAMEPAD_REMOVED: {
            const int slot = gamepadSlot(event.gdevice.which);
            if (slot < 0) return;
            SDL_CloseGamepad(pads[slot]);
            pads[slot] = nullptr;
            return;
        }
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN: {
            if (gamepadSlot(event.gbutton.which) < 0) return;
            switch (event.gbutton.button) {
                case SDL_GAMEPAD_BUTTON_SOUTH: jumpPressed = confirm = true; break;
                // East is a press of back here, while endFrame samples the same button as held
                // slide.
                case SDL_GAMEPAD_BUTTON_EAST: back = true; break;
                case SDL_GAMEPAD_BUTTON_WEST: use = true; break;
                case SDL_GAMEPAD_BUTTON_NORTH:
                case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: ability = true; break;
                case SDL_GAMEPAD_BUTTON_BACK: view = true; break;
                case SDL_GAMEPAD_BUTTON_START: pause = true; break;
                case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: map = true; break;
                case SDL_GAMEPAD_BUTTON_DPAD_UP: up = true; break;
                case SDL_GAMEPAD_BUTTON_DPAD_DOWN: down = true; break;
                case SDL_GAMEPAD_BUTTON_DPAD_LEFT: left = true; break;
                case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: right = true; break;
                default: break;
            }
            return;
        }
        case SDL_EVENT_FINGER_DOWN:
            // Recorded even while the controls are hidden; only the binding of the finger depends
            // on touchVisible.
            touchSeen = true;
            if (!touchVisible) return;
            fingerDown(event.tfinger.fingerID,
                       glm::vec2(event.tfinger.x * layoutSize.x, event.tfinger.y * layoutSize.y));
            return;
        case SDL_EVENT_FINGER_MOTION:
            // Finger coordinates arrive as fractions of the window: x = 0.25 in a layout 1280 wide
            // becomes 320. Motion of an unbound finger changes nothing.
            fingerMotion(event.tfinger.fingerID,
                         glm::vec2(event.tfinger.x * layoutSize.x, event.tfinger.y * layoutSize.y));
            return;
        case SDL_EVENT_FINGER_UP:
        case SDL_EVENT_FINGER_CANCELED: fingerUp(event.tfinger.fingerID); return;
        default: return;
    }
}

// Buttons win over the two halves of the screen. Any other touch becomes the move stick on the
// left or the look drag on the right, and the first finger in a half keeps that role until it
// lifts.
void Input::fingerDown(std::uint64_t finger, glm::vec2 point) {
    const int i = touchButtonAt(point);
    if (i >= 0) {
        // A button already held by another finger swallows the touch.
        if (buttonFingerDown[i]) return;
        buttonFingerDown[i] = true;
        buttonFinger[i] = finger;
        touchButtons[i].held = true;
        switch (i) {
            case kTouchJump: jumpPressed = true; break;
            case kTouchAbility: ability = true; break;
            case kTouchUse: use = true; break;
            case kTouchPause: pause = true; break;
            case kTouchView: view = true; break;
            case kTouchMap: map = true; break;
            default: break;  // slide only holds
        }
        return;
    }
    if (point.x < layoutSize.x * 0.5f) {
        if (stickActive) return;
        stickFinger = finger;
        stickActive = true;
        // The stick's base is placed under the finger, so a touch starts with no deflection.
        stickCentre = point;
        stickKnob = point;
        stickRadius = kTouchStickRadius * std::min(layoutSize.x, layoutSize.y);
    } else {
        if (dragActive) return;
        dragFinger = finger;
        dragActive = true;
        // Starting from the touch point makes the first motion add only the distance moved, not a
        // jump.
        dragLast = point;
    }
}

// The knob keeps just the latest position, while the drag sums every motion event of the frame.
void Input::fingerMotion(std::uint64_t finger, glm::vec2 point) {
    if (stickActive && finger == stickFinger) stickKnob = point;
    if (dragActive && finger == dragFinger) {
        dragDelta += point - dragLast;
        dragLast = point;
    }
}

// The active flags are tested along with the ids, because a stored id outlives its touch.
// dragDelta is kept, so movement made just before the lift still turns the view this frame.
void Input::fingerUp(std::uint64_t finger) {
    if (stickActive && finger == stickFinger) stickActive = false;
    if (dragActive && finger == dragFinger) dragActive = false;
    for (int i = 0; i < kTouchButtonCount; ++i) {
        if (buttonFingerDown[i] && buttonFinger[i] == finger) {
            buttonFingerDown[i] = false;
            touchButtons[i].held = false;
        }
    }
}

void Input::releaseTouch() {
    stickActive = false;
    dragActive = false;
    for (int i = 0; i < kTouchButtonCount; ++i) {
        buttonFingerDown[i] = false;
        touchButtons[i].held = false;
    }
}

void Input::endFrame() {
    const std::uint64_t now = SDL_GetTicksNS();
    float dtIn = 0.0f;
    // The first call gets a zero step, and so does a clock that has not advanced, where the
    // unsigned subtraction could wrap.
    if (lastEndFrameNs != 0 && now > lastEndFrameNs) {
        dtIn = std::min(float(double(now - lastEndFrameNs) / 1e9), kMaxDtIn);
    }
    lastEndFrameNs = now;
    int numKeys = 0;
    const bool* keyState = SDL_GetKeyboardState(&numKeys);
    endFrame(keyState, numKeys, dtIn);
}

void Input::endFrame(const bool* keyState, int numKeys, float dtIn) {
    auto held = [&](SDL_Scancode code) { return keyDown(keyState, numKeys, code); };

    float x = 0.0f, y = 0.0f;
    if (held(SDL_SCANCODE_W) || held(SDL_SCANCODE_UP)) y = 1.0f;
    // Subtracting lets opposite keys cancel: W and S together give 1 - 1 = 0.
    if (held(SDL_SCANCODE_S) || held(SDL_SCANCODE_DOWN)) y -= 1.0f;
    if (held(SDL_SCANCODE_D) || held(SDL_SCANCODE_RIGHT)) x = 1.0f;
    if (held(SDL_SCANCODE_A) || held(SDL_SCANCODE_LEFT)) x -= 1.0f;
    bool jump = held(SDL_SCANCODE_SPACE);
    bool slide = held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_LCTRL);

    // Mouse travel is already a distance, so it is not multiplied by the time step: 100 pixels
    // turn 0.35 radians on any frame rate. Keys and pad sticks are rates and need dtIn.
    lookYaw += mouseDelta.x * kMouseLookPerPixel;
    lookPitch += mouseDelta.y * kMouseLookPerPixel;

    if (held(SDL_SCANCODE_Q)) lookYaw -= kKeyTurnRate * dtIn;
    if (held(SDL_SCANCODE_R)) lookYaw += kKeyTurnRate * dtIn;

    if (stickActive && stickRadius > 0.0f) {
        glm::vec2 d = stickKnob - stickCentre;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y);
        if (dist > stickRadius) {
            // The base follows a finger that strays beyond the rim.
            stickCentre = stickKnob - d / dist * stickRadius;
            d = stickKnob - stickCentre;
        }
        const glm::vec2 o = d / stickRadius;
        // Unlike the pad sticks, the value is not stretched after the dead zone: a deflection of
        // 0.16 counts as 0.16.
        if (std::sqrt(o.x * o.x + o.y * o.y) > kTouchStickDeadZone) {
            x += o.x;
            y -= o.y;  // screen y grows downward
        }
    }

    if (touchVisible) {
        // Dividing by the shorter side makes the turn independent of resolution: 72 units on a 720
        // side give 0.26 radians. The floor of 1 prevents division by zero.
        const float s = std::max(std::min(layoutSize.x, layoutSize.y), 1.0f);
        lookYaw += dragDelta.x / s * kTouchLookScale;
        lookPitch += dragDelta.y / s * kTouchLookScale;
        jump = jump || touchButtons[kTouchJump].held;
        slide = slide || touchButtons[kTouchSlide].held;
    }

    for (int slot = 0; slot < kMaxGamepads; ++slot) {
        SDL_Gamepad* pad = pads[slot];
        if (pad == nullptr) continue;
        const glm::vec2 l = stickWithDeadZone(pad, SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY);
        x += l.x;
        y += l.y;
        const glm::vec2 r = stickWithDeadZone(pad, SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY);
        lookYaw += r.x * kPadLookRate * dtIn;
        // Pitch grows downward as with the mouse, but r.y points up, hence the minus.
        lookPitch -= r.y * kPadLookRate * dtIn;
        jump = jump || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH);
        slide = slide || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_EAST) ||
                SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) > kTriggerSlide;

        // Only crossing the threshold sets a direction: 0.4 to 0.6 is a press, 0.6 to 0.7 is not.
        // The previous value has to be stored after these tests.
        const glm::vec2 prev = padStickPrev[slot];
        if (l.y > kMenuEdge && prev.y <= kMenuEdge) up = true;
        if (l.y < -kMenuEdge && prev.y >= -kMenuEdge) down = true;
        if (l.x > kMenuEdge && prev.x <= kMenuEdge) right = true;
        if (l.x < -kMenuEdge && prev.x >= -kMenuEdge) left = true;
        padStickPrev[slot] = l;
    }

    // Devices add up, so the sum is cut to length 1: W with D gives (0.707, 0.707). Shorter
    // vectors keep their analogue strength.
    const float len = std::sqrt(x * x + y * y);
    if (len > 1.0f) {
        x /= len;
        y /= len;
    }
    move = glm::vec2(x, y);
    jumpHeld = jump;
    slideHeld = slide;
    valid = true;
}

void Input::layoutTouchControls(bool visible, glm::vec2 size) {
    // A zero or negative size keeps the last good layout.
    if (size.x > 0.0f && size.y > 0.0f) layoutSize = size;
    // Needs the old touchVisible, so it comes before the assignment. Without the release, a button
    // or stick held at the moment of hiding would stay bound.
    if (touchVisible && !visible) releaseTouch();
    touchVisible = visible;

    const float w = layoutSize.x, h = layoutSize.y;
    const float m = std::min(w, h);
    for (int i = 0; i < kTouchButtonCount; ++i) {
        const ButtonPlace& p = kButtonPlaces[i];
        // At 1280 by 720, m is 720 and the jump button lands at (1280 - 108, 720 - 115.2) = (1172,
        // 604.8) with radius 68.4.
        touchButtons[i].centre = glm::vec2(w - p.dx * m, p.fromBottom ? h - p.dy * m : p.dy * m);
        touchButtons[i].radius = p.radius * m;
    }
}

// Picks the nearest centre among the enlarged circles that contain the point. At the present
// places these circles do not overlap: pause and view lie 0.125 m apart and reach 0.06 m each.
// Moving buttons closer brings the nearest-centre rule into play.
int Input::touchButtonAt(glm::vec2 point) const {
    int best = -1;
    float bestDist = 0.0f;
    for (int i = 0; i < kTouchButtonCount; ++i) {
        const glm::vec2 d = point - touchButtons[i].centre;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y);
        if (dist > touchButtons[i].radius * kTouchHitScale) continue;
        if (best < 0 || dist < bestDist) {  // a tie keeps the lower index
            best = i;
            bestDist = dist;
        }
    }
    return best;
}

// Ids are asked from the open handles, so a pad that found no free slot gives -1 and its events
// are ignored.
int Input::gamepadSlot(SDL_JoystickID id) const {
    for (int slot = 0; slot < kMaxGamepads; ++slot) {
        if (pads[slot] != nullptr && SDL_GetGamepadID(pads[slot]) == id) return slot;
    }
    return -1;
}

// Nulling each slot makes a second call harmless.
void Input::closeGamepads() {
    for (int slot = 0; slot < kMaxGamepads; ++slot) {
        if (pads[slot] != nullptr) SDL_CloseGamepad(pads[slot]);
        pads[slot] = nullptr;
    }
}

}  // namespace engine
