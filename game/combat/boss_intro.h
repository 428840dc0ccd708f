#pragma once
// The boss intro: its timeline, the boss's name and title on screen, and the choice of the
// camera's side, kept apart from the game object so that the choice can be tried on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

class Game;
struct EnemyState;
struct PropCollider;

inline constexpr float kBossIntroLength = 5.6f;
inline constexpr float kBossIntroSkipFrom = 0.8f;  // a skip jumps the intro to its last 0.6 s
inline constexpr float kBossIntroSkipTo = 5.0f;

// The camera's candidate turns away from the base direction, tried in this order.
inline constexpr float kBossIntroViewAngles[10] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.6f, -1.6f, 2.3f, -2.3f, 3.1f};

struct BossIntroTitle {
    const char* name;  // Polish; translated where it is drawn
    const char* title;
};

// The name and title of the boss of that kind; the final stage's boss is the king.
BossIntroTitle bossIntroTitle(std::uint8_t kind, bool finalStage);

// The enemy whose id is BossRun::bossId; null when there is no boss or it is gone.
const EnemyState* findBossEnemy(const Game& game);
EnemyState* findBossEnemy(Game& game);

// The camera's side: of the candidate turns of base (a unit vector from the boss), the one whose
// three rays toward a camera at distance d are blocked by the fewest colliders near the boss, with
// 0.3 per radian of turn added; the first of equals wins. bodyRadius keeps colliders the boss
// stands in from counting.
glm::vec2 chooseBossIntroView(glm::vec2 boss, glm::vec2 base, float d, float bodyRadius,
                              const std::vector<PropCollider>& colliders);

// s(x) = x^2 (3 - 2x) of x clamped to [0, 1]: the intro's eases.
float bossIntroEase(float x);

}  // namespace game
