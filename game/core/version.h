/*
 * Compile-time text constants for the game's title, version and build.
 */
#pragma once

namespace game {

inline constexpr const char* kGameTitle = "Quorran Vesk";
inline constexpr const char* kGameVersion = "0.112.3";
inline constexpr const char* kBuildCode = "f314f1a";

}  // namespace game
