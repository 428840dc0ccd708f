// Hero movement under the fixed 1/60 s step: running, jumping, sliding, the speed limits and
// following the ground, and, through the whole fixed step, the world kept walkable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "support/flat_world.h"

namespace {

using game::Game;
using game::HeroState;
using game::InputCommand;

// Many expectations below compare floats exactly, so they have to use this same constant and the
// same order of operations as the movement code.
constexpr float kDt = 1.0f / 60.0f;

// Speed over the ground only. Jumping and falling are kept in verticalSpeed, which the speed
// limits tested here leave alone.
float speedOf(const HeroState& h) { return std::sqrt(h.velocity.x * h.velocity.x + h.velocity.y * h.velocity.y); }

// moveX is to the right and moveY forward, both relative to the aim; at aim 0 forward is -z, the
// negative second coordinate of the flat vectors. Buttons stay at their defaults.
InputCommand stick(float x, float y, float aim = 0.0f) {
    InputCommand c;
    c.moveX = x;
    c.moveY = y;
    c.aimAngle = aim;
    return c;
}

// Button 0 is the press itself and is set for one step only; button 1 says that jump is still held
// and button 2 holds the slide. Works on a copy, so a shared command can be used as a base.
InputCommand withButtons(InputCommand c, bool jumpPressed, bool jumpHeld, bool slideHeld) {
    c.buttons[0] = jumpPressed;
    c.buttons[1] = jumpHeld;
    c.buttons[2] = slideHeld;
    return c;
}

const InputCommand kIdle{};

// Most tests drive the hero through step, which calls moveHero alone and makes the numbers exact.
// worldStep runs the complete tick and is used where the game's limits on walkable ground matter.
class HeroMovement : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        HeroState& h = hero();
        h.joined = true;
    }

    // Returns the hero in place. Tests assign a new HeroState to start over; that also clears
    // joined, which is why they set it again each time.
    HeroState& hero(int slot = 0) { return game->sim.heroes[slot]; }

    // The slot's state carries over from call to call, so a loop of steps is a continuous run of
    // 1/60 s each.
    void step(const InputCommand& c, int slot = 0) { game->moveHero(slot, c, kDt); }

    // One whole fixed step of a run with the command as the local player's input, so that the
    // hero is moved and then kept on walkable ground by the game's own step.
    void worldStep(const InputCommand& c) {
        game->screen = game::Screen::InRun;
        game->commandLatch.input.move = {c.moveX, c.moveY};
        // The tick takes the aim from the camera, so the command's angle has to be put there to
        // have any effect.
        game->frameState.heroCameras[0].yaw = c.aimAngle;
        // Written on every call, so a press lasts for one step and cannot leak into the next.
        game->commandLatch.jumpPressed[0] = c.buttons[0] ? 1 : 0;
        game->commandLatch.input.jumpHeld = c.buttons[1];
        game->commandLatch.input.slideHeld = c.buttons[2];
        game->tick(kDt);
    }
};

// ---- Running --------------------------------------------------------------------------------

TEST_F(HeroMovement, RunSpeedFollowsClassStatsItemsAndTimers) {
    // The setup functions capture nothing and can therefore be stored as plain function pointers.
    struct Case {
        const char* what;
        int heroClass;
        void (*setup)(HeroState&);
        float expected;
    };
    // The base is 6 m/s. A stat level adds a tenth of it, so two give 6 x 1.2 = 7.2; fury
    // multiplies by 1.3, a slow by 0.6, and a bone pact divides by 1.25, which gives 4.8.
    const Case cases[] = {
        {"rogue", 0, [](HeroState&) {}, 6.0f},
        {"knight", 1, [](HeroState&) {}, 6.0f * 0.92f},
        {"mage", 2, [](HeroState&) {}, 6.0f},
        {"barbarian", 3, [](HeroState&) {}, 6.0f * 1.05f},
        {"two run-speed stat levels", 0, [](HeroState& h) { h.stats[4] = 2; }, 7.2f},
        {"walker's boots and a wind pact", 0,
         [](HeroState& h) {
             h.items[1] = 1;
             h.items[26] = 1;
         },
         6.0f * 1.38f},
        {"a bone pact", 0, [](HeroState& h) { h.items[25] = 1; }, 6.0f / 1.25f},
        {"fury", 0, [](HeroState& h) { h.furyTime = 1.0f; }, 7.8f},
        {"agility talents", 0, [](HeroState& h) { h.speedMult = 1.2f; }, 7.2f},
        {"a slow", 0, [](HeroState& h) { h.slowTime = 0.5f; }, 3.6f},
    };
    for (const Case& c : cases) {
        // The speed depends on the hero alone, so a loose HeroState outside the game will do.
        HeroState h;
        h.heroClass = static_cast<std::uint8_t>(c.heroClass);
        c.setup(h);
        EXPECT_NEAR(game::heroRunSpeed(h), c.expected, 1e-5f) << c.what;
    }
}

// On the ground 60 m/s^2 adds 1 m/s per step, so the rogue is at 6 m/s after six steps. The last
// step before the limit must be cut short, for instance from 5 to 5.52 for the knight, not
// overshoot and come back.
TEST_F(HeroMovement, EachClassAcceleratesToItsRunSpeedAndNoFurther) {
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        hero() = HeroState{};
        hero().joined = true;
        hero().heroClass = static_cast<std::uint8_t>(c);
        const float run = game::heroRunSpeed(hero());
        step(stick(1.0f, 0.0f));
        EXPECT_FLOAT_EQ(speedOf(hero()), 1.0f) << "60 m/s^2 for one step";
        // With the step above this makes 121, the count used in the distance check.
        for (int i = 0; i < 120; ++i) {
            step(stick(1.0f, 0.0f));
            EXPECT_LE(speedOf(hero()), run);
        }
        // Exact equality: at full speed the velocity is held at the limit and does not swing
        // around it.
        EXPECT_EQ(hero().velocity, glm::vec2(run, 0.0f));
        // 121 steps, less what the first steps lost while speeding up by 1 m/s per step.
        EXPECT_NEAR(run * 121.0f * kDt - hero().position.x, run * (run - 1.0f) / 120.0f, 0.02f);
        EXPECT_TRUE(hero().grounded);
        EXPECT_EQ(hero().height, 0.0f);
        EXPECT_EQ(hero().facing, glm::vec2(1.0f, 0.0f));
    }
}

// The stick is first limited to length 1, then turned by the aim. Its length scales the target
// speed, so slight pressure walks. The rows check both velocity components after a full second,
// far longer than speeding up takes.
TEST_F(HeroMovement, StickIsTurnedByTheAimAngleAndDiagonalsAreNotFaster) {
    struct Case {
        float mx, my, aim;
        // Expected direction in the world, with the second component along z. It is zero for the
        // dead zone row, where no movement is wanted.
        glm::vec2 direction;
        float strength;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, {0.0f, -1.0f}, 1.0f},  // forward at aim 0 runs along -z
        {1.0f, 0.0f, 0.0f, {1.0f, 0.0f}, 1.0f},
        {1.0f, 1.0f, 0.0f, {r, -r}, 1.0f},             // diagonal: unit speed, not 1.41
        {0.0f, 1.0f, 1.5707964f, {1.0f, 0.0f}, 1.0f},  // a quarter turn of the aim
        {0.0f, 1.0f, 3.1415927f, {0.0f, 1.0f}, 1.0f},
        {0.5f, 0.0f, 0.0f, {1.0f, 0.0f}, 0.5f},      // half the stick, half the speed
        {0.005f, 0.005f, 0.0f, {0.0f, 0.0f}, 0.0f},  // inside the dead zone: friction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my << " aim " << c.aim);
        hero() = HeroState{};
        hero().joined = true;
        for (int i = 0; i < 60; ++i) step(stick(c.mx, c.my, c.aim));
        EXPECT_NEAR(hero().velocity.x, c.direction.x * 6.0f * c.strength, 1e-4f);
        EXPECT_NEAR(hero().velocity.y, c.direction.y * 6.0f * c.strength, 1e-4f);
    }
}

// Friction takes 9 x dt = 0.15 of the speed per step, but is worked out for at least 2 m/s, so
// below that it takes a fixed 0.3. From 6 it needs seven steps to get under 2 (1.92) and seven
// more to zero: 14 steps, or 0.23 s. Without the fixed part the hero would creep on and never
// quite stop.
TEST_F(HeroMovement, ReleasedStickStopsARunnerInAboutAFifthOfASecond) {
    hero().velocity = {6.0f, 0.0f};
    float previous = 6.0f;
    int steps = 0;
    // The limit of 100 keeps a hero who never comes to rest from hanging the test.
    while (speedOf(hero()) > 0.0f && steps < 100) {
        step(kIdle);
        ++steps;
        const float now = speedOf(hero());
        if (previous >= 2.0f) {
            EXPECT_NEAR(now, previous * 0.85f, 1e-4f) << "step " << steps;
        } else {
            EXPECT_NEAR(now, std::max(previous - 0.3f, 0.0f), 1e-4f) << "step " << steps;
        }
        // Each expectation starts from the measured speed, so rounding does not pile up over the
        // steps.
        previous = now;
    }
    EXPECT_EQ(hero().velocity, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(hero().facing, glm::vec2(1.0f, 0.0f)) << "a standing hero keeps its facing";
}

// Speed above the run speed, gained by sliding for instance, is not cut at once. The 4 m/s of
// excess go at 2 per second, 0.133 in this step, and another 0.9 m/s^2 takes 0.015, which leaves
// 9.852. The direction meanwhile swings towards the stick.
TEST_F(HeroMovement, FasterThanRunningTheHeroTurnsAndShedsTheExcessSlowly) {
    hero().velocity = {10.0f, 0.0f};
    step(stick(0.0f, 1.0f));  // stick towards -z
    // A reference, so the checks after the long loop see the hero's later state.
    const HeroState& h = hero();
    const float expected = 10.0f - 4.0f * 2.0f * kDt - 0.9f * kDt;
    EXPECT_NEAR(speedOf(h), expected, 1e-4f);
    EXPECT_GT(h.velocity.x, 9.0f) << "the turn takes a tenth per step";
    // A tenth of the new direction mixed into the old and brought back to full length gives about
    // -1.08 along z, while x stays near 9.8.
    EXPECT_LT(h.velocity.y, -0.9f);
    // Ten seconds, enough for both the turn and the loss of speed to settle at 6 m/s along -z.
    for (int i = 0; i < 600; ++i) step(stick(0.0f, 1.0f));
    EXPECT_NEAR(h.velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(h.velocity.y, -6.0f, 1e-3f) << "never slower than the run speed while the stick is held";
}

// ---- Jumping ----------------------------------------------------------------------------------

TEST_F(HeroMovement, JumpRisesAtJumpSpeedAndReleasingCutsItShort) {
    const InputCommand press = withButtons(kIdle, true, true, false);
    const InputCommand hold = withButtons(kIdle, false, true, false);
    // Gravity already acts in the step of the jump, so the hero leaves with 11.5 - 0.533 = 10.967
    // m/s and has risen 0.183 m after it.
    step(press);
    HeroState& h = hero();
    EXPECT_FALSE(h.grounded);
    EXPECT_EQ(h.verticalSpeed, 11.5f - 32.0f * kDt);
    EXPECT_EQ(h.height, (11.5f - 32.0f * kDt) * kDt);

    // A copy of the state one step into the jump. Both branches, held and released, start from it
    // and differ only in the button.
    HeroState held = h;
    step(hold);
    EXPECT_EQ(h.verticalSpeed, held.verticalSpeed - 32.0f * kDt);
    h = held;
    step(kIdle);
    // Letting go multiplies gravity by 1.8, which is how a tap becomes a lower jump.
    EXPECT_EQ(h.verticalSpeed, held.verticalSpeed - 32.0f * 1.8f * kDt) << "57.6 m/s^2 once released";
}

// A tap rises to about 11.5^2 / (2 x 57.6) = 1.15 m in 12 steps and falls back at the normal 32
// m/s^2 in about 16, hence 25 to 30 steps of flight. The ranges leave room for the difference
// between the formulas and whole steps.
TEST_F(HeroMovement, HeldAndTappedJumpsReachTheirHeightsAndLandAgain) {
    struct Case {
        // Number of steps with jump held, counting the one that presses it; 1000 outlasts any
        // jump.
        int heldSteps;
        float minPeak, maxPeak;
        int minAir, maxAir;
    };
    // Held: v^2 / 2g = 2.07 m and 2v / g = 0.72 s. Tapped: gravity 57.6 going up.
    const Case cases[] = {{1000, 1.95f, 2.07f, 42, 45}, {1, 1.1f, 1.2f, 25, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldSteps);
        hero() = HeroState{};
        hero().joined = true;
        float peak = 0.0f;
        int air = 0;
        step(withButtons(kIdle, true, true, false));
        // The first step, with the press, is already done, so the loop starts at 1. With heldSteps
        // 1 the button is up from here on.
        for (int i = 1; i < 200 && !hero().grounded; ++i) {
            ++air;
            peak = std::max(peak, hero().height);
            step(withButtons(kIdle, false, i < c.heldSteps, false));
        }
        EXPECT_TRUE(hero().grounded);
        EXPECT_EQ(hero().height, 0.0f);
        EXPECT_EQ(hero().verticalSpeed, 0.0f);
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak);
        EXPECT_GE(air, c.minAir);
        EXPECT_LE(air, c.maxAir);
    }
}

// A knight (no air jumps) dropped from 3 m: the step on which it lands.
int landingStep(Game& game, int pressAt) {
    // Three kinds of answer: the index of the landing step when nothing is pressed, minus the
    // number of steps taken when a jump follows, and 1000 when the press came to nothing within
    // 120 steps.
    HeroState& h = game.sim.heroes[0];
    h = HeroState{};
    h.joined = true;
    // A class with an air jump would spend it on the early press and never show whether the press
    // was remembered.
    h.heroClass = 1;
    h.grounded = false;
    h.height = 3.0f;
    for (int i = 0; i < 120; ++i) {
        InputCommand c;
        // At pressAt below 0 this is never true, which is how the plain landing is measured.
        c.buttons[0] = i == pressAt;
        c.buttons[1] = true;
        game.moveHero(0, c, kDt);
        // The hero starts at rest and can only fall on flat ground, so an upward speed can only
        // come from the jump.
        if (h.verticalSpeed > 0.0f) return -(i + 1);  // jumped: minus the step count
        if (h.grounded && pressAt < 0) return i;
    }
    return 1000;
}

// An early press is kept for a time between 7 and 8 steps. The jump then happens in the step after
// landing, index land + 1, and since steps are counted from one the answer is -(land + 2) whether
// the press came early or in time.
TEST_F(HeroMovement, JumpPressedShortlyBeforeLandingIsPerformedOnLanding) {
    const int land = landingStep(*game, -1);
    // The press must fall inside the drop: with land below 7 an index would turn negative and mean
    // no press at all.
    ASSERT_GT(land, 10);
    // The landing step is `land`; the next step can jump when the buffer still holds.
    EXPECT_EQ(landingStep(*game, land + 1 - 7), -(land + 2)) << "7 steps (0.117 s) ahead";
    EXPECT_EQ(landingStep(*game, land + 1 - 8), 1000) << "8 steps (0.133 s) ahead is lost";
    EXPECT_EQ(landingStep(*game, land + 1), -(land + 2)) << "pressed right after landing";
}

// For a short time after leaving the ground, 7 steps but not 8, a jump still counts as one from
// the ground. It sets the full 11.5 m/s whatever the fall speed was, and leaves the air jump
// unspent. Later the same press gives nine tenths of that and costs the air jump.
TEST_F(HeroMovement, CoyoteJumpAfterWalkingOffALedgeSpendsNoAirJump) {
    for (int late = 7; late <= 8; ++late) {
        SCOPED_TRACE(late);
        HeroState& h = hero();
        h = HeroState{};
        h.joined = true;
        h.heroClass = 0;  // the rogue, with one air jump
        h.height = 2.0f;  // standing on nothing: the floor dropped away
        step(kIdle);
        EXPECT_FALSE(h.grounded) << "walked off the ledge";
        EXPECT_EQ(h.verticalSpeed, 0.0f) << "falls from rest";
        EXPECT_EQ(h.airJumps, 1);
        // The idle step above is the one that leaves the ground, so the press comes exactly late
        // steps after it. By then the hero has fallen well under 1 m and is still in the air.
        for (int i = 1; i < late; ++i) step(kIdle);
        step(withButtons(kIdle, true, true, false));
        if (late == 7) {
            EXPECT_EQ(h.verticalSpeed, 11.5f - 32.0f * kDt) << "a full ground jump";
            EXPECT_EQ(h.airJumps, 1);
        } else {
            EXPECT_EQ(h.verticalSpeed, 11.5f * 0.9f - 32.0f * kDt) << "too late: the air jump";
            EXPECT_EQ(h.airJumps, 0);
        }
    }
}

// The rogue has one air jump of their own, the others none. Feathers add one each up to three, and
// the tuning value comes on top, not limited by that: five feathers and two extra give the rogue 1
// + 3 + 2 = 6.
TEST_F(HeroMovement, AirJumpsComeFromClassFeathersAndTuning) {
    struct Case {
        int heroClass;
        int feathers;
        int extra;
        int expected;
    };
    const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {0, 2, 0, 3},
                          {1, 3, 0, 3}, {0, 5, 0, 4}, {0, 5, 2, 6}, {1, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heroClass << " feathers " << c.feathers << " extra " << c.extra);
        hero() = HeroState{};
        hero().joined = true;
        hero().heroClass = static_cast<std::uint8_t>(c.heroClass);
        hero().items[5] = c.feathers;
        game->sim.movement.extraAirJumps = c.extra;
        // A step on the ground refills the count, so the new class, feathers and tuning only show
        // after it.
        step(kIdle);
        EXPECT_EQ(hero().airJumps, c.expected);
        // Spend them all in the air; one more press does nothing.
        step(withButtons(kIdle, true, true, false));
        for (int j = 0; j < c.expected; ++j) {
            // Ten steps between presses are more than the seven in which a jump still counts as
            // one from the ground, so each press has to spend an air jump.
            for (int i = 0; i < 10; ++i) step(withButtons(kIdle, false, true, false));
            step(withButtons(kIdle, true, true, false));
            // An air jump replaces the vertical speed with 10.35 m/s, then gravity takes its
            // share. Adding it to the old speed instead would make each jump in the row higher.
            EXPECT_EQ(hero().verticalSpeed, 11.5f * 0.9f - 32.0f * kDt) << "air jump " << j;
        }
        EXPECT_EQ(hero().airJumps, 0);
        for (int i = 0; i < 10; ++i) step(withButtons(kIdle, false, true, false));
        const float before = hero().verticalSpeed;
        step(withButtons(kIdle, true, true, false));
        // Only gravity at the held rate has acted: an empty count makes the press do nothing at
        // all.
        EXPECT_EQ(hero().verticalSpeed, before - 32.0f * kDt);
    }
    game->sim.movement.extraAirJumps = 0;
}

// Steering in the air is weak, but an air jump swings the course sharply without adding speed.
// With about 6 m/s along +x and the stick towards -z, the motion ends near (3.2, -5.1): the
// direction has turned, the length is still about 6.02.
TEST_F(HeroMovement, AirJumpTurnsTheMotionTowardsTheStickAtUnchangedSpeed) {
    HeroState& h = hero();
    h.heroClass = 0;
    h.velocity = {6.0f, 0.0f};
    step(withButtons(stick(1.0f, 0.0f), true, true, false));  // ground jump running along +x
    ASSERT_FALSE(h.grounded);
    step(withButtons(stick(0.0f, 1.0f), false, true, false));
    // Air control alone adds at most 16 m/s^2 towards the stick.
    EXPECT_NEAR(h.velocity.y, -16.0f * kDt, 1e-5f);
    // The air jump step: air control first, then the turn 60 % of the way towards the stick.
    const glm::vec2 d{0.0f, -1.0f};
    // Taken before the air jump step, because the expected values are worked out from the state
    // that step starts with.
    const glm::vec2 v = h.velocity;
    // Air control only fills up the speed along the stick to 6 m/s and never brakes, hence the
    // clamp at 0; 16 x dt = 0.267 is the most it adds in a step.
    const float add = std::clamp(6.0f - (d.x * v.x + d.y * v.y), 0.0f, 16.0f * kDt);
    const glm::vec2 steered = v + d * add;
    const float s = std::sqrt(steered.x * steered.x + steered.y * steered.y);
    // Mixing two unit vectors gives one shorter than 1, so the next line scales it back before
    // applying the speed. Without that the turn would cost speed.
    const glm::vec2 u = steered / s * 0.4f + d * 0.6f;
    const glm::vec2 turned = u / std::sqrt(u.x * u.x + u.y * u.y) * s;
    step(withButtons(stick(0.0f, 1.0f), true, true, false));
    EXPECT_EQ(h.airJumps, 0);
    EXPECT_NEAR(speedOf(h), s, 1e-4f) << "the speed is kept";
    EXPECT_NEAR(h.velocity.x, turned.x, 1e-4f);
    EXPECT_NEAR(h.velocity.y, turned.y, 1e-4f);
    EXPECT_LT(h.velocity.y, -0.8f * s) << "most of the way round from +x to -z";
}

// ---- Sliding -----------------------------------------------------------------------------------

TEST_F(HeroMovement, SlideKickIsCappedByTheMomentumLimit) {
    HeroState& h = hero();
    h.velocity = {5.0f, 0.0f};
    step(withButtons(kIdle, false, false, true));
    EXPECT_TRUE(h.sliding);
    // The full half second: the cooldown starts after this step's timers have run, so nothing has
    // been taken off it yet.
    EXPECT_EQ(h.slideCooldown, 0.5f);
    // Kicked from 5 to min(max(5, 9.6), 5 + 3) = 8, then the slide friction of one step.
    EXPECT_NEAR(speedOf(h), 8.0f * (1.0f - 0.9f * kDt), 1e-4f);

    h = HeroState{};
    h.joined = true;
    h.velocity = {8.0f, 0.0f};
    step(withButtons(kIdle, false, false, true));
    EXPECT_NEAR(speedOf(h), 9.6f * (1.0f - 0.9f * kDt), 1e-4f) << "8 + 3 is held to 1.6 x 6";

    h = HeroState{};
    h.joined = true;
    h.velocity = {12.0f, 0.0f};
    step(withButtons(kIdle, false, false, true));
    EXPECT_NEAR(speedOf(h), 12.0f * (1.0f - 0.9f * kDt), 1e-4f) << "above the limit the kick adds nothing";
}

// A slide starts only above 3 m/s and goes on until the button is released or the speed drops
// below 1.5. The gap between the two lets a slide run out, while a walker cannot start one.
TEST_F(HeroMovement, SlideNeedsSpeedAndCooldownAndEndsOnReleaseOrWhenSlow) {
    const InputCommand slide = withButtons(kIdle, false, false, true);
    HeroState& h = hero();
    struct Case {
        float speed;
        bool slides;
    };
    // The middle value sits on the threshold itself, which is not enough: the comparison is
    // strict.
    for (const Case c : {Case{2.9f, false}, Case{3.0f, false}, Case{3.01f, true}}) {
        h = HeroState{};
        h.joined = true;
        h.velocity = {c.speed, 0.0f};
        step(slide);
        EXPECT_EQ(h.sliding, c.slides) << c.speed;
    }

    // Released: the slide ends at once; held again within 0.5 s of the start it does not restart.
    h = HeroState{};
    h.joined = true;
    h.velocity = {8.0f, 0.0f};
    step(slide);
    ASSERT_TRUE(h.sliding);
    step(kIdle);
    EXPECT_FALSE(h.sliding);
    h.velocity = {8.0f, 0.0f};
    int restart = 0;
    // Here i counts steps since the slide began; the release was step 1. Half a second is 30
    // steps, and rounding in the timer may make it 31.
    for (int i = 2; i <= 40 && !h.sliding; ++i) {
        // Restored every step, or friction would slow the hero below 3 m/s and the speed, not the
        // cooldown, would keep the slide from starting.
        h.velocity = {8.0f, 0.0f};
        step(slide);
        if (h.sliding) restart = i;
    }
    EXPECT_GE(restart, 30) << "the cooldown is half a second";
    EXPECT_LE(restart, 31);

    // Too slow: friction below 1.5 m/s ends it even while held.
    h.velocity = {1.4f, 0.0f};
    // The slide restarted in the loop above is still going on here. At 1.4 m/s it ends, and the
    // speed is too low for a new one.
    step(slide);
    EXPECT_FALSE(h.sliding);
}

// A jump out of a slide multiplies the speed by 1.15, again only up to 9.6: 8 becomes 9.2, while 9
// would become 10.35 and is held. The jump ends the slide although the button stays down.
TEST_F(HeroMovement, SlideJumpAddsMomentumUpToTheLimit) {
    HeroState& h = hero();
    // Set by hand, so that the slide is under way and no starting kick changes the speed.
    h.sliding = true;
    // 8 m/s at the moment of the jump, after this step's slide friction.
    h.velocity = {8.0f / (1.0f - 0.9f * kDt), 0.0f};
    step(withButtons(kIdle, true, true, true));
    EXPECT_FALSE(h.grounded);
    EXPECT_FALSE(h.sliding);
    EXPECT_NEAR(speedOf(h), 9.2f, 1e-4f);

    h = HeroState{};
    h.joined = true;
    h.sliding = true;
    // One step's slide friction keeps 0.985 of the speed. Dividing by it first makes the hero have
    // exactly 9 m/s when the jump is worked out.
    h.velocity = {9.0f / (1.0f - 0.9f * kDt), 0.0f};
    step(withButtons(kIdle, true, true, true));
    EXPECT_NEAR(speedOf(h), 9.6f, 1e-4f) << "9 x 1.15 is held to the momentum limit";
}

// ---- Speed limits ------------------------------------------------------------------------------

TEST_F(HeroMovement, AboveTheHardLimitTheExcessIsLostAtEightPerSecond) {
    HeroState& h = hero();
    // In the air there is no ground friction, so the limit is the only thing that slows the hero.
    h.grounded = false;
    h.height = 1000.0f;  // high enough not to land during the test
    h.velocity = {20.0f, 0.0f};
    step(kIdle);
    const float k = 8.0f * kDt;
    EXPECT_NEAR(speedOf(h), 20.0f - (20.0f - 13.2f) * k, 1e-4f);
    for (int i = 0; i < 200; ++i) step(kIdle);
    EXPECT_GE(speedOf(h), 13.2f - 1e-4f);
    EXPECT_NEAR(speedOf(h), 13.2f, 1e-3f);

    // A dash is exempt from the hard limit, but not from the absolute one.
    h.velocity = {20.0f, 0.0f};
    h.dashTime = 0.5f;
    step(kIdle);
    EXPECT_NEAR(speedOf(h), 20.0f, 1e-4f);
    // In a dash the speed is cut to 30 m/s in one step, with the direction kept.
    h.velocity = {0.0f, 45.0f};
    h.dashTime = 0.5f;
    step(kIdle);
    EXPECT_NEAR(speedOf(h), 30.0f, 1e-4f);
    EXPECT_NEAR(h.velocity.y, 30.0f, 1e-4f);

    // Even a hero whose hard limit is above 30 m/s.
    h.speedMult = 5.0f;
    h.dashTime = 0.0f;
    h.velocity = {40.0f, 0.0f};
    step(kIdle);
    EXPECT_NEAR(speedOf(h), 30.0f, 1e-4f);
}

// ---- Special states ----------------------------------------------------------------------------

TEST_F(HeroMovement, DownedHeroStaysPutButSettlesOnTheGround) {
    HeroState& h = hero();
    h.down = true;
    h.position = {3.0f, 4.0f};
    h.velocity = {5.0f, 0.0f};
    h.verticalSpeed = -3.0f;
    h.height = 2.5f;
    h.sliding = true;
    h.invulnerable = 1.0f;
    step(withButtons(stick(1.0f, 1.0f), true, true, true));
    EXPECT_EQ(h.position, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(h.velocity, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(h.verticalSpeed, 0.0f);
    EXPECT_FALSE(h.sliding);
    // The whole 2.5 m in a single step: a downed hero is set on the ground and does not fall to
    // it.
    EXPECT_EQ(h.height, 0.0f);
    EXPECT_EQ(h.floorHeight, 0.0f);
    EXPECT_FALSE(h.onProp);
    // The height before the step is still recorded, as for a hero who moves.
    EXPECT_EQ(h.prevHeight, 2.5f);
    EXPECT_EQ(h.invulnerable, 1.0f - kDt) << "the timers still run down";
}

// ---- Props -----------------------------------------------------------------------------------

TEST_F(HeroMovement, RunningIntoATallPropStopsAtItsSideAndLosesTheSpeedIntoIt) {
    game->placeProp(game::PropKind::LanternPost, {3.0f, 0.0f}, 0.0f, 1.0f);
    // Built after the props are placed, so that the grid contains them; the prop tests below keep
    // the same order.
    game->buildColliderGrid(60.0f);
    for (int i = 0; i < 90; ++i) step(stick(1.0f, 0.0f));
    EXPECT_NEAR(hero().position.x, 3.0f - (0.26f + 0.5f), 1e-5f) << "touching the post";
    // The stick is still held, so each step adds speed towards the post and the contact takes it
    // away again within the step.
    EXPECT_EQ(hero().velocity, glm::vec2(0.0f, 0.0f)) << "all of it went into the post";
    EXPECT_TRUE(hero().grounded);
    EXPECT_EQ(hero().height, 0.0f);
    EXPECT_FALSE(hero().onProp);

    // Running at it slantwise, the hero slides along its side and gets past.
    hero().position = {0.0f, 0.1f};
    hero().velocity = {0.0f, 0.0f};
    for (int i = 0; i < 90; ++i) step(stick(1.0f, 0.0f));
    EXPECT_GT(hero().position.x, 4.0f);
    EXPECT_GT(hero().position.y, 0.7f);
}

TEST_F(HeroMovement, LowPropIsSteppedOntoAndAHigherOneLandedOn) {
    // A coffin at 0.8 scale has its top 0.32 above the ground: within the 0.4 m step.
    game->placeProp(game::PropKind::Coffin, {2.0f, 0.0f}, 0.0f, 0.8f);
    game->placeProp(game::PropKind::Coffin, {-5.0f, 0.0f}, 0.0f, 1.0f);  // top 0.41: too high to step
    game->buildColliderGrid(60.0f);
    // Each coffin adds two circles to the list, so the second coffin starts at index 2.
    const float low = game->sim.world.propColliders[0].top;
    const float high = game->sim.world.propColliders[2].top;
    // Pins the height the test relies on. If the coffin changed, this would fail first and not the
    // walking checks.
    ASSERT_FLOAT_EQ(low, -0.04f + 0.45f * 0.8f);

    while (hero().position.x < 2.0f) step(stick(1.0f, 0.0f));
    // Walking onto it takes no jump: the feet are set on the top exactly and the hero stays
    // grounded.
    EXPECT_EQ(hero().height, low);
    EXPECT_EQ(hero().floorHeight, low);
    EXPECT_TRUE(hero().onProp);
    EXPECT_TRUE(hero().grounded);
    while (hero().position.x < 4.0f) step(stick(1.0f, 0.0f));
    EXPECT_EQ(hero().height, 0.0f) << "stepped down again";
    EXPECT_FALSE(hero().onProp);

    // The full-size coffin stops a walker but carries a hero that comes down on it.
    hero() = HeroState{};
    hero().joined = true;
    hero().position = {-3.0f, 0.0f};
    for (int i = 0; i < 60; ++i) step(stick(-1.0f, 0.0f));
    EXPECT_GT(hero().position.x, -4.3f) << "held off in the notch between its two circles";
    EXPECT_EQ(hero().height, 0.0f);
    // Set down beside the centre on purpose: if the prop still pushed sideways at this height, the
    // position would change and the last check would show it.
    hero().position = {-5.0f, 0.2f};
    hero().velocity = {0.0f, 0.0f};
    hero().height = 1.5f;
    // Off the ground, so the hero falls from 1.5 m and has to be caught by the top and not by the
    // ground below.
    hero().grounded = false;
    for (int i = 0; i < 60 && !hero().grounded; ++i) step(kIdle);
    EXPECT_TRUE(hero().grounded);
    EXPECT_EQ(hero().height, high);
    EXPECT_TRUE(hero().onProp);
    EXPECT_EQ(hero().position, glm::vec2(-5.0f, 0.2f)) << "standing on a top pushes nothing";
}

TEST_F(HeroMovement, DownedHeroSettlesOnAPropTop) {
    game->placeProp(game::PropKind::RockLarge, {1.0f, 1.0f}, 0.0f, 1.0f);
    game->buildColliderGrid(60.0f);
    HeroState& h = hero();
    h.down = true;
    h.position = {1.2f, 1.0f};
    h.height = 2.0f;
    step(kIdle);
    EXPECT_EQ(h.height, game->sim.world.propColliders[0].top);
    EXPECT_EQ(h.floorHeight, h.height);
    EXPECT_TRUE(h.onProp);
    EXPECT_EQ(h.position, glm::vec2(1.2f, 1.0f));
}

// While cloudRise is set, a separate and simpler motion applies: the sideways speed loses 2 per
// second, 6 to 5.8 in one step, gravity is the usual 32 m/s^2, and neither input nor ground is
// looked at.
TEST_F(HeroMovement, RisingIntoTheCloudsIgnoresGroundJumpAndFriction) {
    HeroState& h = hero();
    h.cloudRise = true;
    h.velocity = {6.0f, 0.0f};
    h.verticalSpeed = 20.0f;
    // A nonzero start value shows two things: this timer does not run down here, and the new press
    // does not refill it.
    h.jumpBuffer = 0.05f;
    step(withButtons(stick(0.0f, 1.0f), true, true, true));
    const float k = 1.0f - 2.0f * kDt;
    EXPECT_EQ(h.velocity, glm::vec2(6.0f * k, 0.0f)) << "no steering and no ground friction";
    EXPECT_EQ(h.position, glm::vec2(6.0f * k * kDt, 0.0f));
    EXPECT_EQ(h.verticalSpeed, 20.0f - kDt * 32.0f);
    EXPECT_FALSE(h.grounded);
    EXPECT_FALSE(h.sliding);
    EXPECT_EQ(h.jumpBuffer, 0.05f) << "the jump press is not even buffered";
    // Counts the time spent in this state, one step so far.
    EXPECT_EQ(h.cloudTime, kDt);

    // It falls through the ground without landing, down to -85.
    for (int i = 0; i < 600; ++i) step(kIdle);
    EXPECT_FALSE(h.grounded);
    // Fall speed is limited to 30 m/s and the height stops at -85, long before the ten seconds are
    // over. The speed stays at its limit even at the lowest point.
    EXPECT_EQ(h.height, -85.0f);
    EXPECT_EQ(h.verticalSpeed, -30.0f);
}

// ---- The world ---------------------------------------------------------------------------------

// Rolling ground with real relief: a grounded hero follows it and only leaves it over crests.
TEST_F(HeroMovement, GroundedHeroFollowsRollingGround) {
    // The fixture starts on flat ground, so relief has to be switched on first. The fixed seed
    // gives the same hills, and so the same route, on every run.
    game->sim.world.terrain.flat = 0;
    game->sim.world.terrain.reset(777);
    HeroState& h = hero();
    h.position = {-60.0f, 35.0f};
    // Placed on the ground by hand, as the fixture's height of 0 would be above or below the
    // hills.
    h.height = game->groundHeight(h.position);
    int groundedSteps = 0;
    int liftOffs = 0;
    float steepest = 0.0f;
    for (int i = 0; i < 900; ++i) {
        // Remembered because the slope speed can only be checked over a step that starts and ends
        // on the ground; a landing step would mix in the fall.
        const bool wasGrounded = h.grounded;
        const float before = game->groundHeight(h.position);
        step(stick(1.0f, 0.0f));
        const float ground = game->groundHeight(h.position);
        EXPECT_GE(h.height, ground - 1e-4f) << "never under the ground, step " << i;
        if (h.grounded) {
            ++groundedSteps;
            // Exact, because a grounded hero's height is taken from the ground and not approached
            // by falling.
            EXPECT_EQ(h.height, ground) << "step " << i;
            EXPECT_EQ(h.floorHeight, ground);
            if (wasGrounded) {
                // Vertical speed is the slope speed, so a crest can throw the hero.
                EXPECT_EQ(h.verticalSpeed, std::clamp((ground - before) / kDt, -25.0f, 20.0f)) << "step " << i;
            }
        } else if (wasGrounded) {
            ++liftOffs;
        }
        // Height change of the ground per second under the hero, no matter whether the hero
        // touches it.
        steepest = std::max(steepest, std::fabs(ground - before) / kDt);
    }
    // Without this the test could pass on a level route and prove nothing about following the
    // ground.
    EXPECT_GT(steepest, 1.0f) << "the route climbs and falls";
    // Of 900 steps at most 99 may be in the air, so the hero follows the relief and does not hop
    // along it.
    EXPECT_GT(groundedSteps, 800);
    // A free run covers nearly 90 m in the 15 s; more than 80 shows that hills do not noticeably
    // hold a runner back.
    EXPECT_GT(h.position.x, -60.0f + 80.0f);
}

// On the ground the vertical speed equals the slope speed. Where the rim flattens towards the pad,
// the ground rises more slowly than the hero does, and the hero flies on with the speed already
// gained.
TEST_F(HeroMovement, RunningUpASteepRampThrowsTheHeroOffItsCrest) {
    game->sim.world.terrain.flat = 0;
    game->sim.world.terrain.reset(777);
    // A pad about 10 m above its surroundings, climbed over its 5 m rim.
    game->sim.world.terrain.setHills({{0.0f, 0.0f, 10.0f, 14.0f, 0.0f}});
    HeroState& h = hero();
    // Outside the hill, whose rim reaches from 15 m to 10 m from the centre, so the climb is met
    // at full run speed.
    h.position = {-22.0f, 0.0f};
    h.velocity = {6.0f, 0.0f};
    h.height = game->groundHeight(h.position);
    float climbSpeed = 0.0f;
    int thrownAt = -1;
    int landedAt = -1;
    // Ends with the first landing, so the checks after the loop describe the hero at that moment.
    for (int i = 0; i < 240 && landedAt < 0; ++i) {
        const bool wasGrounded = h.grounded;
        step(stick(1.0f, 0.0f));
        // Only while grounded, where the vertical speed stems from the slope and not from flight.
        if (h.grounded) climbSpeed = std::max(climbSpeed, h.verticalSpeed);
        // Only the first time the hero leaves the ground counts; later hops must not overwrite it.
        if (wasGrounded && !h.grounded && thrownAt < 0) {
            thrownAt = i;
            EXPECT_GT(h.verticalSpeed, 2.5f) << "leaves with its climbing speed";
            EXPECT_GT(h.position.x, -12.5f) << "near the top of the rim";
            EXPECT_LT(h.position.x, -10.0f);
        }
        // Asks for a throw first, so that touching the ground during the run-up is not taken for
        // the landing.
        if (!wasGrounded && h.grounded && thrownAt >= 0) landedAt = i;
    }
    EXPECT_GT(climbSpeed, 15.0f) << "climbs at the slope speed";
    ASSERT_GE(thrownAt, 0);
    // More than three steps in the air, which sets a real throw apart from a brief loss of
    // contact.
    ASSERT_GT(landedAt, thrownAt + 3) << "a short flight";
    EXPECT_EQ(h.height, game->groundHeight(h.position));
    EXPECT_LT(h.position.x, 10.0f) << "lands on the pad";
}

TEST_F(HeroMovement, SlideOnASlopeIsPulledDownhill) {
    game->sim.world.terrain.flat = 0;
    game->sim.world.terrain.reset(777);
    // A pad 6 m high: its 5 m rim is a steady slope.
    game->sim.world.terrain.setHills({{0.0f, 0.0f, 10.0f, 6.0f, 0.0f}});
    // Halfway down the rim, 10 to 15 m from the centre, where the slope is steady and the hero has
    // room to slide for a while.
    const glm::vec2 onRim{12.5f, 0.0f};
    const glm::vec3 n = game->sim.world.terrain.normal(onRim);
    // Checks the terrain before the hero: with a level spot here the pull below would be zero and
    // the comparison would hold for nothing.
    ASSERT_GT(n.x, 0.3f) << "the ground falls away along +x";

    // Sliding across the slope (along z) at 4 m/s: the slope adds speed downhill.
    HeroState& h = hero();
    h.position = onRim;
    h.height = game->groundHeight(onRim);
    h.velocity = {0.0f, 4.0f};
    // Already sliding, so no kick is added and the only new speed comes from the slope.
    h.sliding = true;
    step(withButtons(kIdle, false, false, true));
    EXPECT_TRUE(h.sliding);
    // Gravity's share along the slope: the x part of the ground's normal times 32 m/s^2. The hero
    // had no speed along x, so all of it is the pull.
    EXPECT_NEAR(h.velocity.x, n.x * 32.0f * kDt, 1e-4f);
    for (int i = 0; i < 20; ++i) step(withButtons(kIdle, false, false, true));
    EXPECT_GT(h.velocity.x, 2.0f) << "accelerating down the rim";
    EXPECT_GT(h.position.x, onRim.x);

    // The same slide on flat ground only slows down.
    game->sim.world.terrain.flat = 1;
    // The ground is switched by setting a field, without reset, so its version is raised by hand
    // to mark the change.
    ++game->sim.world.terrain.version;
    h = HeroState{};
    h.joined = true;
    h.velocity = {0.0f, 4.0f};
    h.sliding = true;
    // 21 steps, as many as on the slope, so the two slides can be compared.
    for (int i = 0; i < 21; ++i) step(withButtons(kIdle, false, false, true));
    // Exactly zero: level ground has no x part in its normal, and friction cannot start a sideways
    // motion.
    EXPECT_EQ(h.velocity.x, 0.0f);
    EXPECT_LT(speedOf(h), 4.0f);
}

// A straight chasm along x from (40, 0) to (100, 0), half width 4, with a bridge across its middle
// at x = 70.
game::Chasm testChasm() {
    game::Chasm c;
    // Points of the centre line, 20 m apart.
    c.points = {{40.0f, 0.0f}, {60.0f, 0.0f}, {80.0f, 0.0f}, {100.0f, 0.0f}};
    c.maxHalfWidth = 4.0f;
    game::Bridge b;
    // Distance along the centre line from its first point: from x = 40 to the bridge at 70. It has
    // to agree with centre.
    b.arc = 30.0f;
    b.centre = {70.0f, 0.0f};
    // Along is the direction in which the bridge is walked, at right angles to the chasm; across
    // runs with the chasm.
    b.along = {0.0f, 1.0f};
    b.across = {1.0f, 0.0f};
    b.halfWidth = 1.7f;
    b.halfLength = 6.4f;
    c.bridges.push_back(b);
    return c;
}

// Both halves give the same input from the same distance and differ only in x: 55 is open chasm,
// 70 is the bridge. That makes the bridge the only reason for getting across.
TEST_F(HeroMovement, ChasmEdgeStopsAHeroRunningAtItButABridgeCarriesItOver) {
    game->sim.world.terrain.flat = 0;
    game->sim.world.terrain.reset(99);
    std::vector<game::Chasm> chasms{testChasm()};
    // Set after reset, so that the new ground does not replace the chasm.
    game->sim.world.terrain.setChasms(std::move(chasms));
    HeroState& h = hero();

    // Running at the chasm from the south (+z side) towards -z.
    h.position = {55.0f, 14.0f};
    h.height = game->groundHeight(h.position);
    for (int i = 0; i < 240; ++i) {
        // The whole step is needed here, since moveHero alone does not keep the hero from the
        // edge. About 1.5 s are spent on the way and the rest running against the limit.
        worldStep(stick(0.0f, 1.0f));
        EXPECT_GE(h.position.y, 4.0f + 1.0f - 1e-3f) << "step " << i;
        // Compared with the bed of the chasm at the same x. Holding the right position is not
        // enough; the height must not follow the drop either.
        EXPECT_GT(h.height, game->groundHeight({55.0f, 0.0f}) + 5.0f) << "never down in the chasm";
    }
    EXPECT_NEAR(h.position.y, 5.0f, 0.05f) << "held at half width + 1 from the centre line";
    // Held back straight against the run, without drifting along the edge.
    EXPECT_NEAR(h.position.x, 55.0f, 1e-3f);

    // Along the bridge the same run crosses to the far side.
    h = HeroState{};
    h.joined = true;
    h.position = {70.0f, 14.0f};
    h.height = game->groundHeight(h.position);
    // Five seconds at 6 m/s are close to 30 m, enough to get from z = 14 well past -10.
    for (int i = 0; i < 300; ++i) {
        worldStep(stick(0.0f, 1.0f));
        if (std::fabs(h.position.y) < 4.0f) {
            // Over the gap the hero's centre stays within 1.7 - 0.45 = 1.25 m of the bridge's
            // middle.
            EXPECT_LE(std::fabs(h.position.x - 70.0f), 1.7f - 0.45f + 1e-3f) << "between the rails";
            // The bed is measured at x = 60, 10 m beside the bridge, so that the deck cannot be
            // mistaken for it.
            EXPECT_GT(h.height, game->groundHeight({60.0f, 0.0f}) + 5.0f) << "on the deck";
        }
    }
    EXPECT_LT(h.position.y, -10.0f) << "crossed";
}

}  // namespace
