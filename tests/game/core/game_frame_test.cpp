// The frame update, the runner's small questions, screen changes and the application of the
// settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/records/records_helpers.h"
#include "support/temp_folders.h"

namespace {

using game::Game;
using game::Screen;
using game::SimMode;

// Serves both as the frame time given to frameUpdate and as the step length given to fixedStep.
// The clock test passes 0.25 instead, which a float holds exactly, so its sums can be compared
// with EXPECT_EQ.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

// Each test gets a fresh Game, which starts on the title screen and outside any session. A test
// that needs a run or a session has to set that state itself.
class FrameUpdate : public ::testing::Test {
protected:
    void SetUp() override { game = std::make_unique<Game>(); }

    // Writes the field directly instead of calling setScreen, so none of the work of a screen
    // change (hero classes, menu flags, cameras, music) mixes into what the test measures.
    void inRun() { game->screen = Screen::InRun; }

    std::unique_ptr<Game> game;
};

TEST_F(FrameUpdate, APressIsLatchedUntilAStepTakesIt) {
    engine::Input press;
    press.jumpPressed = true;
    press.use = true;
    press.ability = true;
    game->frameUpdate(press, kStep);
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 1);
    EXPECT_EQ(game->commandLatch.usePressed[0], 1);
    EXPECT_EQ(game->commandLatch.abilityPressed[0], 1);

    // A frame without a step, then frames without the press: the latch stays.
    engine::Input none;
    game->frameUpdate(none, kStep);
    // The screen is still the title here, and a step taken there does not use up the latches: they
    // still read 1 below.
    game->fixedStep(kStep, none);
    game->frameUpdate(none, kStep);
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 1);
    EXPECT_EQ(game->commandLatch.usePressed[0], 1);
    EXPECT_EQ(game->commandLatch.abilityPressed[0], 1);
    EXPECT_FALSE(game->commandLatch.input.jumpPressed);  // the copy is this frame's
}

TEST_F(FrameUpdate, InASessionTheLatchesBelongToTheLocalSlot) {
    game->netSession.netMode = game::NetMode::Client;
    // Slot 2 is neither 0 nor the offline player's index, so a latch written to the wrong hero
    // would show.
    game->netSession.localSlot = 2;
    engine::Input press;
    press.jumpPressed = true;
    game->frameUpdate(press, kStep);
    EXPECT_EQ(game->commandLatch.jumpPressed[2], 1);
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 0);

    // Offline the local slot does not count: the player is hero 0.
    game->netSession.netMode = game::NetMode::None;
    // Use replaces jump for the second half because jumpPressed[2] is still latched from the
    // session frame. usePressed is 0 in every slot so far, so it shows exactly where this press
    // lands.
    press.jumpPressed = false;
    press.use = true;
    game->frameUpdate(press, kStep);
    EXPECT_EQ(game->commandLatch.usePressed[0], 1);
    EXPECT_EQ(game->commandLatch.usePressed[2], 0);
}

TEST_F(FrameUpdate, TypingInTheChatClearsEverythingButPauseF1AndF12) {
    // Each field checked below gets a value other than its cleared one; a field left at its
    // default would pass whether or not the chat cleared it.
    engine::Input all;
    all.valid = true;
    all.move = {0.5f, -1.0f};
    all.lookYaw = 0.3f;
    all.lookPitch = 0.2f;
    all.jumpHeld = all.jumpPressed = all.slideHeld = true;
    all.confirm = all.up = all.down = all.left = all.right = all.back = true;
    all.view = all.use = all.ability = all.map = true;
    all.pause = all.f1 = all.f12 = true;
    all.touchSeen = true;
    all.touchButtons[3].held = true;

    inRun();
    // The chat is open where it may be: in the town, logged in to the game server.
    game->sim.world.inTown = true;
    game->online.enabled = true;
    game->online.state = game::online_state::LoggedIn;
    game->menus.chatOpen = true;
    // The starting pitch is not 0, unlike the yaw, so it is read beforehand and compared with
    // itself afterwards.
    const float pitch = game->frameState.heroCameras[0].pitch;
    game->frameUpdate(all, kStep);
    const engine::Input& in = game->commandLatch.input;
    EXPECT_FALSE(in.valid);
    EXPECT_EQ(in.move, glm::vec2(0.0f));
    EXPECT_EQ(in.lookYaw, 0.0f);
    EXPECT_EQ(in.lookPitch, 0.0f);
    for (const bool b : {in.jumpHeld, in.jumpPressed, in.slideHeld, in.confirm, in.up, in.down, in.left, in.right,
                         in.back, in.view, in.use, in.ability, in.map})
        EXPECT_FALSE(b);
    EXPECT_TRUE(in.pause);
    EXPECT_TRUE(in.f1);
    EXPECT_TRUE(in.f12);
    // Touch state passes through as well, although the test's name lists only the three keys.
    EXPECT_TRUE(in.touchSeen);
    EXPECT_TRUE(in.touchButtons[3].held);
    // Nothing reached the hero: no latch, no turn, no view change.
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 0);
    EXPECT_EQ(game->commandLatch.usePressed[0], 0);
    EXPECT_EQ(game->frameState.heroCameras[0].pitch, pitch);
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, 0.0f);
    EXPECT_EQ(game->frameState.heroCameras[0].topView, 0);

    // Without the chat the same record goes through.
    game->menus.chatOpen = false;
    // The latch read 0 after the chat frame, so the 1 below can only come from this call.
    game->frameUpdate(all, kStep);
    EXPECT_TRUE(game->commandLatch.input.valid);
    EXPECT_EQ(game->commandLatch.jumpPressed[0], 1);
}

TEST_F(FrameUpdate, TheCameraTurnsOnlyInARunningRunAndThePitchStaysInItsRange) {
    // The sensitivity multiplies both axes: a yaw of 0.1 turns the camera by 0.2, and a pitch of
    // 0.2 adds 0.4 to the starting 0.42.
    game->progress.settings.mouseSensitivity = 2.0f;
    engine::Input look;
    look.lookYaw = 0.1f;
    look.lookPitch = 0.2f;

    game->frameUpdate(look, kStep);  // on the title screen
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, 0.0f);

    inRun();
    game->frameUpdate(look, kStep);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[0].yaw, 0.2f);
    EXPECT_FLOAT_EQ(game->frameState.heroCameras[0].pitch, 0.42f + 0.4f);

    // The pitch is held between -0.15 and 1.35. Each sweep starts where the last one ended: 0.82
    // rises to 1.35, falls to -0.15, then rises again. The infinite delta has to stop at the limit
    // too and must not leave an infinity or NaN in the camera.
    const struct {
        float delta;
        float pitch;
    } sweeps[] = {{1000.0f, 1.35f}, {-1000.0f, -0.15f}, {std::numeric_limits<float>::infinity(), 1.35f}};
    for (const auto& s : sweeps) {
        look.lookPitch = s.delta;
        game->frameUpdate(look, kStep);
        EXPECT_EQ(game->frameState.heroCameras[0].pitch, s.pitch) << s.delta;
    }

    // Not while paused, and not while a replay plays.
    const float yaw = game->frameState.heroCameras[0].yaw;
    // The yaw to compare with is read only after the sweeps, because lookYaw stayed at 0.1 and
    // went on turning the camera during them.
    game->sim.simMode = SimMode::Paused;
    game->frameUpdate(look, kStep);
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, yaw);
    // Back to running, so that the replay flag alone can be what holds the camera still.
    game->sim.simMode = SimMode::Running;
    game->replays.replayPlayer.playing = true;
    game->frameUpdate(look, kStep);
    EXPECT_EQ(game->frameState.heroCameras[0].yaw, yaw);
}

TEST_F(FrameUpdate, TheViewPressTogglesTheFreeCursorOnlyInARun) {
    engine::Input view;
    view.view = true;
    // If the title screen took this press, the first press in the run would switch the view back
    // to 0 instead of to 1.
    game->frameUpdate(view, kStep);
    EXPECT_EQ(game->frameState.heroCameras[0].topView, 0);
    inRun();
    game->frameUpdate(view, kStep);
    EXPECT_EQ(game->frameState.heroCameras[0].topView, 1);
    EXPECT_FALSE(game->wantsRelativeMouse());
    // The same record is passed again with view still true and toggles again: frameUpdate treats
    // the flag as one press per call and does not look for a change since the last frame.
    game->frameUpdate(view, kStep);
    EXPECT_EQ(game->frameState.heroCameras[0].topView, 0);
    EXPECT_TRUE(game->wantsRelativeMouse());
}

TEST_F(FrameUpdate, SessionClocksAndTheResumeGuard) {
    engine::Input none;
    // The two clocks have separate conditions. The stall clock runs whenever stopStepping is set,
    // even without a session; the session clock needs both a session and a run. Over the three
    // frames of 0.25 s the stall time goes 0.25, 0.5, 0.5 and the session time 0, 0, 0.25.
    game->netSession.stopStepping = true;
    game->frameUpdate(none, 0.25f);
    EXPECT_EQ(game->netSession.netStallTime, 0.25f);
    EXPECT_EQ(game->netSession.sessionTime, 0.0f);  // no session

    game->netSession.netMode = game::NetMode::Host;
    game->frameUpdate(none, 0.25f);
    EXPECT_EQ(game->netSession.sessionTime, 0.0f);  // not in a run
    inRun();
    game->netSession.stopStepping = false;
    game->frameUpdate(none, 0.25f);
    EXPECT_EQ(game->netSession.sessionTime, 0.25f);
    // Clearing stopStepping only halts the stall clock; the time gathered so far is kept.
    EXPECT_EQ(game->netSession.netStallTime, 0.5f);

    // The guard lasts through frames in which nothing is resuming, and the first frame that sees
    // resuming set takes it down.
    game->runSaveState.resumeFrameGuard = true;
    game->frameUpdate(none, kStep);
    EXPECT_TRUE(game->runSaveState.resumeFrameGuard);  // not resuming
    game->runSaveState.resuming = true;
    game->frameUpdate(none, kStep);
    EXPECT_FALSE(game->runSaveState.resumeFrameGuard);
}

TEST(SmallSlots, AnswerFromTheGameState) {
    const auto game = std::make_unique<Game>();
    EXPECT_TRUE(game->handlesPause());

    game->progress.settings.fpsLimit = 60;
    EXPECT_EQ(game->fpsLimit(), 60);
    // Without drawing the limit is 240 whatever the setting says, both for 60 and for 0.
    game->noDrawing = true;
    EXPECT_EQ(game->fpsLimit(), 240);
    game->progress.settings.fpsLimit = 0;
    EXPECT_EQ(game->fpsLimit(), 240);

    game->netSession.stopStepping = true;
    EXPECT_TRUE(game->stopSteps());

    // Taking a request also clears it, so one request yields one screenshot even though the runner
    // may ask again every frame.
    EXPECT_EQ(game->takeScreenshotRequest(), "");
    game->screenshotRequest = "menu.png";
    EXPECT_EQ(game->takeScreenshotRequest(), "menu.png");
    EXPECT_EQ(game->takeScreenshotRequest(), "");

    game->quitRequest = true;
    EXPECT_TRUE(game->quitRequested());
}

TEST(SmallSlots, GameplayAndTheRelativeMouseNeedARunningRunWithoutOverlays) {
    const auto game = std::make_unique<Game>();
    EXPECT_FALSE(game->gameplayActive());
    EXPECT_FALSE(game->wantsRelativeMouse());
    game->screen = Screen::InRun;
    EXPECT_TRUE(game->gameplayActive());
    EXPECT_TRUE(game->wantsRelativeMouse());

    // One change applied to a game that is otherwise in a running run. The relative mouse is
    // expected off in every case, so only the gameplay answer needs a column: the chat, the
    // builder, the altar panel and the free cursor release the mouse while play goes on.
    struct Case {
        const char* what;
        void (*set)(Game&);
        bool gameplay;
    };
    const Case cases[] = {
        {"level-up choice", [](Game& g) { g.sim.simMode = SimMode::LevelUpChoice; }, false},
        {"session pause menu", [](Game& g) { g.netSession.netMenuOpen = true; }, false},
        {"chat", [](Game& g) { g.menus.chatOpen = true; }, true},
        {"house builder", [](Game& g) { g.houseBuild.on = 1; }, true},
        {"altar panel", [](Game& g) { g.menus.altarPanelOpen = true; }, true},
        {"free cursor", [](Game& g) { g.frameState.heroCameras[0].topView = 1; }, true},
    };
    // A new game for each case keeps an earlier overlay from hiding a failure in a later one.
    for (const Case& c : cases) {
        auto g = std::make_unique<Game>();
        g->screen = Screen::InRun;
        c.set(*g);
        EXPECT_EQ(g->gameplayActive(), c.gameplay) << c.what;
        EXPECT_FALSE(g->wantsRelativeMouse()) << c.what;
    }
    // The local player's own camera decides in a session.
    auto g = std::make_unique<Game>();
    g->screen = Screen::InRun;
    g->netSession.netMode = game::NetMode::Client;
    g->netSession.localSlot = 1;
    // Hero 0's camera is switched first and must change nothing for the player in slot 1; only the
    // second switch, on camera 1, frees the cursor.
    g->frameState.heroCameras[0].topView = 1;
    EXPECT_TRUE(g->wantsRelativeMouse());
    g->frameState.heroCameras[1].topView = 1;
    EXPECT_FALSE(g->wantsRelativeMouse());
}

// The menu's choices (2 and 3) differ from the classes in the simulation (1 and 1), so the tests
// can read from heroClasses whether setScreen copied them: 1 means kept, 2 and 3 mean taken over.
class ScreenChange : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->menus.menuHeroClass[0] = 2;
        game->menus.menuHeroClass[1] = 3;
        game->sim.heroClasses[0] = 1;
        game->sim.heroClasses[1] = 1;
    }
    std::unique_ptr<Game> game;
};

TEST_F(ScreenChange, FromTheTitleWithAHeroBehindTheMenuTheBackdropStays) {
    game->sim.heroes[0].joined = true;
    game->setScreen(Screen::Settings);
    EXPECT_EQ(game->screen, Screen::Settings);
    EXPECT_EQ(game->sim.heroClasses[0], 1);
    EXPECT_EQ(game->sim.heroClasses[1], 1);
}

TEST_F(ScreenChange, WithoutAHeroTheMenuChoicesTakeTheFirstTwoSlots) {
    game->setScreen(Screen::Settings);
    EXPECT_EQ(game->sim.heroClasses[0], 2);
    EXPECT_EQ(game->sim.heroClasses[1], 3);
}

TEST_F(ScreenChange, LeavingARunResetsTheMenuStateTheCamerasAndTheMusic) {
    game->screen = Screen::InRun;
    game->sim.heroes[0].joined = true;
    // Starts from a category other than the menu's so that the change shows. No audio device is
    // opened here, yet the category is still recorded.
    game->frameState.musicCategory = std::uint8_t(engine::kMusicGraveyard);
    game->menus.menuIndex = 4;
    game->menus.classDetailOpen = game->menus.petLookEditorOpen = game->menus.settingsOverlay = game->menus.soundtrackOverlay = true;
    game->menus.confirmNewRun = game->menus.abandonConfirm = true;
    // This one rests at -1, not at 0 like the menu index.
    game->menus.petColourPicker = 2;
    // Every camera is given values that differ from the reset ones, so a loop that stopped short
    // of the last hero would be caught.
    for (game::HeroCamera& camera : game->frameState.heroCameras) {
        camera.topView = 1;
        camera.trauma = 0.7f;
        camera.hurtFlash = 1.0f;
        camera.yaw = 1.0f;
        camera.pitch = 0.9f;
    }

    game->setScreen(Screen::Title);
    EXPECT_EQ(game->screen, Screen::Title);
    // The hero is joined here too, as in the backdrop test, but the change starts from a run, and
    // that is enough for the menu's choices to be copied.
    EXPECT_EQ(game->sim.heroClasses[0], 2);  // play was left
    EXPECT_EQ(game->menus.menuIndex, 0);
    EXPECT_FALSE(game->menus.classDetailOpen || game->menus.petLookEditorOpen || game->menus.settingsOverlay || game->menus.soundtrackOverlay ||
                 game->menus.confirmNewRun || game->menus.abandonConfirm);
    EXPECT_EQ(game->menus.petColourPicker, -1);
    for (const game::HeroCamera& camera : game->frameState.heroCameras) {
        EXPECT_EQ(camera.topView, 0);
        EXPECT_EQ(camera.trauma, 0.0f);
        EXPECT_EQ(camera.hurtFlash, 0.0f);
        // Half a turn is the facing away from the island; on the island the same reset gives 0.
        EXPECT_FLOAT_EQ(camera.yaw, kPi);
        EXPECT_EQ(camera.pitch, 0.9f);  // only the values after the flag
    }
    EXPECT_EQ(game->frameState.musicCategory, engine::kMusicMenu);
}

TEST_F(ScreenChange, OnTheIslandTheCamerasFaceNorthAndTheTitleShowsTheRunSave) {
    // Declared first so that it stays in scope while the run save is written, looked up and
    // removed.
    testsupport::TempPreferenceFolder preferences;
    // An ofstream does not create missing folders: without this the write would fail silently and
    // no save would be found.
    std::filesystem::create_directories(preferences.gameFolder());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // setScreen looks for it. Its content is no real run, but the test expects exists to be true
    // all the same.
    std::ofstream(runSavePath(*game)) << "zapis";
    // A menu opened while the party stands on the island (play is not left, so the run stays).
    game->sim.heroes[0].joined = true;
    game->screen = Screen::Settings;
    game->sim.islandRun.onIsland = true;
    game->setScreen(Screen::Title);  // reads the run save
    for (const game::HeroCamera& camera : game->frameState.heroCameras) EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_TRUE(game->runSaveState.runSave.exists);
    EXPECT_TRUE(game->menus.focusRunSave);
    std::filesystem::remove(runSavePath(*game));
    // Going from the title to the title still does the work of a screen change: the disk is looked
    // at again and the panel loses its focus.
    game->setScreen(Screen::Title);
    EXPECT_FALSE(game->menus.focusRunSave);
    // Set by hand while the file is already gone, so a screen that wrongly repeated the title's
    // check would clear it.
    game->menus.focusRunSave = true;
    game->setScreen(Screen::Replays);  // only the title decides on the panel
    EXPECT_TRUE(game->menus.focusRunSave);
}

class ApplySettings : public ::testing::Test {
protected:
    void SetUp() override { game = std::make_unique<Game>(); }
    // The language is global to the process, not part of Game, so it has to be put back or the
    // tests that run later would inherit the last case's choice.
    void TearDown() override { engine::setLanguage(engine::kLanguageEnglish); }
    std::unique_ptr<Game> game;
};

TEST_F(ApplySettings, VolumesShakeAndDamageNumbersReachTheirOwners) {
    game::Settings& s = game->progress.settings;
    // Three different volumes, so that two of them swapped on the way would show. They arrive
    // unscaled, and the shake of 1.7 is not cut to 1.
    s.masterVolume = 0.3f;
    s.musicVolume = 0.2f;
    s.sfxVolume = 0.1f;
    s.screenShake = 1.7f;
    s.damageNumbers = false;
    game->applySettings();
    EXPECT_EQ(game->audio.masterVolume.load(), 0.3f);
    EXPECT_EQ(game->audio.musicVolume.load(), 0.2f);
    EXPECT_EQ(game->audio.sfxVolume.load(), 0.1f);
    EXPECT_EQ(game->frameState.shakeScale, 1.7f);
    EXPECT_FALSE(game->frameState.showDamageNumbers);
}

TEST_F(ApplySettings, LanguageIsClampedToPolishOrEnglish) {
    const struct {
        std::int32_t setting;
        int language;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {-1, 0}, {-100, 0}};
    // Values outside 0 to 1 go to the nearer end: 5 becomes 1 and -100 becomes 0.
    for (const auto& c : cases) {
        game->progress.settings.language = c.setting;
        game->applySettings();
        EXPECT_EQ(engine::currentLanguage(), c.language) << c.setting;
    }
}

TEST_F(ApplySettings, GraphicsOptionsReachThePostProcessingAndBothGroundRenderers) {
    // The portal world's ground has to be created here before its density can be checked, while a
    // fresh Game already has the main world's one.
    game->sim.travel.portalWorld_.ground = std::make_unique<game::GroundRender>();
    // The render scale is a percentage held to 50 to 100 before it becomes a factor: 30 gives 0.5,
    // 85 gives 0.85 and 140 gives 1. Grass is a level, not a percentage: 1 gives a density of 0.4,
    // 7 ends at the full 1.0 and -3 at none. Bloom changes in both directions between the rows, so
    // a value left over from the row before would be noticed.
    const struct {
        std::int32_t renderScale;
        float scale;
        std::int32_t grass;
        float density;
        bool bloom;
    } cases[] = {
        {30, 0.5f, 7, 1.0f, false},
        {140, 1.0f, 1, 0.4f, true},
        {85, 0.85f, 0, 0.0f, true},
        {100, 1.0f, -3, 0.0f, false},
    };
    for (const auto& c : cases) {
        game->progress.settings.renderScale = c.renderScale;
        game->progress.settings.grass = c.grass;
        game->progress.settings.bloom = c.bloom;
        game->applySettings();
        EXPECT_FLOAT_EQ(game->gpu.post.renderScale, c.scale) << c.renderScale;
        EXPECT_EQ(game->gpu.post.bloom, c.bloom);
        EXPECT_EQ(game->worldGround.groundRender->foliage.density, c.density) << c.grass;
        EXPECT_EQ(game->sim.travel.portalWorld_.ground->foliage.density, c.density) << c.grass;
    }
    // Without a context no model is loaded, and none is marked as tried.
    EXPECT_FALSE(game->gpu.lowEnemyModelsTried);
    EXPECT_FALSE(game->gpu.enemyModelsLoaded[1]);
}

}  // namespace
