#pragma once
// The profiler's sections of a drawn frame, in the order their names are stored. The world pass
// marks them as it goes; terrain (3) is marked before the sky (2), as the ground is drawn first.

namespace game {

class Game;

inline constexpr int kFrameZoneCount = 11;

// The marks' clock: each section's time in this frame and summed over a stretch of frames (the
// performance test reads and clears both), and when the last mark was made.
struct FrameZoneClock {
    double frameMs[kFrameZoneCount] = {};
    double totalMs[kFrameZoneCount] = {};
    double lastMarkMs = 0.0;
};

// The stored name of a section; null outside 0..10.
const char* frameZoneName(int zone);

// Marks the end of a section (-1 restarts the clock without booking): only while the profiler is
// on and no portal view is being drawn, as every mark waits for the GPU.
void markFrameZone(Game& game, int zone);

}  // namespace game
