#pragma once
// The transition portal's kinds, phases and measures, and the geometry of a portal standing at a
// ground point P with yaw psi: its normal n = (sin psi, cos psi), its lateral axis
// l = (cos psi, -sin psi), a point's signed distance d = (p - P).n and lateral offset s = (p - P).l.
// Every sine goes through the deterministic sine, as the simulation step uses these.
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// PortalTransition::phase.
enum class PortalPhase : std::uint8_t { None = 0, Opening = 1, Open = 2, Closing = 3 };

// PortalTransition::kind: where the portal leads.
enum class TransitionKind : std::uint8_t {
    ArrivalOpen = 0,       // left open behind the party; one-way
    StageToTown = 1,       // the stage's exit portal to the town
    TownToNextStage = 2,   // from the town to the next stage
    GateToTown = 3,        // a stage gate to the town while the run waits
    TownToWaitingRun = 4,  // from the town back to the waiting run
};

inline constexpr float kPortalPostOffset = 3.5775f;  // the posts stand this far to each side
inline constexpr float kPortalHalfWidth = 2.4975f;   // of the opening
inline constexpr float kPortalHalfHeight = 3.8525f;  // of the opening
inline constexpr float kPortalLowerEdge = 0.2875f;   // the opening's lower edge above the ground
inline constexpr float kPortalBoxDepth = 1.6f;       // the box a standing hero keeps a portal in
inline constexpr float kPortalBoxHalfWidth = 3.4975f;
inline constexpr float kPortalOpeningSeconds = 1.2f;      // from closed to fully open
inline constexpr float kPortalArrivalHoldSeconds = 1.5f;  // an arrival portal stays open at least this long
inline constexpr float kPortalArrivalWaitSeconds = 6.0f;  // ...and at most this long for a hero in its box
inline constexpr float kPortalPullOpen = 0.6f;            // from this opening on the portal pulls and leads

// The town portal point: where the town's own portal stands.
inline constexpr glm::vec2 townPortalPosition() { return {0.0f, -11.5f}; }

// A portal's frame on the ground.
struct PortalFrameGeometry {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 normal{0.0f, 1.0f};
    glm::vec2 lateral{1.0f, 0.0f};

    float signedDistance(glm::vec2 p) const { return (p.x - position.x) * normal.x + (p.y - position.y) * normal.y; }
    float lateralOffset(glm::vec2 p) const { return (p.x - position.x) * lateral.x + (p.y - position.y) * lateral.y; }
};

// n(psi) and l(psi) of a portal at P.
PortalFrameGeometry portalFrameAt(glm::vec2 position, float yaw);

// The camera yaw that looks along the horizontal direction (x, z).
float cameraYawAlong(glm::vec2 direction);

// What a viewport's camera eye did at the transition portal (kept by the portal drawing; the
// crossing carries it so that a following camera does not jump).
struct PortalEyeRecord {
    std::uint8_t active = 0;
    std::uint8_t passed = 0;  // the eye is through the transition portal
    float side = 0.0f;        // +1, -1 or 0: the side of the plane the eye passed to
    glm::vec3 lastEye{0.0f};
};

// What the camera eye did at the transition portal this frame: passed, and the matrix that
// carries the live world's points to the world behind (identity when not passed).
struct PortalEyePassage {
    bool passed = false;
    glm::mat4 transform{1.0f};
};

}  // namespace game
