#pragma once
// The save and gate tests' step machines, run by TestTools::saveGateTestFrame once per frame, and the
// pieces of them the tests call on their own.
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

class TestTools;
struct AutotestState;

// The bot target that means none: the save test's bot circles in place while it is set.
inline constexpr glm::vec2 kGateTestNoTarget{1e6f, 1e6f};

// Latch bits of AutotestState::gateTestLatches; a step change clears them.
inline constexpr std::uint16_t kGateLatchFirstFrame = 1;  // the step's first frame was handled
inline constexpr std::uint16_t kGateLatchBack = 2;        // the party has come back to the stage
inline constexpr std::uint16_t kGateLatchPortal = 4;      // the portal-state line was written
inline constexpr std::uint16_t kGateLatchLate = 8;        // the late check of the step was made
inline constexpr std::uint16_t kGateLatchNear = 16;       // the bot reached the near side of the gate
inline constexpr std::uint16_t kGateLatchNick = 32;       // a new online profile was asked for
inline constexpr std::uint16_t kGateLatchOnline = 64;     // the shared town was seen, or given up on
inline constexpr std::uint16_t kGateLatchTopView = 128;   // the hero was put past the gate under a top view
inline constexpr std::uint16_t kGateLatchTopShot = 256;   // ...and photographed

// Goes on to the step with its timer at 0 and its latches cleared.
void enterGateTestStep(AutotestState& autotest, std::int32_t step);

// One frame of the gates test (mode 1) and of the save test (mode 2), after the shared clock and
// time-limit handling (dt: the frame time, already added to the step timer).
void gatesTestFrame(TestTools& tools, float dt);
void saveTestFrame(TestTools& tools, float dt);

// The gates test's placement checks of the current stage's gates (its step 0 after the run
// start): one "BLAD" line per fault found. False when the stage has no gates at all.
bool checkStageGates(TestTools& tools);

}  // namespace game
