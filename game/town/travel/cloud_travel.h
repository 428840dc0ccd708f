#pragma once
// Leaving the town by jumping off its edge into the clouds, and dropping out of the sky onto the
// next ground.

namespace game {

// A hero below this height under the town has jumped into the clouds.
inline constexpr float kCloudJumpHeight = -14.0f;
// Seconds every hero of the party must have fallen before the party leaves.
inline constexpr float kCloudWaitSeconds = 1.2f;
// A launched hero starts this high above the ground, plus kCloudLaunchStep per player slot.
inline constexpr float kCloudLaunchHeight = 42.0f;
inline constexpr float kCloudLaunchStep = 3.0f;
inline constexpr float kCloudLaunchSpeed = -14.0f;  // m/s, downwards
inline constexpr float kCloudLaunchShield = 4.0f;   // seconds of invulnerability

}  // namespace game
