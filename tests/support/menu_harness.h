#pragma once
// A game object driven through its menus without a window: a renderer-less Dear ImGui frame per
// step, the frame's input presses set from a MenuNav, the mouse where a step puts it, and the
// effects the menus play heard on SDL's dummy audio device. The progress file is never written.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/audio/sound_tables.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/audio_files.h"
#include "support/imgui_frame.h"
#include "support/log_capture.h"
#include "support/progress_save_switch.h"
#include "support/scratch_assets.h"

namespace testsupport {

struct HeardEffect {
    engine::SfxId id;
    float volume;
};

class MenuHarness {
public:
    MenuHarness() : saves_(false), game(std::make_unique<game::Game>()) {
        // Every effect as a short tone, so that each play takes a voice that can be told apart.
        for (int id = 0; id < engine::kSfxCount; ++id)
            files_.write(std::string("audio/sfx/") + engine::sfxFileName(id) + ".wav",
                         audiotest::makeWav(audiotest::WavFormat::S16, 1, 22050, std::vector<float>(2205, 0.2f)));
        game->audio.readFile = ScratchAssets::readScratch;
        game->audio.fileExists = ScratchAssets::existsScratch;
        initAudio(*game);
        if (game->audio.stream) {
            // Held still, so that the voices stay until a test reads them.
            SDL_PauseAudioStreamDevice(game->audio.stream);
            SDL_LockAudioStream(game->audio.stream);
            SDL_UnlockAudioStream(game->audio.stream);
        }
    }
    ~MenuHarness() {
        frames.end();
        game->audio.shutdown();
    }
    MenuHarness(const MenuHarness&) = delete;
    MenuHarness& operator=(const MenuHarness&) = delete;

    bool audioOpen() const { return game->audio.stream != nullptr; }

    // The frame's input record as the runner would leave it for these presses.
    void press(const game::MenuNav& nav) {
        engine::Input& in = game->commandLatch.input;
        in.up = nav.up != 0;
        in.down = nav.down != 0;
        in.left = nav.left != 0;
        in.right = nav.right != 0;
        in.confirm = nav.confirm != 0;
        in.jumpPressed = false;
        in.back = nav.back != 0;
        in.pause = false;
    }

    // One frame of the menus: the presses, the mouse, then Game::drawScreen.
    void screenFrame(const game::MenuNav& nav = {}, ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool leftDown = false) {
        press(nav);
        frames.next(mouse, leftDown);
        game->drawScreen();
    }

    // The effects started since the last call, in voice order, and the voices freed again.
    std::vector<HeardEffect> heard() {
        // Effect starts wait in a queue for the mixer's next block; serve them now, as it would.
        if (game->audio.stream) SDL_LockAudioStream(game->audio.stream);
        game->audio.startQueuedEffects();
        if (game->audio.stream) SDL_UnlockAudioStream(game->audio.stream);
        std::vector<HeardEffect> out;
        for (engine::Voice& v : game->audio.voices) {
            if (v.sound < 0 || v.music) continue;
            for (int id = 0; id < engine::kSfxCount; ++id)
                if (game->frameState.sfxIds[id] == v.sound)
                    out.push_back({static_cast<engine::SfxId>(id), std::round(v.gainL * 100.0f) / 100.0f});
            v = engine::Voice{};
        }
        return out;
    }

    // How many of the effects started since the last call were this one (the voices are freed).
    int heardCount(engine::SfxId id) {
        int n = 0;
        for (const HeardEffect& e : heard()) n += e.id == id ? 1 : 0;
        return n;
    }

    // The log of the harness's life: the test's own files hold only effects, so the music the
    // menus ask for is missing and logged here rather than in the test output.
    LogCapture log;

private:
    ScratchAssets files_;
    ProgressSaveSwitch saves_;

public:
    std::unique_ptr<game::Game> game;
    ImGuiFrames frames;
};

inline game::MenuNav navUp() { return {1, 0, 0, 0, 0, 0}; }
inline game::MenuNav navDown() { return {0, 1, 0, 0, 0, 0}; }
inline game::MenuNav navLeft() { return {0, 0, 1, 0, 0, 0}; }
inline game::MenuNav navRight() { return {0, 0, 0, 1, 0, 0}; }
inline game::MenuNav navConfirm() { return {0, 0, 0, 0, 1, 0}; }
inline game::MenuNav navBack() { return {0, 0, 0, 0, 0, 1}; }

}  // namespace testsupport
