#pragma once
// What the debug panel does to the simulated run, as one kind and one 32-bit value. A solo run's
// stream carries each edit the panel made (game/records), so that a replay and a resumed run make
// it again at the same point; here are the edits themselves, which the panel and the playback
// both call.
//
// Two sorts: switches, which stay set from run to run and so hold for a run from its start (god
// mode, the stress scene, the spawn factor, the terrain's relief, the movement feel), and actions,
// done once (a boss, a level, gold, ...). The kind numbers are written into replay files and saved
// runs: never renumber them.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace game {

class Game;

enum class DebugEdit : std::uint8_t {
    // Switches. Value: 0 or 1, a count, or the bits of a float.
    GodMode = 1,
    StressMode = 2,
    StressEnemyCount = 3,
    SpawnMultiplier = 4,
    FlatTerrain = 5,
    ReliefAmplitude = 6,
    Acceleration = 7,
    AirControl = 8,
    Friction = 9,
    ExcessDrag = 10,
    SlideFriction = 11,
    SlideKick = 12,
    SlideJumpFactor = 13,
    SoftLimit = 14,
    HardLimit = 15,
    Gravity = 16,
    JumpSpeed = 17,
    ExtraAirJumps = 18,
    CoyoteTime = 19,
    JumpBuffer = 20,
    // Actions. Value 0, but the item row of RandomItem.
    SpawnHundred = 32,
    LevelUp = 33,
    AddMinute = 34,
    Boss = 35,
    Elites = 36,
    Teleporter = 37,
    ChargeTeleporter = 38,
    NextStage = 39,
    MaxWeapons = 40,
    Gold = 41,
    RandomItem = 42,
    PickupsNearby = 43,
    EvolveAll = 44,
};

inline constexpr std::int32_t kDefaultStressEnemyCount = 3000;
inline constexpr float kDefaultSpawnMultiplier = 1.0f;

inline constexpr std::size_t kDebugSwitchCount = 20;  // GodMode .. JumpBuffer

// Every switch's value, in kind order (index = kind - 1).
using DebugSwitches = std::array<std::uint32_t, kDebugSwitchCount>;

inline bool isDebugSwitch(DebugEdit edit) {
    const auto kind = static_cast<std::uint8_t>(edit);
    return kind >= 1 && kind <= kDebugSwitchCount;
}

inline std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Does the edit; false when it could not act (an unknown kind, a float that is not finite, a
// level-up while the simulation does not run, a placement around hero 1 while hero 1 is not up)
// and then nothing changed.
bool applyDebugEdit(Game& game, DebugEdit edit, std::uint32_t value);

// The switches as they are, and as a fresh program has them.
DebugSwitches currentDebugSwitches(const Game& game);
DebugSwitches defaultDebugSwitches();
// Sets every switch; a terrain switch that changes rebuilds the terrain's meshes.
void setDebugSwitches(Game& game, const DebugSwitches& switches);

}  // namespace game
