#pragma once
// The power-ups killed enemies drop: their kinds with the table of names and colours, the drop
// rules' record in the run and their limits. The drops, the extra-life schedule, the flight to a
// hero and the effects are methods of the game object (pickups.cpp, pickups_apply.cpp); their
// drawing is in pickups_drawing.cpp.
#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

namespace game {

class Game;

enum class PickupKind : std::uint8_t {
    Heart = 0,
    Magnet = 1,
    Bomb = 2,
    FrostStar = 3,
    Purse = 4,
    ExtraLife = 5,
};
inline constexpr int kPickupKindCount = 6;

// One row per pickup kind. The name is Polish (world labels and statistics show it through the
// translation); the colour tints the glow, the beam, the particles and the model; the telemetry
// counts a collection under its key.
struct PickupKindInfo {
    const char* name;
    glm::vec3 colour;
    int fxModel;  // row of the effect model table
    const char* telemetryKey;
};

inline constexpr PickupKindInfo kPickupKindTable[kPickupKindCount] = {
    {"Serce", {1.0f, 0.22f, 0.3f}, 14, "Serce"},      {"Magnes", {0.45f, 0.8f, 1.0f}, 16, "Magnes"},
    {"Bomba", {1.0f, 0.62f, 0.22f}, 17, "Bomba"},     {"Gwiazda mrozu", {0.55f, 0.9f, 1.0f}, 18, "Klepsydra"},
    {"Sakiewka", {1.0f, 0.8f, 0.3f}, 19, "Sakiewka"}, {"Dodatkowe życie", {1.0f, 0.45f, 0.7f}, 15, "Życie"},
};

// The row of a pickup kind; a value outside the table (a damaged record) reads row 0.
inline const PickupKindInfo& pickupKindInfo(std::uint8_t kind) {
    return kPickupKindTable[kind < kPickupKindCount ? kind : 0];
}

// The drop rules' state in the current run: the extra lives owed, due and waiting for a kill near
// a hero, the extra-life clock value at which the next owed life falls due, the cooldown of
// ordinary drops and the bomb whose kills drop nothing.
struct PickupDrops {
    bool extraLifeScheduled = true;
    std::int32_t livesScheduled = 0;
    std::int32_t livesPending = 0;
    float nextLifeTime = 0.0f;
    float extraLifeClock = 0.0f;  // runs with the run time: only on a stage and not during a boss intro
    float dropCooldown = 0.0f;    // seconds before an ordinary enemy may drop a pickup again
    bool bombActive = false;      // a bomb is exploding: its kills drop nothing
};

// Ordinary drops and boss magnets stop while this many pickups lie on the ground; extra lives
// still drop.
inline constexpr std::size_t kPickupGroundCap = 12;
inline constexpr float kPickupLife = 50.0f;
inline constexpr float kExtraLifePickupLife = 150.0f;
inline constexpr std::int32_t kMostLives = 9;

// The gold of a purse before the hero's gold factors: grows with the stage and the run time.
std::int32_t purseGold(std::int32_t stage, float runTime);

// Formats a notice from an already translated format into at most maxBytes bytes (cut at a
// character boundary, the texts being UTF-8) and shows it as the centre notice.
void showNoticeFormatted(Game& game, std::size_t maxBytes, const char* translatedFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

}  // namespace game
