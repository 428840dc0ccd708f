#pragma once
// The extra byte of a hero's step command also carries a change of hero class, as 64 + class: the
// fountain writes it, the step applies it, and the replay list reads it back to name the class played.
#include <cstdint>

namespace game {

inline constexpr int kHeroChangeClassCount = 4;
inline constexpr std::int32_t kHeroChangeExtra = 64;
constexpr bool isHeroChangeExtra(std::int32_t extra) {
    return extra >= kHeroChangeExtra && extra < kHeroChangeExtra + kHeroChangeClassCount;
}

}  // namespace game
