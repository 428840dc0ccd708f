#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_tables.h"
#include "engine/runner/app.h"
#include "game/core/fx_random.h"

namespace game {

// The game object the runner drives. For now a small stand-in: it draws a cleared frame,
// answers the runner's questions with neutral values and ends a requested autotest after its
// length of game time.
class Game : public engine::App {
public:
    bool init() override;
    void shutdown() override;
    void frameUpdate(engine::Input& input, float dt) override;
    bool wantsRelativeMouse() override;
    bool gameplayActive() override;
    void fixedStep(float step, engine::Input& input) override;
    bool stopSteps() override;
    void render(const engine::FrameInfo& frame) override;
    void drawUi(const engine::FrameInfo& frame) override;
    void drawDebugPanel(const engine::FrameInfo& frame) override;
    bool handlesPause() override;
    bool quitRequested() override;
    void onSuspend() override;
    int fpsLimit() override;
    std::string takeScreenshotRequest() override;
    const char* translate(const char* text) override;

    void startAutotest(float seconds, bool headless, std::int32_t testId, std::uint32_t seed,
                       std::int32_t forcedWeapon);

    bool autotestActive = false;
    double autotestSeconds = 0.0;
    double autotestElapsed = 0.0;
    bool quit = false;

    // ---- Sound: the mixer, effects and music (game_audio.cpp) -------------------------------
    void initAudio();
    void playSfx(engine::SfxId id, float volume, float pitch);
    void playSfxAt(engine::SfxId id, float x, float z, float volume, float spread);
    void playMusicCategory(int category, float fadeSeconds);
    int areaTheme() const;
    int bossMusicCategory() const;
    int trackRating(int row) const;
    void setTrackRating(int row, int rating);
    bool isTrackPlaying(int row) const;
    int pinnedTrackIndex() const;
    void playSoundtrackTrack(int row);
    std::int32_t loadMusicTrack(int row);
    int pickMusicTrack(int category);
    std::int32_t musicForCategory(int category);
    void switchMusic(std::int32_t sound, float fadeSeconds);

    engine::Audio audio;
    std::int32_t sfxIds[engine::kSfxCount] = {};
    std::vector<std::int32_t> trackSounds;  // mixer sound of each soundtrack row, -1 = never loaded
    std::vector<bool> trackFailed;          // row could not be read; never tried again
    std::int32_t rememberedTrack[engine::kMusicCategoryCount] = {};  // row chosen per category, -1 = choose again
    std::uint8_t musicCategory = 0;
    std::int32_t previousMusic = -1;
    std::uint32_t fxRandom = kFxRandomSeed;

    // Stand-ins for state that belongs to records not written yet; the sound code reads them
    // through game_audio.cpp only. Each is replaced by its real owner: the run's stage and place,
    // the run save's resuming flag, the settings' pinned track and ratings, and the listening
    // hero (the local hero in a session, else the joined hero nearest to the sound) with its
    // camera yaw.
    std::int32_t stage = 1;
    bool inTown = false;
    bool finalStage = false;
    bool resumingRun = false;
    std::string musicTrack;                  // pinned track name, empty = none
    std::map<std::string, int> musicRatings;  // rating by track name; 3 is never stored
    bool listenerPresent = false;
    float listenerX = 0.0f;
    float listenerZ = 0.0f;
    float listenerYaw = 0.0f;
    // ---- end of sound ------------------------------------------------------------------------
};

}  // namespace game
