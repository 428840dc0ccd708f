#pragma once
// The training islet's records: one damage meter per hero and the dummy the weapons hit. They live
// in the simulated run, so the meters fill the same on every peer and in every replay.
#include <cstdint>

#include "game/combat/enemy.h"

namespace game {

// Sources of the meter: the weapons by their id, then the dog, burn ticks, poison ticks and the rest.
inline constexpr int kTrainingSourceCount = 32;
inline constexpr int kTrainingSourcePet = 28;
inline constexpr int kTrainingSourceBurn = 29;
inline constexpr int kTrainingSourcePoison = 30;
inline constexpr int kTrainingSourceOther = 31;
// The last five seconds, in buckets of a quarter second.
inline constexpr int kTrainingRingBuckets = 20;
inline constexpr float kTrainingRingBucketTime = 0.25f;

struct TrainingMeter {
    std::uint8_t active = 0;    // set by the first hit after a reset
    float measuredTime = 0.0f;  // on-islet seconds since the first hit
    double total = 0.0;
    double bySource[kTrainingSourceCount] = {};
    float ring[kTrainingRingBuckets] = {};
    std::int32_t ringIndex = 0;
    float ringTimer = 0.0f;
};

// The training islet's state: the dummy kept between steps (it is in the enemy list only inside
// the training step), which heroes stood on the islet in the last step, and their meters.
struct TrainingIslet {
    EnemyState dummy;
    std::uint8_t dummyReady = 0;
    std::uint8_t heroOnIslet[4] = {};
    TrainingMeter meters[4];
};

// Damage per second over the ring (the last five seconds, or the measured time when shorter).
float trainingRecentDps(const TrainingMeter& meter);

}  // namespace game
