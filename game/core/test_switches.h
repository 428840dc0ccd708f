#pragma once
// The test switches the game itself reads to behave differently while a test mode runs. The
// command line sets them; the test tools' own settings live in the tools' state.
#include <cstdint>

namespace game {

struct TestSwitches {
    // The autotest runs: the run statistics count, the game's own lines go into its log, the run
    // save has a name of its own, and "save.txt" is not written.
    bool autotest = false;
    // ... without a window: no ragdolls and no fire arcs are made.
    bool autotestHeadless = false;
    // "--bez-ulatwien": the heroes take full damage in the autotest.
    bool noAssists = false;
    // The autotest's scripted test: 1 the gates test, 2 the save test, 3 the fountain test (the
    // last two save runs and keep recording).
    std::int32_t scenario = 0;
    bool deathTest = false;  // "--test-smierci" runs: nothing is recorded
    bool perfTest = false;   // "--test-wydajnosci" runs: nothing is recorded
    // Set by the performance and mass-death tests: the drawing's section marks, the GPU wait
    // measured at the end of the frame, and a wait for the GPU after every frame.
    bool profilerOn = false;
    bool gpuTiming = false;
    bool finishEachFrame = false;
    bool replayTestMode = false;  // "--test-powtorki": the autotest checks its runs' replays
    // "--test-manekina": the islet gates and the camera's eye log their crossings; nothing is
    // recorded or reported.
    bool dummyTest = false;
    // "--test-wyspy": the test's own island file, nothing recorded or reported.
    bool islandTest = false;
};

}  // namespace game
