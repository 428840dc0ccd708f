/*
 * Feeds engine::Input hand-built SDL events and keyboard arrays, then checks the state it leaves
 * for the frame. A frame is beginFrame, handleEvent for each event, then endFrame: presses live
 * for one frame, while movement and held flags are worked out again in endFrame from the keyboard
 * array, the pads and the fingers still down. Touch tests need layoutTouchControls first, because
 * finger positions are judged against that layout. Gamepad tests attach SDL virtual joysticks and
 * need SDL's gamepad subsystem running.
 */
#include "engine/runner/input.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Input;

// Absolute tolerance for values around 1. Pixel positions in the hundreds and above are compared
// with 1e-3 instead, because floats are spaced more coarsely there.
constexpr float kEps = 1e-5f;

// A keyboard state array the tests press and release keys in.
struct Keys {
    // Indexed by scancode and sized to hold all of them, so a test can set any key without a range
    // check. The braces start every key as up.
    std::array<bool, SDL_SCANCODE_COUNT> state{};
    void set(std::initializer_list<SDL_Scancode> codes, bool down = true) {
        for (SDL_Scancode c : codes) state[c] = down;
    }
    void clear() { state.fill(false); }
};

// Builds a key-down by keycode only. It does not touch the sampled keyboard, so a key that should
// also count as held must be set in Keys as well.
SDL_Event keyEvent(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = key;
    e.key.down = true;
    e.key.repeat = repeat;
    return e;
}

// SDL reports finger positions as fractions of the window, so x and y run from 0 to 1 and are not
// pixels.
SDL_Event fingerEvent(SDL_EventType type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerID = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The default id stands for an ordinary mouse. Passing SDL_TOUCH_MOUSEID imitates the mouse events
// SDL makes up from touches.
SDL_Event mouseMotion(float xrel, float yrel, SDL_MouseID which = 1) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.which = which;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

SDL_Event mouseButton(Uint8 button, SDL_MouseID which = 1) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    e.button.which = which;
    e.button.button = button;
    e.button.down = true;
    return e;
}

// One frame as the runner drives it, with the keyboard state and time step given.
void runFrame(Input& in, const Keys& keys, const std::vector<SDL_Event>& events = {}, float dtIn = 0.0f) {
    // The order matters: beginFrame wipes the last frame's presses, so it must run before the
    // events, and endFrame must come last to see which fingers are still down. With the default
    // step of 0, key and stick turning adds nothing.
    in.beginFrame();
    for (const SDL_Event& e : events) in.handleEvent(e);
    in.endFrame(keys.state.data(), int(keys.state.size()), dtIn);
}

void runFrame(Input& in, const std::vector<SDL_Event>& events = {}, float dtIn = 0.0f) {
    runFrame(in, Keys{}, events, dtIn);
}

// Every press flag, for checking that exactly one of them is set.
struct PressField {
    const char* name;
    bool Input::*field;
};
// A press flag missing from this table goes unnoticed by the tests below. A new entry also needs
// an event in BeginFrameClearsPressesAndDeltasButNotSampledState, which expects all entries to be
// set at once.
const PressField kPresses[] = {
    {"jumpPressed", &Input::jumpPressed},
    {"confirm", &Input::confirm},
    {"up", &Input::up},
    {"down", &Input::down},
    {"left", &Input::left},
    {"right", &Input::right},
    {"back", &Input::back},
    {"view", &Input::view},
    {"use", &Input::use},
    {"ability", &Input::ability},
    {"pause", &Input::pause},
    {"f1", &Input::f1},
    {"f12", &Input::f12},
    {"map", &Input::map},
};

// Names of the set presses, in table order.
std::vector<std::string> pressesSet(const Input& in) {
    // Expected lists must name the flags in the order of kPresses, since the vectors are compared
    // element by element: jumpPressed comes before confirm.
    std::vector<std::string> out;
    for (const PressField& p : kPresses) {
        if (in.*p.field) out.push_back(p.name);
    }
    return out;
}

TEST(InputTest, DefaultsAreZeroExceptLayoutSize) {
    Input in;
    EXPECT_FALSE(in.valid);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));
    EXPECT_TRUE(pressesSet(in).empty());
    EXPECT_FALSE(in.touchSeen);
    EXPECT_FALSE(in.touchVisible);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(in.pads[i], nullptr);
    for (const engine::TouchButton& b : in.touchButtons) {
        EXPECT_EQ(b.radius, 0.0f);
        EXPECT_FALSE(b.held);
    }
    EXPECT_EQ(in.layoutSize, glm::vec2(1.0f, 1.0f));
}

// ---- keyboard ----

TEST(InputTest, KeyTableSetsOnePressEach) {
    struct Case {
        SDL_Keycode key;
        std::vector<std::string> presses;
    };
    const Case cases[] = {
        {SDLK_RETURN, {"confirm"}},
        {SDLK_KP_ENTER, {"confirm"}},
        {SDLK_BACKSPACE, {"back"}},
        {SDLK_TAB, {"map"}},
        {SDLK_M, {"map"}},
        {SDLK_ESCAPE, {"pause"}},
        {SDLK_P, {"pause"}},
        {SDLK_AC_BACK, {"pause"}},
        {SDLK_SPACE, {"jumpPressed"}},
        {SDLK_W, {"up"}},
        {SDLK_UP, {"up"}},
        {SDLK_S, {"down"}},
        {SDLK_DOWN, {"down"}},
        {SDLK_A, {"left"}},
        {SDLK_LEFT, {"left"}},
        {SDLK_D, {"right"}},
        {SDLK_RIGHT, {"right"}},
        {SDLK_C, {"ability"}},
        {SDLK_E, {"use"}},
        {SDLK_F, {"use"}},
        {SDLK_V, {"view"}},
        {SDLK_F1, {"f1"}},
        {SDLK_F12, {"f12"}},
        {SDLK_X, {}},
        {SDLK_Q, {}},
        {SDLK_F2, {}},
    };
    for (const Case& c : cases) {
        // A fresh Input for each row keeps a flag left by one key from hiding a missing press of
        // the next.
        Input in;
        runFrame(in, {keyEvent(c.key)});
        // Comparing the whole list also catches extra flags, so the keys with empty lists prove
        // that an unbound key presses nothing.
        EXPECT_EQ(pressesSet(in), c.presses) << SDL_GetKeyName(c.key);
    }
}

TEST(InputTest, PressOnlyInFrameOfFirstKeyDownWhileHeldStaysSet) {
    Input in;
    Keys keys;
    keys.set({SDL_SCANCODE_SPACE});

    runFrame(in, keys, {keyEvent(SDLK_SPACE)});
    EXPECT_TRUE(in.jumpPressed);
    EXPECT_TRUE(in.jumpHeld);
    EXPECT_TRUE(in.valid);

    // The key keeps repeating while held: no new press, still held.
    for (int frame = 0; frame < 3; ++frame) {
        runFrame(in, keys, {keyEvent(SDLK_SPACE, true)});
        EXPECT_FALSE(in.jumpPressed);
        EXPECT_TRUE(in.jumpHeld);
    }

    // No key-up event is sent: clearing the array alone must drop jumpHeld, because the held flag
    // follows the sampled keyboard.
    keys.clear();
    runFrame(in, keys);
    EXPECT_FALSE(in.jumpHeld);

    // A repeat of a menu key is ignored too.
    runFrame(in, keys, {keyEvent(SDLK_ESCAPE, true), keyEvent(SDLK_RETURN, true)});
    EXPECT_TRUE(pressesSet(in).empty());
}

TEST(InputTest, BeginFrameClearsPressesAndDeltasButNotSampledState) {
    Input in;
    // Without relative mode the motion event below would be ignored, and the check that beginFrame
    // clears the look would pass without testing anything.
    in.relativeMouse = true;
    Keys keys;
    keys.set({SDL_SCANCODE_W, SDL_SCANCODE_LSHIFT});
    std::vector<SDL_Event> events;
    // One key for each entry of kPresses, fourteen in all. Where several keys share a flag, one of
    // them is enough.
    for (SDL_Keycode k : {SDLK_RETURN, SDLK_BACKSPACE, SDLK_M, SDLK_P, SDLK_SPACE, SDLK_W, SDLK_S, SDLK_A, SDLK_D,
                          SDLK_C, SDLK_E, SDLK_V, SDLK_F1, SDLK_F12}) {
        events.push_back(keyEvent(k));
    }
    events.push_back(mouseMotion(10.0f, 10.0f));
    runFrame(in, keys, events);
    // Every flag has to be set at this point, or the check after beginFrame could not show that
    // each one is cleared.
    EXPECT_EQ(pressesSet(in).size(), std::size(kPresses));
    EXPECT_NE(in.lookYaw, 0.0f);

    in.beginFrame();
    EXPECT_TRUE(pressesSet(in).empty());
    EXPECT_EQ(in.lookYaw, 0.0f);
    EXPECT_EQ(in.lookPitch, 0.0f);
    EXPECT_EQ(in.mouseDelta, glm::vec2(0.0f, 0.0f));
    // Left for endFrame to overwrite.
    EXPECT_TRUE(in.valid);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 1.0f));
    EXPECT_TRUE(in.slideHeld);
}

TEST(InputTest, MovementFromKeysIsNormalised) {
    // Each part of a unit vector at 45 degrees, about 0.7071. W with D adds up to (1, 1), which
    // has length 1.414 and is scaled back to length 1.
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<SDL_Scancode> keys;
        glm::vec2 move;
    };
    // Two keys for the same direction do not double it: Down with S still gives -1. Opposite keys
    // cancel before the length is limited, so W, S and D together give a full (1, 0) and not
    // 0.7071.
    const Case cases[] = {
        {{}, {0, 0}},
        {{SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_UP}, {0, 1}},
        {{SDL_SCANCODE_S}, {0, -1}},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_S}, {0, -1}},
        {{SDL_SCANCODE_A}, {-1, 0}},
        {{SDL_SCANCODE_RIGHT}, {1, 0}},
        {{SDL_SCANCODE_W, SDL_SCANCODE_S}, {0, 0}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {d, d}},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, {-d, -d}},
        {{SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_D}, {1, 0}},
    };
    for (const Case& c : cases) {
        Input in;
        Keys keys;
        for (SDL_Scancode k : c.keys) keys.set({k});
        runFrame(in, keys);
        EXPECT_NEAR(in.move.x, c.move.x, kEps) << "case with " << c.keys.size() << " keys";
        EXPECT_NEAR(in.move.y, c.move.y, kEps) << "case with " << c.keys.size() << " keys";
    }
}

TEST(InputTest, SlideAndKeyTurning) {
    Input in;
    Keys keys;
    keys.set({SDL_SCANCODE_LCTRL, SDL_SCANCODE_Q});
    runFrame(in, keys, {}, 0.05f);
    EXPECT_TRUE(in.slideHeld);
    // Q turns at 1.92 per second to the negative side: 1.92 * 0.05 = 0.096 for this frame.
    EXPECT_NEAR(in.lookYaw, -1.92f * 0.05f, kEps);

    keys.clear();
    keys.set({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_R});
    runFrame(in, keys, {}, 0.1f);
    EXPECT_TRUE(in.slideHeld);
    // The result is 0.192 and not 0.096, because the yaw is the turn of this frame alone and does
    // not add to the frame before.
    EXPECT_NEAR(in.lookYaw, 1.92f * 0.1f, kEps);

    // Q and R together cancel; nothing turns on the first frame (dt 0).
    keys.set({SDL_SCANCODE_Q});
    // R is still set from the frame above, as set() only adds keys, so +0.192 and -0.192 meet
    // here.
    runFrame(in, keys, {}, 0.1f);
    EXPECT_NEAR(in.lookYaw, 0.0f, kEps);

    // A missing keyboard state reads as nothing held.
    in.beginFrame();
    // Left shift was held in the frame before, so a false slideHeld shows that the flag is worked
    // out anew and not carried over.
    in.endFrame(nullptr, 0, 0.1f);
    EXPECT_FALSE(in.slideHeld);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));
}

TEST(InputTest, EndFrameFromTheRealClockAndKeyboard) {
    // The endFrame without arguments reads SDL's own keyboard state and clock, so SDL has to be
    // running here. The other tests avoid that by handing in their own array and time step.
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    Input in;
    in.beginFrame();
    in.endFrame();
    EXPECT_TRUE(in.valid);
    EXPECT_NE(in.lastEndFrameNs, 0u);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- mouse ----

TEST(InputTest, MouseLookOnlyInRelativeModeAndNotFromTouch) {
    Input in;
    // relativeMouse is off by default, so even a large motion must leave the camera alone.
    runFrame(in, {mouseMotion(100.0f, -40.0f)});
    EXPECT_EQ(in.lookYaw, 0.0f);
    EXPECT_EQ(in.lookPitch, 0.0f);

    in.relativeMouse = true;
    // Motions within a frame add up: 60 + 40 = 100 counts, times 0.0035 gives a yaw of 0.35, and
    // -40 gives a pitch of -0.14. The 500 counts under the touch id would add 1.75 if they were
    // not skipped.
    runFrame(in,
             {mouseMotion(60.0f, -40.0f), mouseMotion(40.0f, 0.0f), mouseMotion(500.0f, 500.0f, SDL_TOUCH_MOUSEID)});
    EXPECT_NEAR(in.lookYaw, 100.0f * 0.0035f, kEps);
    EXPECT_NEAR(in.lookPitch, -40.0f * 0.0035f, kEps);

    runFrame(in);
    EXPECT_EQ(in.lookYaw, 0.0f);
}

TEST(InputTest, RightMouseButtonIsAbility) {
    Input in;
    runFrame(in, {mouseButton(SDL_BUTTON_LEFT), mouseButton(SDL_BUTTON_MIDDLE)});
    EXPECT_TRUE(pressesSet(in).empty());
    // The id is checked for buttons too: a right click that SDL made up from a touch presses
    // nothing.
    runFrame(in, {mouseButton(SDL_BUTTON_RIGHT, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(pressesSet(in).empty());
    runFrame(in, {mouseButton(SDL_BUTTON_RIGHT)});
    EXPECT_EQ(pressesSet(in), std::vector<std::string>{"ability"});
}

// ---- touch layout and hit testing ----

TEST(InputTest, TouchLayoutTable) {
    Input in;
    // Sizes and margins scale with the shorter side m and are measured from the right edge. Button
    // 0 has x = 1600 - 0.15 * 900 = 1465, y = 900 - 0.16 * 900 = 756 and radius 0.095 * 900 =
    // 85.5.
    in.layoutTouchControls(false, glm::vec2(1600.0f, 900.0f));  // m = 900
    struct Expect {
        float x, y, r;
    };
    const Expect table[7] = {
        {1465.0f, 756.0f, 85.5f}, {1258.0f, 810.0f, 63.0f}, {1501.0f, 540.0f, 63.0f}, {1303.0f, 621.0f, 58.5f},
        {1375.0f, 67.5f, 45.0f},  {1262.5f, 67.5f, 45.0f},  {1150.0f, 67.5f, 45.0f},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(in.touchButtons[i].centre.x, table[i].x, 1e-3f) << i;
        EXPECT_NEAR(in.touchButtons[i].centre.y, table[i].y, 1e-3f) << i;
        EXPECT_NEAR(in.touchButtons[i].radius, table[i].r, 1e-3f) << i;
        // touchButtonAt goes by geometry alone and answers even here, where the controls are
        // hidden. Visibility only counts when finger events are handled.
        EXPECT_EQ(in.touchButtonAt(in.touchButtons[i].centre), i);
    }

    // Portrait: the shorter side is the width.
    in.layoutTouchControls(false, glm::vec2(500.0f, 1000.0f));
    // The same factors now apply to m = 500: the x margin is 0.15 * 500 = 75 and the y margin 0.16
    // * 500 = 80, although the height is 1000.
    EXPECT_NEAR(in.touchButtons[0].centre.x, 500.0f - 75.0f, 1e-3f);
    EXPECT_NEAR(in.touchButtons[0].centre.y, 1000.0f - 80.0f, 1e-3f);
    EXPECT_NEAR(in.touchButtons[6].centre.x, 250.0f, 1e-3f);

    // A zero or negative size keeps the last layout size.
    in.layoutTouchControls(false, glm::vec2(0.0f, 700.0f));
    // One bad side rejects the whole size: the valid height of 700 is not taken over either.
    EXPECT_EQ(in.layoutSize, glm::vec2(500.0f, 1000.0f));
    in.layoutTouchControls(false, glm::vec2(800.0f, -1.0f));
    EXPECT_EQ(in.layoutSize, glm::vec2(500.0f, 1000.0f));
}

TEST(InputTest, TouchButtonHitCircleIsOnePointTwoRadii) {
    Input in;
    in.layoutTouchControls(true, glm::vec2(1000.0f, 1000.0f));  // button 4 at (750, 75), radius 50
    const glm::vec2 c = in.touchButtons[4].centre;
    // The touch area is larger than the drawn circle: a radius of 50 answers up to 60 pixels from
    // the centre.
    const float hit = 50.0f * 1.2f;
    struct Case {
        glm::vec2 offset;
        int expected;
    };
    // Offsets stay 0.01 off the edge, because at exactly 60 pixels rounding would decide. Button 5
    // is centred 125 pixels to the left with the same hit radius, so the point 60.01 left of
    // button 4 is 64.99 from button 5 and must hit neither.
    const Case cases[] = {
        {{0.0f, 0.0f}, 4},
        {{0.0f, hit - 0.01f}, 4},
        {{0.0f, hit + 0.01f}, -1},
        {{-(hit - 0.01f), 0.0f}, 4},
        {{-(hit + 0.01f), 0.0f}, -1},
        {{hit * 0.7f, hit * 0.7f}, 4},     // 0.99 of the hit radius on the diagonal
        {{hit * 0.72f, hit * 0.72f}, -1},  // 1.02
    };
    for (const Case& k : cases) {
        EXPECT_EQ(in.touchButtonAt(c + k.offset), k.expected) << k.offset.x << ", " << k.offset.y;
    }
    EXPECT_EQ(in.touchButtonAt(glm::vec2(100.0f, 500.0f)), -1);
}

TEST(InputTest, TouchButtonNearestWinsAndTieGoesToLowerIndex) {
    Input in;
    // Parks all buttons far away with a tiny radius, so that only the three placed next can be
    // hit.
    for (engine::TouchButton& b : in.touchButtons) b = {glm::vec2(-1000.0f, -1000.0f), 1.0f, false};
    in.touchButtons[5] = {glm::vec2(0.0f, 0.0f), 10.0f, false};
    in.touchButtons[2] = {glm::vec2(16.0f, 0.0f), 10.0f, false};
    in.touchButtons[3] = {glm::vec2(8.0f, 0.0f), 2.0f, false};  // small: hit circle 2.4

    // The distance is sqrt(64 + 36) = 10 to both centres, inside their hit radius of 12. Button 3
    // is 6 away, outside its 2.4, so it takes no part.
    EXPECT_EQ(in.touchButtonAt(glm::vec2(8.0f, 6.0f)), 2);  // equal distance 10 from 5 and 2
    EXPECT_EQ(in.touchButtonAt(glm::vec2(8.0f, -6.0f)), 2);
    // About 9.2 from button 5 and 10.8 from button 2: both are hit, and the distance decides
    // before the index does.
    EXPECT_EQ(in.touchButtonAt(glm::vec2(7.0f, 6.0f)), 5);  // nearer to 5
    EXPECT_EQ(in.touchButtonAt(glm::vec2(9.0f, 6.0f)), 2);  // nearer to 2
    // Button 3 is 1 pixel away and within its 2.4, while buttons 2 and 5 are about 8.1 away and
    // also hit.
    EXPECT_EQ(in.touchButtonAt(glm::vec2(8.0f, 1.0f)), 3);  // nearest centre wins, not the lowest index
}

// ---- touch controls ----

class TouchTest : public ::testing::Test {
protected:
    // 1000 x 500: m = 500, the stick radius is 60, the left half ends at x = 500.
    void SetUp() override { in.layoutTouchControls(true, glm::vec2(1000.0f, 500.0f)); }

    // Takes pixels and divides by the size given in SetUp. A test that lays out another size
    // cannot use these helpers unchanged.
    SDL_Event down(SDL_FingerID f, float px, float py) {
        return fingerEvent(SDL_EVENT_FINGER_DOWN, f, px / 1000.0f, py / 500.0f);
    }
    SDL_Event motion(SDL_FingerID f, float px, float py) {
        return fingerEvent(SDL_EVENT_FINGER_MOTION, f, px / 1000.0f, py / 500.0f);
    }
    // A finger is released by its id alone, so the position is left at zero.
    SDL_Event up(SDL_FingerID f) { return fingerEvent(SDL_EVENT_FINGER_UP, f, 0.0f, 0.0f); }
    // Reads the centre when the event is built, so the layout must already be in place by then.
    SDL_Event centreOf(SDL_FingerID f, int button) {
        const glm::vec2 c = in.touchButtons[button].centre;
        return down(f, c.x, c.y);
    }

    Input in;
};

TEST_F(TouchTest, HiddenControlsOnlyNoteTheTouch) {
    in.layoutTouchControls(false, glm::vec2(1000.0f, 500.0f));
    // With the controls shown, finger 1 would start the stick and finger 2 would press jump.
    runFrame(in, {down(1, 200.0f, 250.0f), centreOf(2, 0)});
    EXPECT_TRUE(in.touchSeen);
    EXPECT_FALSE(in.stickActive);
    EXPECT_FALSE(in.touchButtons[0].held);
    EXPECT_FALSE(in.jumpPressed);

    // touchSeen is never cleared.
    in.layoutTouchControls(true, glm::vec2(1000.0f, 500.0f));
    runFrame(in);
    EXPECT_TRUE(in.touchSeen);
}

TEST_F(TouchTest, LeftHalfStartsTheStickAndASecondFingerIsIgnored) {
    runFrame(in, {down(7, 200.0f, 250.0f)});
    EXPECT_TRUE(in.touchSeen);
    ASSERT_TRUE(in.stickActive);
    EXPECT_EQ(in.stickFinger, 7u);
    EXPECT_EQ(in.stickCentre, glm::vec2(200.0f, 250.0f));
    EXPECT_EQ(in.stickKnob, glm::vec2(200.0f, 250.0f));
    // The radius is 0.12 of the shorter side: 0.12 * 500 = 60.
    EXPECT_NEAR(in.stickRadius, 60.0f, 1e-4f);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));

    // A second finger on the left half changes nothing, and its motion does not move the knob.
    runFrame(in, {down(8, 100.0f, 100.0f), motion(8, 130.0f, 100.0f)});
    EXPECT_EQ(in.stickFinger, 7u);
    EXPECT_EQ(in.stickCentre, glm::vec2(200.0f, 250.0f));
    EXPECT_EQ(in.stickKnob, glm::vec2(200.0f, 250.0f));
    // The finger is dropped altogether: a touch on the left half does not turn into a camera drag
    // when the stick is taken.
    EXPECT_FALSE(in.dragActive);

    // Inside the dead zone (0.1 of the radius): no movement.
    runFrame(in, {motion(7, 206.0f, 250.0f)});
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));

    // Half way up: forward movement (screen y grows downward).
    runFrame(in, {motion(7, 200.0f, 220.0f)});
    EXPECT_NEAR(in.move.x, 0.0f, kEps);
    EXPECT_NEAR(in.move.y, 0.5f, kEps);

    // Beyond the rim the base follows the finger, keeping the radius.
    runFrame(in, {motion(7, 380.0f, 250.0f)});
    EXPECT_NEAR(in.stickCentre.x, 320.0f, 1e-3f);
    EXPECT_NEAR(in.stickCentre.y, 250.0f, 1e-3f);
    EXPECT_NEAR(in.move.x, 1.0f, kEps);
    EXPECT_NEAR(in.move.y, 0.0f, kEps);

    // The second finger lifting leaves the stick alone; the stick's own finger releases it.
    runFrame(in, {up(8)});
    EXPECT_TRUE(in.stickActive);
    runFrame(in, {up(7)});
    EXPECT_FALSE(in.stickActive);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));

    // Now a new finger may take it.
    runFrame(in, {down(9, 50.0f, 50.0f)});
    EXPECT_TRUE(in.stickActive);
    EXPECT_EQ(in.stickFinger, 9u);
}

TEST_F(TouchTest, RightHalfDragsTheCamera) {
    runFrame(in, {down(3, 600.0f, 250.0f)});
    ASSERT_TRUE(in.dragActive);
    EXPECT_FALSE(in.stickActive);
    EXPECT_EQ(in.lookYaw, 0.0f);

    // Finger 3 goes from (600, 250) to (650, 230) in two events, which add up to (50, -20). Finger
    // 4 comes down while the drag is taken, so its (100, 100) must not count.
    runFrame(
        in, {motion(3, 620.0f, 240.0f), motion(3, 650.0f, 230.0f), down(4, 700.0f, 200.0f), motion(4, 800.0f, 300.0f)});
    EXPECT_NEAR(in.dragDelta.x, 50.0f, 1e-3f);
    EXPECT_NEAR(in.dragDelta.y, -20.0f, 1e-3f);
    // The drag is measured against 500 pixels, so the turn does not depend on resolution: 50 / 500
    // * 2.6 = 0.26 of yaw and -0.104 of pitch.
    EXPECT_NEAR(in.lookYaw, 50.0f / 500.0f * 2.6f, 1e-5f);
    EXPECT_NEAR(in.lookPitch, -20.0f / 500.0f * 2.6f, 1e-5f);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));

    // The finger is still down but has not moved. Unlike the stick, the drag turns by the motion
    // of the frame and not by the distance from where it started.
    runFrame(in);
    EXPECT_EQ(in.lookYaw, 0.0f);

    // A cancelled finger ends the drag just as a lifted one does, and its later motion in the same
    // frame is ignored.
    runFrame(in, {fingerEvent(SDL_EVENT_FINGER_CANCELED, 3, 0.0f, 0.0f), motion(3, 900.0f, 100.0f)});
    EXPECT_FALSE(in.dragActive);
    EXPECT_EQ(in.lookYaw, 0.0f);
}

TEST_F(TouchTest, ButtonsPressAndHold) {
    struct Case {
        int button;
        std::vector<std::string> presses;
    };
    const Case cases[] = {
        {0, {"jumpPressed"}}, {1, {}}, {2, {"ability"}}, {3, {"use"}}, {4, {"pause"}}, {5, {"view"}}, {6, {"map"}},
    };
    for (const Case& c : cases) {
        Input fresh;
        // The new Input has no layout yet, so it must get one before centreOf reads a button
        // centre.
        fresh.layoutTouchControls(true, glm::vec2(1000.0f, 500.0f));
        in = fresh;
        runFrame(in, {centreOf(1, c.button)});
        EXPECT_EQ(pressesSet(in), c.presses) << c.button;
        EXPECT_TRUE(in.touchButtons[c.button].held) << c.button;
        EXPECT_FALSE(in.stickActive) << c.button;
        // All seven buttons lie on the right half, the leftmost at x = 750. The button test must
        // therefore come before the drag, or each tap would also grab the camera.
        EXPECT_FALSE(in.dragActive) << c.button;
        EXPECT_EQ(in.jumpHeld, c.button == 0) << c.button;
        EXPECT_EQ(in.slideHeld, c.button == 1) << c.button;

        // No events arrive in this frame: the press is gone, but the finger has not lifted, so the
        // button stays held.
        runFrame(in);
        EXPECT_TRUE(pressesSet(in).empty()) << c.button;
        EXPECT_TRUE(in.touchButtons[c.button].held) << c.button;

        runFrame(in, {up(1)});
        EXPECT_FALSE(in.touchButtons[c.button].held) << c.button;
        EXPECT_FALSE(in.jumpHeld || in.slideHeld) << c.button;
    }
}

TEST_F(TouchTest, HeldButtonSwallowsASecondFinger) {
    runFrame(in, {centreOf(1, 0)});
    // Jump is already held by finger 1, so this touch must neither press it again nor replace the
    // finger that owns it.
    runFrame(in, {centreOf(2, 0)});
    EXPECT_FALSE(in.jumpPressed);
    EXPECT_FALSE(in.dragActive);  // the button was hit: no camera drag either
    EXPECT_EQ(in.buttonFinger[0], 1u);

    // The second finger lifting does not release the button.
    runFrame(in, {up(2)});
    EXPECT_TRUE(in.touchButtons[0].held);
    EXPECT_TRUE(in.jumpHeld);
}

TEST_F(TouchTest, HidingTheControlsReleasesEverything) {
    // Five fingers take the stick, the camera and the jump, slide and pause buttons. Finger 1
    // moves 50 of 60 pixels up, which gives a movement of about 0.83.
    runFrame(in, {down(1, 200.0f, 250.0f), motion(1, 200.0f, 200.0f), down(2, 600.0f, 250.0f), centreOf(3, 0),
                  centreOf(4, 1), centreOf(5, 4)});
    ASSERT_TRUE(in.stickActive && in.dragActive);
    ASSERT_TRUE(in.jumpHeld && in.slideHeld);
    EXPECT_GT(in.move.y, 0.5f);

    in.beginFrame();
    // Hiding lets go at once, inside this call, before any event or endFrame has run.
    in.layoutTouchControls(false, glm::vec2(1000.0f, 500.0f));
    EXPECT_FALSE(in.stickActive);
    EXPECT_FALSE(in.dragActive);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(in.touchButtons[i].held) << i;
        EXPECT_FALSE(in.buttonFingerDown[i]) << i;
    }
    // Finger 2 held the drag a moment ago, so its motion would turn the camera if the drag had
    // survived.
    in.handleEvent(motion(2, 900.0f, 100.0f));
    in.endFrame(nullptr, 0, 0.016f);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));
    EXPECT_FALSE(in.jumpHeld);
    EXPECT_FALSE(in.slideHeld);
    EXPECT_EQ(in.lookYaw, 0.0f);

    // Shown again: the old fingers hold nothing; a fresh touch works.
    in.layoutTouchControls(true, glm::vec2(1000.0f, 500.0f));
    // Fingers 1 and 3 were never lifted as far as the events go, so their late motion and release
    // must be harmless, and the stick must be free for finger 6.
    runFrame(in, {motion(1, 200.0f, 100.0f), up(3), down(6, 100.0f, 100.0f)});
    EXPECT_TRUE(in.stickActive);
    EXPECT_EQ(in.stickFinger, 6u);
    EXPECT_EQ(in.move, glm::vec2(0.0f, 0.0f));
}

// ---- dead zone ----

TEST(InputTest, StickDeadZoneTable) {
    const float d = std::sqrt(0.5f);
    struct Case {
        int x, y;
        glm::vec2 expected;
    };
    // The length past the dead zone is stretched back to the full range as (length - 0.2) / 0.8:
    // 0.6 gives 0.5 and 0.4 gives 0.25. The y axis is flipped, since SDL counts down as positive.
    const Case cases[] = {
        {0, 0, {0.0f, 0.0f}},        {6000, 0, {0.0f, 0.0f}},     // 0.18 < 0.2
        {4000, -4000, {0.0f, 0.0f}},                              // 0.17 on the diagonal
        {19660, 0, {0.5f, 0.0f}},                                 // 0.6 → half
        {0, -19660, {0.0f, 0.5f}},                                // up on the pad is +y
        {0, 32767, {0.0f, -1.0f}},   {-32768, 0, {-1.0f, 0.0f}},  // a touch past full scale is capped
        {32767, 32767, {d, -d}},                                  // corner: length capped at 1
        {-13107, 0, {-0.25f, 0.0f}},                              // 0.4 → quarter
    };
    for (const Case& c : cases) {
        const glm::vec2 v = engine::stickWithDeadZone(c.x, c.y);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.x << ", " << c.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.x << ", " << c.y;
    }
}

// ---- gamepads, through SDL's virtual joysticks ----

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError(); }
    void TearDown() override {
        // The pads are closed first, while their joysticks are still attached and the subsystem is
        // running.
        in.closeGamepads();
        for (SDL_JoystickID id : attached) SDL_DetachVirtualJoystick(id);
        // Lets SDL work through the detachments, then drops the joystick and gamepad events still
        // queued. A later test that polls the queue would otherwise receive events about pads that
        // are gone.
        SDL_UpdateJoysticks();
        SDL_FlushEvents(SDL_EVENT_JOYSTICK_AXIS_MOTION, SDL_EVENT_GAMEPAD_STEAM_HANDLE_UPDATED);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }

    SDL_JoystickID attachPad() {
        SDL_VirtualJoystickDesc desc;
        // Fills in the version field that SDL checks and zeroes the rest, so it must run before
        // any other field is set.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "test pad";
        const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // to return the id.
        EXPECT_NE(id, 0u) << SDL_GetError();
        attached.push_back(id);
        return id;
    }
    void detachPad(SDL_JoystickID id) {
        SDL_DetachVirtualJoystick(id);
        // Forgetting the id keeps TearDown from detaching the same joystick twice.
        std::erase(attached, id);
    }

    static SDL_Event deviceEvent(SDL_EventType type, SDL_JoystickID id) {
        SDL_Event e{};
        e.type = type;
        e.gdevice.which = id;
        return e;
    }
    static SDL_Event buttonEvent(SDL_JoystickID id, SDL_GamepadButton button) {
        SDL_Event e{};
        e.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        e.gbutton.which = id;
        e.gbutton.button = Uint8(button);
        e.gbutton.down = true;
        return e;
    }

    // Sets a pad's state as the next sample will see it.
    void setAxis(SDL_JoystickID id, SDL_GamepadAxis axis, Sint16 value) {
        // The pad must already sit in a slot, so a test has to handle its ADDED event before
        // calling this.
        const int slot = in.gamepadSlot(id);
        ASSERT_GE(slot, 0);
        SDL_SetJoystickVirtualAxis(SDL_GetGamepadJoystick(in.pads[slot]), axis, value);
        // A virtual joystick takes on the new value only at the next update. Without this call the
        // following endFrame could still sample the old one.
        SDL_UpdateJoysticks();
    }
    void setButton(SDL_JoystickID id, SDL_GamepadButton button, bool isDown) {
        const int slot = in.gamepadSlot(id);
        ASSERT_GE(slot, 0);
        SDL_SetJoystickVirtualButton(SDL_GetGamepadJoystick(in.pads[slot]), button, isDown);
        SDL_UpdateJoysticks();
    }

    int openSlots() const {
        int n = 0;
        for (SDL_Gamepad* p : in.pads) n += p != nullptr;
        return n;
    }

    Input in;
    std::vector<SDL_JoystickID> attached;
};

TEST_F(GamepadTest, FourSlotsFifthPadIgnoredRemovalFreesSlot) {
    std::vector<SDL_JoystickID> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(attachPad());
    for (SDL_JoystickID id : ids) in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_ADDED, id));

    // Slots are filled in the order of the ADDED events, and the fifth finds none free.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(in.gamepadSlot(ids[i]), i);
    EXPECT_EQ(in.gamepadSlot(ids[4]), -1);
    EXPECT_EQ(openSlots(), 4);

    // The fifth pad's buttons do nothing; a slotted pad's do.
    runFrame(in, {buttonEvent(ids[4], SDL_GAMEPAD_BUTTON_START)});
    EXPECT_FALSE(in.pause);
    runFrame(in, {buttonEvent(ids[3], SDL_GAMEPAD_BUTTON_START)});
    EXPECT_TRUE(in.pause);

    // Removing an unknown id does nothing; removing a slotted pad frees its slot for the next one.
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_REMOVED, ids[4]));
    EXPECT_EQ(openSlots(), 4);
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_REMOVED, ids[1]));
    detachPad(ids[1]);
    EXPECT_EQ(in.pads[1], nullptr);
    EXPECT_EQ(in.gamepadSlot(ids[1]), -1);
    // Slot 1 is the only free one. The other pads keep their slots and do not move up when one
    // leaves, so a slot number stays valid for as long as its pad is connected.
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_ADDED, ids[4]));
    EXPECT_EQ(in.gamepadSlot(ids[4]), 1);

    in.closeGamepads();
    EXPECT_EQ(openSlots(), 0);
    EXPECT_EQ(in.gamepadSlot(ids[0]), -1);
}

TEST_F(GamepadTest, OnePadNeverFillsTwoSlots) {
    // SDL itself may announce a new pad more than once; feed the runner's real event stream.
    const SDL_JoystickID id = attachPad();
    // Makes SDL queue its own announcements of the pad. The event added by hand after the loop
    // guarantees at least one ADDED for a pad that already has a slot.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.handleEvent(e);
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_ADDED, id));
    EXPECT_EQ(in.gamepadSlot(id), 0);
    EXPECT_EQ(openSlots(), 1);

    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_REMOVED, id));
    EXPECT_EQ(openSlots(), 0);
}

TEST_F(GamepadTest, ButtonTable) {
    const SDL_JoystickID id = attachPad();
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_ADDED, id));
    struct Case {
        SDL_GamepadButton button;
        std::vector<std::string> presses;
    };
    const Case cases[] = {
        {SDL_GAMEPAD_BUTTON_SOUTH, {"jumpPressed", "confirm"}},
        {SDL_GAMEPAD_BUTTON_EAST, {"back"}},
        {SDL_GAMEPAD_BUTTON_WEST, {"use"}},
        {SDL_GAMEPAD_BUTTON_NORTH, {"ability"}},
        {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, {"ability"}},
        {SDL_GAMEPAD_BUTTON_BACK, {"view"}},
        {SDL_GAMEPAD_BUTTON_START, {"pause"}},
        {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, {"map"}},
        {SDL_GAMEPAD_BUTTON_DPAD_UP, {"up"}},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, {"down"}},
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, {"left"}},
        {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, {"right"}},
        {SDL_GAMEPAD_BUTTON_GUIDE, {}},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, {}},
        {SDL_GAMEPAD_BUTTON_RIGHT_STICK, {}},
        {SDL_GAMEPAD_BUTTON_MISC1, {}},
    };
    for (const Case& c : cases) {
        // Only the event is sent and the virtual button stays up, so this covers presses and not
        // held flags. The Input is shared by all rows, since beginFrame clears the presses.
        runFrame(in, {buttonEvent(id, c.button)});
        EXPECT_EQ(pressesSet(in), c.presses) << SDL_GetGamepadStringForButton(c.button);
    }
}

TEST_F(GamepadTest, SticksTriggerAndHeldButtons) {
    const SDL_JoystickID id = attachPad();
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_ADDED, id));

    setAxis(id, SDL_GAMEPAD_AXIS_LEFTX, 19660);    // 0.6 → 0.5 right
    setAxis(id, SDL_GAMEPAD_AXIS_RIGHTX, 32767);   // full right: turn 3.2 rad/s
    setAxis(id, SDL_GAMEPAD_AXIS_RIGHTY, -32767);  // full up: pitch decreases
    setButton(id, SDL_GAMEPAD_BUTTON_SOUTH, true);
    runFrame(in, Keys{}, {}, 0.1f);
    EXPECT_NEAR(in.move.x, 0.5f, 1e-4f);
    EXPECT_NEAR(in.move.y, 0.0f, 1e-4f);
    const float diag = std::sqrt(0.5f);  // both axes at full scale: capped to length 1
    // Both right axes at full scale have length 1.414 and are capped to 0.7071 each, so the turn
    // is 0.7071 * 3.2 * 0.1, about 0.226.
    EXPECT_NEAR(in.lookYaw, diag * 3.2f * 0.1f, 1e-4f);
    EXPECT_NEAR(in.lookPitch, -diag * 3.2f * 0.1f, 1e-4f);
    EXPECT_TRUE(in.jumpHeld);
    EXPECT_FALSE(in.slideHeld);

    // Keyboard and pad add up before the length is capped.
    Keys keys;
    keys.set({SDL_SCANCODE_D});
    // The left stick still gives 0.5, so with D the sum is 1.5, which the cap brings back to 1.
    runFrame(in, keys, {}, 0.0f);
    EXPECT_NEAR(in.move.x, 1.0f, 1e-5f);

    setButton(id, SDL_GAMEPAD_BUTTON_SOUTH, false);
    setAxis(id, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0);  // reads as 16383 on the pad's 0..32767 scale
    runFrame(in);
    EXPECT_FALSE(in.jumpHeld);
    EXPECT_TRUE(in.slideHeld);

    // Released is the lowest raw value and not 0, which would leave the trigger half pulled and
    // the slide held.
    setAxis(id, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);  // released
    runFrame(in);
    EXPECT_FALSE(in.slideHeld);
    // The east button has two roles: its event is the back press, while its sampled state holds
    // the slide.
    setButton(id, SDL_GAMEPAD_BUTTON_EAST, true);
    runFrame(in);
    EXPECT_TRUE(in.slideHeld);
}

TEST_F(GamepadTest, StickCrossingHalfGivesOneMenuPress) {
    const SDL_JoystickID id = attachPad();
    in.handleEvent(deviceEvent(SDL_EVENT_GAMEPAD_ADDED, id));

    struct Step {
        Sint16 x, y;  // raw axes, y down
        std::vector<std::string> presses;
    };
    // Presses depend on the value after the dead zone: -26000 gives about 0.74 and -16000 about
    // 0.36. A direction fires when it passes 0.5 and must fall below that before it can fire
    // again, while a swing straight from up to down fires at once.
    const Step steps[] = {
        {0, 0, {}},           {0, -32767, {"up"}},  // up across 0.5 in one frame
        {0, -32767, {}},                            // held there
        {0, -26000, {}},                            // still above 0.5
        {0, -16000, {}},                            // back below (0.36)
        {0, -32767, {"up"}},                        // across again
        {0, 32767, {"down"}}, {32767, 0, {"right"}}, {-32767, 0, {"left"}}, {-32767, 0, {}}, {0, 0, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Both axes are set before the frame runs, so no half-changed position such as the corner
        // between down and right is sampled. The Input is kept across steps, because a crossing is
        // judged against the frame before.
        setAxis(id, SDL_GAMEPAD_AXIS_LEFTX, steps[i].x);
        setAxis(id, SDL_GAMEPAD_AXIS_LEFTY, steps[i].y);
        runFrame(in);
        EXPECT_EQ(pressesSet(in), steps[i].presses) << "step " << i;
    }
}

}  // namespace
