#pragma once
// The pieces of the simulation's state digest that need no game object: the 32-bit FNV-1a
// accumulator over a stream of 32-bit words, and the mixed words it takes for heroes, dogs, the
// portal transition and town visits. All products and sums wrap modulo 2^32 (done in unsigned
// arithmetic so that no signed overflow can occur).
#include <bit>
#include <cstdint>

namespace game {

// FNV-1a, 32 bits. Words go in as their four bytes, lowest first; a float as its IEEE-754 bits.
struct Fnv1a32 {
    static constexpr std::uint32_t kOffsetBasis = 2166136261u;  // 0x811C9DC5
    static constexpr std::uint32_t kPrime = 16777619u;          // 0x01000193

    std::uint32_t value = kOffsetBasis;

    constexpr void addByte(std::uint8_t byte) { value = (value ^ byte) * kPrime; }
    constexpr void addWord(std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) addByte(static_cast<std::uint8_t>((word >> shift) & 0xFFu));
    }
    constexpr void addInt(std::int32_t number) { addWord(static_cast<std::uint32_t>(number)); }
    constexpr void addFloat(float number) { addWord(std::bit_cast<std::uint32_t>(number)); }
};

// Of the enemy list only the records at indices 0, 17, 34, ... take part.
inline constexpr int kStateHashEnemyStride = 17;

// down x 31 + level x 100000 + gold x 7 + lives x 13 + experience
constexpr std::uint32_t heroStateWord(bool down, std::int32_t level, std::int32_t gold, std::int32_t lives,
                                      std::int32_t xp) {
    return (down ? 31u : 0u) + static_cast<std::uint32_t>(level) * 100000u + static_cast<std::uint32_t>(gold) * 7u +
           static_cast<std::uint32_t>(lives) * 13u + static_cast<std::uint32_t>(xp);
}

// dog level x 100000 + dog experience
constexpr std::uint32_t dogStateWord(std::int32_t level, std::int32_t xp) {
    return static_cast<std::uint32_t>(level) * 100000u + static_cast<std::uint32_t>(xp);
}

// portal transitions of the run x 16, with the transition's phase (0..3) in the low bits
constexpr std::uint32_t portalStateWord(std::int32_t transitions, std::int32_t phase) {
    return static_cast<std::uint32_t>(transitions) * 16u + static_cast<std::uint32_t>(phase);
}

// town visits through a stage gate x 2, plus 1 while a run waits in the background
constexpr std::uint32_t townVisitStateWord(std::int32_t gateVisits, bool runWaiting) {
    return static_cast<std::uint32_t>(gateVisits) * 2u + (runWaiting ? 1u : 0u);
}

}  // namespace game
