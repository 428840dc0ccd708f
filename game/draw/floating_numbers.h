#pragma once
// Numbers that float up from hits, heals and costs: their kinds, looks and text.
#include <cstddef>
#include <cstdint>

namespace game {

// What a floating number shows; the kind picks its colour, size and format. Kinds outside the
// list look and read like an ordinary hit.
enum class FloatingNumberKind : std::uint8_t {
    Hit = 0,         // an ordinary hit on an enemy
    Critical = 1,    // a critical hit
    HeroDamage = 2,  // a hero loses health
    HeroHeal = 3,    // a hero gains health
    Blocked = 4,     // an ordinary hit stopped by a shield
    BurnTick = 5,
    PoisonTick = 6,
};

inline constexpr std::size_t kMaxFloatingNumbers = 160;
// Seconds a number lives: it fades over the last 40 % and is removed past it.
inline constexpr float kFloatingNumberLife = 0.8f;
inline constexpr float kFloatingNumberMergeAge = 0.25f;

struct FloatingNumberLook {
    std::uint8_t r, g, b;
    float size;  // base font size in pixels
};

FloatingNumberLook floatingNumberLook(FloatingNumberKind kind);

// The text of a number of that kind: whole numbers (at least 1) for hero damage, heals and
// critical hits ("!" after a critical), else one decimal below 10 and whole numbers from 10.
void formatFloatingNumber(char* out, std::size_t size, FloatingNumberKind kind, float value);

}  // namespace game
