#pragma once
// The boss arena: while the teleporter charges and the stage boss lives, the fight is held around
// the teleporter. The arena's record, its numbers and the question whether it runs.
#include <cstdint>

#include <glm/vec2.hpp>

namespace game {

class Game;
struct BossRun;

struct BossArena {
    std::uint8_t active = 0;
    std::uint8_t enterNoticeShown = 0;  // the notice that enemies enter the fight was shown in this fight
    glm::vec2 centre{0.0f, 0.0f};       // the teleporter's position when the arena started
    float time = 0.0f;                  // seconds since the start
    float tickTimer = 0.0f;             // to the next tick
    float startHp = 0.0f;               // the boss's hit points at spawn, when the arena started
    float damageRate = 0.0f;            // smoothed fraction of the boss's hit points lost per second
    float pace = 0.0f;                  // damageRate over the 45-second kill's rate
    float credit = 0.0f;                // reinforcement credit, 0 to 3
    float returnNoticeTimer = 0.0f;     // before the notice calling a straying hero back may show again
};

inline constexpr float kBossArenaTick = 0.25f;
inline constexpr float kBossArenaGathering = 4.0f;          // seconds the horde is shut out at the start
inline constexpr float kBossArenaStartRate = 0.011111111f;  // a 90-second kill
inline constexpr float kBossArenaPaceRate = 0.022222223f;   // a 45-second kill: pace 1
inline constexpr float kBossArenaStrayDistance = 17.0f;     // a hero this far from the centre is herded back
inline constexpr float kBossArenaEscortReach = 24.0f;
inline constexpr int kBossArenaEscorts = 7;
inline constexpr float kBossArenaMarkerRadius = 18.2f;

// While the boss arena runs no enemy is culled, no distant pack or grave rises and no squad forms.
bool bossArenaRunning(const BossRun& boss);

// The waiting ring of an enemy that is not in the fight: 19, 20.7 or 22.4 m by its id.
float bossArenaRingRadius(std::int32_t enemyId);

// The arena's ring and the waiting places on the ground (the glow pass).
void drawBossArenaMarkers(Game& game);

}  // namespace game
