#pragma once
// The timed world events of a stage: their kinds and the table of notices, weights, earliest run
// times and durations the scheduler reads. The scheduler, the events, the shrine challenge and
// the king's arrival are methods of the game object (world_events.cpp).
#include <cstdint>

namespace game {

class Game;

enum class WorldEventKind : std::uint8_t {
    Horde = 0,
    BoneRain = 1,
    RogueCharge = 2,
    GoldenSkeleton = 3,
    Eclipse = 4,
};
inline constexpr int kWorldEventKindCount = 5;

struct WorldEventInfo {
    const char* notice;  // Polish, shown through the translation
    float weight;        // of the draw, before the kind's count in the run lowers it
    float earliest;      // run time (s) before which the kind is not drawn on stage 1
    float duration;      // s; 0 for the events that act once
};

inline constexpr WorldEventInfo kWorldEventTable[kWorldEventKindCount] = {
    {"Horda!", 2.5f, 0.0f, 0.0f},
    {"Deszcz kości! Uważaj na czerwone kręgi", 2.0f, 150.0f, 10.0f},
    {"Szarża łotrów!", 2.0f, 120.0f, 0.0f},
    {"Złoty szkielet! Dogoń go, zanim ucieknie", 1.5f, 0.0f, 25.0f},
    {"Zaćmienie: więcej wrogów, podwójne doświadczenie", 1.5f, 200.0f, 30.0f},
};

// The kind the scheduler starts when the run time is t (the run time, plus 1000 past stage 1)
// and the draw is u in [0, 1): weighted over the kinds that may come, never the last one again.
// lastEvent -1 excludes none.
std::int32_t chooseWorldEvent(float t, std::int32_t lastEvent, const std::uint8_t counts[kWorldEventKindCount],
                              float u);

// Kills a shrine challenge needs: more with more heroes and on later stages.
std::int32_t shrineChallengeTarget(std::int32_t joinedHeroes, std::int32_t stage);

// The Necromancer King rises: the boss just placed (BossRun::bossId) gets three times its health,
// which becomes its health at spawn, and rises raging; the final stage counts it as come.
void crownNecroKing(Game& game);

}  // namespace game
