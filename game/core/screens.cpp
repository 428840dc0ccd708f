// Changing the screen, and pushing the settings into the parts of the program that keep their
// own copies of them.
#include <algorithm>

#include <SDL3/SDL.h>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;

// Grass density of the grass setting 0..2 (clamped).
float grassDensityForSetting(std::int32_t grass) {
    switch (std::clamp(grass, 0, 2)) {
        case 0: return 0.0f;
        case 1: return 0.4f;
        default: return 1.0f;
    }
}

}  // namespace

void Game::setScreen(Screen value) {
    // Leaving play: the screen was the run's, or no hero stands in the world behind the menus.
    const bool leavingPlay = screen == Screen::InRun || !sim.heroes[0].joined;
    screen = value;

    // Every screen opens fresh.
    menus.menuIndex = 0;
    menus.classDetailOpen = false;
    menus.petLookEditorOpen = false;
    menus.settingsOverlay = false;
    menus.soundtrackOverlay = false;
    menus.confirmNewRun = false;
    menus.abandonConfirm = false;
    menus.pauseLeaveConfirm = false;
    menus.petColourPicker = -1;

    // The title shows the saved-run panel exactly when a run save exists.
    if (value == Screen::Title) {
        loadRunSave();
        menus.focusRunSave = runSaveState.runSave.exists;
    }

    // Leaving play clears the run and puts the town behind the menus.
    if (leavingPlay) {
        sim.heroClasses[0] = menus.menuHeroClass[0];
        sim.heroClasses[1] = menus.menuHeroClass[1];
        resetRun(true);
        setupMenuTownScene();
    }

    // The menu cameras look at the backdrop: the island from its side, the town from the other.
    for (HeroCamera& camera : frameState.heroCameras) {
        camera.topView = 0;
        camera.trauma = 0.0f;
        camera.hurtFlash = 0.0f;
        camera.yaw = sim.islandRun.onIsland ? 0.0f : kPi;
    }

    playMusicCategory(engine::kMusicMenu, 2.0f);
}

void Game::applySettings() {
    const Settings& s = progress.settings;

    engine::setLanguage(static_cast<std::uint8_t>(std::clamp(s.language, 0, 1)));

    audio.masterVolume = s.masterVolume;
    audio.musicVolume = s.musicVolume;
    audio.sfxVolume = s.sfxVolume;

    frameState.shakeScale = s.screenShake;
    frameState.showDamageNumbers = s.damageNumbers;

    gpu.post.bloom = s.bloom;
    gpu.post.renderScale = float(std::clamp(s.renderScale, 50, 100)) / 100.0f;

    const float density = grassDensityForSetting(s.grass);
    if (worldGround.groundRender) worldGround.groundRender->foliage.setDensity(density);
    if (sim.travel.portalWorld_.ground) sim.travel.portalWorld_.ground->foliage.setDensity(density);

    loadLodModels(*this);

    // Window options, only when there is a window with a current context.
    if (SDL_GL_GetCurrentContext() != nullptr) SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (fullscreen != s.fullscreen) SDL_SetWindowFullscreen(window, s.fullscreen);
    }
}

}  // namespace game
