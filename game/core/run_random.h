#pragma once
// The run's random numbers. Every simulation draw comes from one of the four run streams of the
// game object (spawn, loot, combat, life), all seeded from the run seed, so that peers, replays
// and resumed runs draw the same numbers in the same order.
#include <cstdint>
#include <random>

namespace game {

// The stream's next output as a float in [0, 1): its top 24 bits times 2^-24, so every value is
// exact in a float and 1.0 never comes out. One draw per call; never two draws in one expression
// (their order would be the compiler's choice).
inline constexpr float randomUnitFromBits(std::uint32_t raw) {
    return static_cast<float>(raw >> 8) * (1.0f / 16777216.0f);
}
inline float randomUnit(std::mt19937& stream) { return randomUnitFromBits(static_cast<std::uint32_t>(stream())); }

// The seeds of the four streams for a run seed (all modulo 2^32).
inline constexpr std::uint32_t spawnStreamSeed(std::uint32_t runSeed) { return runSeed * 3u + 1u; }
inline constexpr std::uint32_t lootStreamSeed(std::uint32_t runSeed) { return runSeed * 3u + 2u; }
inline constexpr std::uint32_t combatStreamSeed(std::uint32_t runSeed) { return runSeed * 3u + 3u; }
inline constexpr std::uint32_t lifeStreamSeed(std::uint32_t runSeed) { return runSeed * 7u + 5u; }

}  // namespace game
