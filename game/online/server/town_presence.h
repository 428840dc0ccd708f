#pragma once
// The other online players shown in the shared town: per player a short history of reported
// samples and what is drawn of him now, as the town presence keeps them between frames; and the
// town presence's work: the server's lists merged into the shown players, and the players shown
// a little in the past, between two samples, with position and heading smoothed and a fade in
// and out. They are decoration only: nothing here touches the simulation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "game/online/server/online_records.h"
#include "game/core/look.h"

namespace game {

inline constexpr std::size_t kMaxTownPlayers = 40;
inline constexpr int kTownSampleCount = 12;
// A jump longer than this between two samples (a portal, a teleport) is never interpolated.
inline constexpr float kTownSnapDistance = 12.0f;
// Look bytes a town report carries: six colour choices, then six body sliders.
inline constexpr std::size_t kTownReportLookBytes = 12;
// Motion flags of a town report.
inline constexpr std::uint8_t kTownFlagMoving = 1u << 0;
inline constexpr std::uint8_t kTownFlagAirborne = 1u << 2;

struct TownSample {
    float time = 0.0f;  // on the town clock
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    bool moving = false;
    bool airborne = false;
};

struct TownPlayer {
    std::uint32_t id = 0;
    std::string name;  // cleaned, shown unformatted in the name tag
    std::uint8_t hero = 0;
    Look look;
    TownSample samples[kTownSampleCount] = {};  // oldest first
    std::int32_t sampleCount = 0;
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 velocity{0.0f, 0.0f};
    float heading = 0.0f;
    float speed = 0.0f;
    float animPhase = 0.0f;
    float walkBlend = 0.0f;
    float airBlend = 0.0f;
    float fade = 0.0f;
    bool moving = false;
    bool airborne = false;
    bool seen = true;
    std::vector<glm::mat4> pose;  // the bone palette of the frame, sized once on creation
};

// What the town presence keeps between frames.
struct TownPresence {
    std::vector<TownPlayer> players;  // at most kMaxTownPlayers
    float clock = 0.0f;
    float lastArrival = -1.0f;  // town clock of the last list, -1 none yet
    float averageInterval = 0.1f;
    std::uint32_t lastListCounter = 0;
    std::int32_t lastHudKey = -100;
    std::vector<glm::mat4> scratchPose;  // the second clip of a blend
};

// The look of a remote player from the report's look bytes: the first six are the colour
// choices, the next six the body sliders, missing ones 0, then checked like every received look.
Look townLook(const std::vector<std::uint8_t>& bytes);

// The own look as a town report sends it.
void townReportLook(const Look& look, std::uint8_t out[kTownReportLookBytes]);

// How far behind the town clock remote players are shown.
float townRenderDelay(const TownPresence& town);

// Forgets every remote player; the next list starts the arrival timing afresh.
void clearTownPresence(TownPresence& town);

// A new list from the server: arrival timing, then every entry merged in order (players of the
// own relay session are skipped while in one; past kMaxTownPlayers the rest wait).
void mergeTownList(TownPresence& town, const std::vector<OnlineTownPlayer>& list, bool inSession);

// One frame of the display: fades, interpolation between samples, smoothing, animation blends,
// and the removal of players who left and faded out. The clock is advanced by the caller.
void advanceTownPlayers(TownPresence& town, float dt);

}  // namespace game
