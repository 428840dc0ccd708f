// The game's sound layer over the real mixer on SDL's dummy audio driver: effects at world
// positions, the music choice by category and rating, fallbacks, the pinned track, and the
// effect random source.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <thread>

#include <SDL3/SDL.h>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "support/audio_files.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"

namespace {

using engine::SfxId;

const std::vector<unsigned char>& trackFile() {
    static const std::vector<unsigned char> bytes =
        audiotest::makeOgg(1, 22050, audiotest::sine(4410, 1, 22050, 220.0, 0.3));
    return bytes;
}

class GameSound : public ::testing::Test {
protected:
    void SetUp() override {
        game.audio.readFile = testsupport::ScratchAssets::readScratch;
        game.audio.fileExists = testsupport::ScratchAssets::existsScratch;
    }
    void TearDown() override { game.audio.shutdown(); }

    void writeTrack(int row) {
        files.write(std::string("audio/music/") + engine::soundtrackTrack(row).name + ".ogg", trackFile());
    }
    void writeAllTracks() {
        for (int row = 0; row < engine::soundtrackTrackCount(); ++row) writeTrack(row);
    }
    void writeEffect(const char* name, int rate = 22050) {
        files.write(std::string("audio/sfx/") + name + ".wav",
                    audiotest::makeWav(audiotest::WavFormat::S16, 1, rate, std::vector<float>(rate, 0.25f)));
    }
    // Opens the dummy device and pauses it, so that the voices hold still while a test reads them.
    void initQuiet() {
        initAudio(game);
        ASSERT_NE(game.audio.stream, nullptr) << "the dummy audio driver should open";
        SDL_PauseAudioStreamDevice(game.audio.stream);
        SDL_LockAudioStream(game.audio.stream);  // waits for a block that was being mixed
        SDL_UnlockAudioStream(game.audio.stream);
    }
    void collect() {
        for (int i = 0; i < 2000 && !game.audio.jobs.empty(); ++i) {
            game.audio.update();
            if (!game.audio.jobs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The effect starts queued so far take their voices, as the mixer's next block would do.
    void serve() {
        SDL_LockAudioStream(game.audio.stream);
        game.audio.startQueuedEffects();
        SDL_UnlockAudioStream(game.audio.stream);
    }
    int activeVoices() {
        serve();
        int n = 0;
        for (const engine::Voice& v : game.audio.voices) n += v.sound >= 0 ? 1 : 0;
        return n;
    }
    const engine::Voice* effectVoice() {
        serve();
        for (const engine::Voice& v : game.audio.voices)
            if (v.sound >= 0 && !v.music) return &v;
        return nullptr;
    }
    void clearVoices() {
        serve();
        for (engine::Voice& v : game.audio.voices) v = engine::Voice{};
    }
    bool loaded(int row) const {
        const std::int32_t id = game.frameState.trackSounds[row];
        return id >= 0 && (!game.audio.sounds[id].samples.empty() || game.audio.sounds[id].loading);
    }

    testsupport::ScratchAssets files;
    game::Game game;
};

// A headless start: the dummy driver opens, the menu's track is chosen and starts loading, and
// once the menu asks for it the device's own thread mixes it.
TEST_F(GameSound, HeadlessStartLoadsTheMenuTrackOnTheDummyDevice) {
    writeAllTracks();
    writeEffect("hit");
    testsupport::LogCapture log;
    initAudio(game);
    ASSERT_NE(game.audio.stream, nullptr);
    EXPECT_EQ(log.count("Muzyka: wczytano audio/music/stage2.ogg"), 1);  // row 0: the first best-rated
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicMenu], 0);
    EXPECT_EQ(game.audio.currentMusic, -1);  // chosen and loading, not playing
    EXPECT_GE(game.frameState.sfxIds[static_cast<int>(SfxId::Hit)], 0);
    EXPECT_EQ(game.frameState.sfxIds[static_cast<int>(SfxId::Shoot)], -1);
    EXPECT_EQ(log.count("Audio: brak pliku audio/sfx/shoot.wav"), 1);

    game.playMusicCategory(engine::kMusicMenu, 2.0f);
    EXPECT_EQ(game.audio.currentMusic, game.frameState.trackSounds[0]);
    EXPECT_TRUE(game.isTrackPlaying(0));
    collect();
    double position = 0.0;
    for (int i = 0; i < 500 && position <= 0.0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        SDL_LockAudioStream(game.audio.stream);
        for (const engine::Voice& v : game.audio.voices)
            if (v.sound == game.frameState.trackSounds[0]) position = v.position;
        SDL_UnlockAudioStream(game.audio.stream);
    }
    EXPECT_GT(position, 0.0) << "the device thread never mixed the music";
}

TEST_F(GameSound, WithoutFilesOrWithoutADeviceEverythingStaysSilent) {
    {
        game::Game unopened;  // initAudio never ran: no stream
        EXPECT_EQ(loadMusicTrack(unopened, 0), -1);
        EXPECT_EQ(musicForCategory(unopened, 0), -1);
        unopened.playSfx(SfxId::Hit, 1.0f, 1.0f);
        unopened.playMusicCategory(3, 1.0f);
        EXPECT_EQ(unopened.audio.currentMusic, -1);
    }
    testsupport::LogCapture log;
    initQuiet();
    for (int id = 0; id < engine::kSfxCount; ++id) EXPECT_EQ(game.frameState.sfxIds[id], -1) << id;
    for (int row : {0, 1, 21, 22}) EXPECT_TRUE(game.frameState.trackFailed[row]) << row;
    EXPECT_EQ(log.count("Audio: brak pliku audio/music/menu.ogg"), 1);
    game.playSfx(SfxId::Hit, 1.0f, 1.0f);
    game.sim.heroes[0].joined = true;  // a listener
    game.playSfxAt(SfxId::Kill, 1.0f, 1.0f, 1.0f, 0.1f);
    game.playMusicCategory(engine::kMusicStage3, 1.0f);
    EXPECT_EQ(game.audio.currentMusic, -1);
    EXPECT_EQ(activeVoices(), 0);
    // Unreadable rows are never asked for again.
    game.playMusicCategory(engine::kMusicStage3, 1.0f);
    EXPECT_EQ(log.count("Audio: brak pliku audio/music/stage3.ogg"), 1);
}

TEST_F(GameSound, PositionalEffectsFadeWithDistanceAndPanByTheCameraYaw) {
    writeEffect("hit", 22050);
    initQuiet();
    const int hit = game.frameState.sfxIds[static_cast<int>(SfxId::Hit)];
    ASSERT_GE(hit, 0);
    // A sound's first start is measured from SDL's start; give the clock room for the 0.03 s limit.
    while (SDL_GetTicksNS() < 100000000u) SDL_DelayNS(1000000);
    // The listener: the one joined hero, with its camera's yaw.
    game.sim.heroes[0].joined = true;
    game.sim.heroes[0].position = glm::vec2(10.0f, -5.0f);
    const float listenerX = game.sim.heroes[0].position.x;
    const float listenerZ = game.sim.heroes[0].position.y;
    struct Case {
        float dx, dz, yaw;
        float volume;  // after distance
        float pan;
    };
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    const Case cases[] = {
        {0.3f, 0.0f, 0.0f, 1.0f, 0.0f},                                        // at the listener: full and centred
        {8.0f, 0.0f, 0.0f, 1.0f, 0.7f},                                        // the pan reaches 0.7 from 8 m on
        {-4.0f, 0.0f, 0.0f, 1.0f, -0.35f}, {0.0f, 8.0f, quarter, 1.0f, 0.7f},  // turned a quarter: z is to the side
        {0.0f, 8.0f, 0.0f, 1.0f, 0.0f},    {15.0f, 0.0f, 0.0f, 0.8f, 0.7f},   {-30.0f, 0.0f, 0.0f, 0.3f, -0.7f},
    };
    for (const Case& c : cases) {
        clearVoices();
        game.audio.sounds[hit].lastStartNs = 0;
        game.frameState.heroCameras[0].yaw = c.yaw;
        game.playSfxAt(SfxId::Hit, listenerX + c.dx, listenerZ + c.dz, 0.5f, 0.0f);
        const engine::Voice* v = effectVoice();
        ASSERT_NE(v, nullptr) << c.dx << "," << c.dz;
        const float volume = 0.5f * c.volume;
        EXPECT_NEAR(v->gainL, std::sqrt((1.0f - c.pan) * 0.5f) * volume * 1.4142f, 1e-4) << c.dx << "," << c.dz;
        EXPECT_NEAR(v->gainR, std::sqrt((1.0f + c.pan) * 0.5f) * volume * 1.4142f, 1e-4) << c.dx << "," << c.dz;
        EXPECT_DOUBLE_EQ(v->step, 0.5);  // no spread: pitch 1
    }

    // From 39 m on the volume is 0: nothing plays, but the random draw still happens.
    clearVoices();
    game.audio.sounds[hit].lastStartNs = 0;
    std::uint32_t expected = game.frameState.fxRandom;
    game::fxRandomUnit(expected);
    game.playSfxAt(SfxId::Hit, listenerX + 39.0f, listenerZ, 1.0f, 0.0f);
    EXPECT_EQ(effectVoice(), nullptr);
    EXPECT_EQ(game.frameState.fxRandom, expected);

    // The pitch spreads by one draw; without a listener the volume stays and the pan is 0.
    game.sim.heroes[0].joined = false;
    game.audio.sounds[hit].lastStartNs = 0;
    std::uint32_t copy = game.frameState.fxRandom;
    const float u = game::fxRandomUnit(copy);
    game.playSfxAt(SfxId::Hit, 500.0f, 500.0f, 0.5f, 0.25f);
    const engine::Voice* v = effectVoice();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->step, 0.5 * (u * 0.5f - 0.25f + 1.0f), 1e-7);
    EXPECT_NEAR(v->gainL, 0.5f * 0.99999f, 1e-5);
    EXPECT_NEAR(v->gainR, v->gainL, 1e-7);

    // A second positional play within 0.03 s is dropped; plain effects are never limited.
    game.playSfxAt(SfxId::Hit, 500.0f, 500.0f, 0.5f, 0.0f);
    EXPECT_EQ(activeVoices(), 1);
    game.playSfx(SfxId::Hit, 1.0f, 1.0f);
    game.playSfx(SfxId::Hit, 1.0f, 1.0f);
    EXPECT_EQ(activeVoices(), 3);

    // A saved run being re-simulated makes no sound and draws nothing.
    clearVoices();
    game.audio.sounds[hit].lastStartNs = 0;
    game.runSaveState.resuming = true;
    const std::uint32_t before = game.frameState.fxRandom;
    game.playSfx(SfxId::Hit, 1.0f, 1.0f);
    game.playSfxAt(SfxId::Hit, 500.0f, 500.0f, 1.0f, 0.1f);
    EXPECT_EQ(effectVoice(), nullptr);
    EXPECT_EQ(game.frameState.fxRandom, before);
}

// The listener is the joined hero nearest to the sound, downed or not; in a session every peer
// hears from its own hero.
TEST_F(GameSound, TheNearestHeroOrTheSessionsOwnHeroListens) {
    writeEffect("hit", 22050);
    initQuiet();
    const int hit = game.frameState.sfxIds[static_cast<int>(SfxId::Hit)];
    ASSERT_GE(hit, 0);
    while (SDL_GetTicksNS() < 100000000u) SDL_DelayNS(1000000);
    game.sim.heroes[0].joined = true;
    game.sim.heroes[0].position = glm::vec2(0.0f, 0.0f);
    game.sim.heroes[1].joined = true;
    game.sim.heroes[1].down = true;
    game.sim.heroes[1].position = glm::vec2(100.0f, 0.0f);
    game.sim.heroes[2].position = glm::vec2(103.0f, 0.0f);  // not joined: never listens
    // Heard by hero 1 from 4 m (full volume, pan 0.35); hero 0 is 104 m away and would hear nothing.
    auto play = [&]() -> const engine::Voice* {
        clearVoices();
        game.audio.sounds[hit].lastStartNs = 0;
        game.playSfxAt(SfxId::Hit, 104.0f, 0.0f, 0.5f, 0.0f);
        return effectVoice();
    };
    const engine::Voice* v = play();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->gainL, std::sqrt(0.65f * 0.5f) * 0.5f * 1.4142f, 1e-4);
    EXPECT_NEAR(v->gainR, std::sqrt(1.35f * 0.5f) * 0.5f * 1.4142f, 1e-4);

    game.netSession.netMode = game::NetMode::Host;
    game.netSession.localSlot = 0;
    EXPECT_EQ(play(), nullptr);
    game.netSession.localSlot = 1;
    EXPECT_NE(play(), nullptr);
}

TEST_F(GameSound, ACategoryRatedAllLowestChoosesUniformly) {
    writeAllTracks();
    initQuiet();
    const int rows[] = {2, 3, 9, 10};  // the graveyard's rows
    for (int row : rows) game.setTrackRating(row, 1);
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) {
        game.frameState.rememberedTrack[engine::kMusicGraveyard] = -1;
        ++counts[pickMusicTrack(game, engine::kMusicGraveyard)];
    }
    EXPECT_EQ(counts.size(), 4u);
    for (int row : rows) EXPECT_NEAR(counts[row], 1000, 150) << row;
}

TEST_F(GameSound, TheChoiceFollowsTheRatingWeights) {
    writeAllTracks();
    initQuiet();
    game.setTrackRating(2, 5);  // weight 10
    game.setTrackRating(3, 3);  // weight 3
    game.setTrackRating(9, 1);  // weight 0
    game.setTrackRating(10, 1);
    std::map<int, int> counts;
    for (int i = 0; i < 2600; ++i) {
        game.frameState.rememberedTrack[engine::kMusicGraveyard] = -1;
        ++counts[pickMusicTrack(game, engine::kMusicGraveyard)];
    }
    EXPECT_NEAR(counts[2], 2000, 150);
    EXPECT_NEAR(counts[3], 600, 150);
    EXPECT_EQ(counts[9] + counts[10], 0);
}

TEST_F(GameSound, TheMenuAlwaysPlaysItsHighestRatedTrack) {
    writeAllTracks();
    initQuiet();
    EXPECT_EQ(pickMusicTrack(game, engine::kMusicMenu), 0);
    game.setTrackRating(22, 5);
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicMenu], -1);  // a rating change redoes the menu's choice
    const std::uint32_t before = game.frameState.fxRandom;
    EXPECT_EQ(pickMusicTrack(game, engine::kMusicMenu), 22);
    game.setTrackRating(1, 5);  // equal best: the first row wins
    EXPECT_EQ(pickMusicTrack(game, engine::kMusicMenu), 1);
    EXPECT_EQ(game.frameState.fxRandom, before);  // no random draw
    // Row 0 belongs to the menu and to the second stage.
    EXPECT_TRUE(engine::soundtrackTrack(0).categories & (1u << engine::kMusicMenu));
    EXPECT_TRUE(engine::soundtrackTrack(0).categories & (1u << engine::kMusicScorchedFrontier));
}

TEST_F(GameSound, ARememberedTrackHoldsUntilTheMenuReturns) {
    writeAllTracks();
    initQuiet();
    game.playMusicCategory(engine::kMusicStage3, 1.0f);
    const int row = game.frameState.rememberedTrack[engine::kMusicStage3];
    ASSERT_GE(row, 0);
    const std::uint32_t state = game.frameState.fxRandom;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pickMusicTrack(game, engine::kMusicStage3), row);
    EXPECT_EQ(game.frameState.fxRandom, state);
    game.playMusicCategory(engine::kMusicTown, 1.0f);
    game.playMusicCategory(engine::kMusicStage3, 1.0f);
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicStage3], row);
    EXPECT_TRUE(game.isTrackPlaying(row));

    game.playMusicCategory(engine::kMusicMenu, 1.0f);
    for (int c = 1; c < engine::kMusicCategoryCount; ++c) EXPECT_EQ(game.frameState.rememberedTrack[c], -1) << c;
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicMenu], 0);
    game.frameState.rememberedTrack[engine::kMusicStage3] = 4;
    game.playMusicCategory(engine::kMusicMenu, 1.0f);  // already in the menu: kept
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicStage3], 4);
}

// The step only asks: nothing is read, chosen or switched until the frame update serves the
// requests, in the order they came; a direct call serves what was asked before it first, and a
// re-simulated step records its category at once.
TEST_F(GameSound, AStepsMusicRequestLoadsInTheNextFrameUpdateInOrder) {
    writeAllTracks();
    testsupport::LogCapture log;
    initQuiet();
    game.playMusicCategory(engine::kMusicMenu, 1.0f);
    const std::int32_t menu = game.audio.currentMusic;
    const int loadsBefore = log.count("Muzyka: wczytano audio/music/stage3.ogg");

    game.requestMusic(engine::kMusicStage3, 2.5f);
    game.requestMusicLoad(engine::kMusicNecromancer);
    EXPECT_EQ(game.audio.currentMusic, menu);
    EXPECT_EQ(game.frameState.musicCategory, engine::kMusicMenu);
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicStage3], -1);
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicNecromancer], -1);
    EXPECT_EQ(log.count("Muzyka: wczytano audio/music/stage3.ogg"), loadsBefore);

    engine::Input none;
    game.frameUpdate(none, 1.0f / 60.0f);
    const int stageRow = game.frameState.rememberedTrack[engine::kMusicStage3];
    const int bossRow = game.frameState.rememberedTrack[engine::kMusicNecromancer];
    ASSERT_GE(stageRow, 0);
    ASSERT_GE(bossRow, 0);
    EXPECT_TRUE(game.isTrackPlaying(stageRow));
    EXPECT_TRUE(loaded(bossRow)) << "the boss track loads ahead, without playing";
    EXPECT_EQ(game.frameState.musicCategory, engine::kMusicStage3);
    EXPECT_EQ(game.frameState.musicRequestCount, 0);

    // The town asked for in a step, then the menu directly: the town's pick comes first, and the
    // menu's return then clears it.
    game.requestMusic(engine::kMusicTown, 3.0f);
    game.playMusicCategory(engine::kMusicMenu, 2.0f);
    EXPECT_EQ(game.frameState.musicCategory, engine::kMusicMenu);
    EXPECT_EQ(game.frameState.rememberedTrack[engine::kMusicTown], -1);
    EXPECT_EQ(game.audio.currentMusic, menu);
    game.frameUpdate(none, 1.0f / 60.0f);
    EXPECT_EQ(game.audio.currentMusic, menu) << "served once only";

    game.runSaveState.resuming = true;
    game.requestMusic(engine::kMusicTown, 3.0f);
    EXPECT_EQ(game.frameState.musicCategory, engine::kMusicTown);
    EXPECT_EQ(game.frameState.musicRequestCount, 0);
    EXPECT_EQ(game.audio.currentMusic, menu);
    game.runSaveState.resuming = false;
}

TEST_F(GameSound, UnreadableRowsFallBackAlongTheCategoryChain) {
    writeTrack(1);  // "menu"
    writeTrack(3);  // a graveyard row
    writeTrack(6);  // "boss"
    testsupport::LogCapture log;
    initQuiet();
    // Stage 3 has no readable row: its fallback, the graveyard, finds its one readable row.
    const std::int32_t stage3 = musicForCategory(game, engine::kMusicStage3);
    EXPECT_EQ(stage3, game.frameState.trackSounds[3]);
    for (int row : {4, 13, 14}) EXPECT_TRUE(game.frameState.trackFailed[row]) << row;
    // The lair falls back to the necromancer.
    EXPECT_EQ(musicForCategory(game, engine::kMusicLair), game.frameState.trackSounds[6]);
    // The town falls back to the menu.
    EXPECT_EQ(musicForCategory(game, engine::kMusicTown), game.frameState.trackSounds[1]);
    // The necromancer has no fallback.
    files.remove("audio/music/boss.ogg");
    game.frameState.trackFailed[6] = false;
    game.frameState.trackSounds[6] = -1;
    game.frameState.rememberedTrack[engine::kMusicNecromancer] = -1;
    EXPECT_EQ(musicForCategory(game, engine::kMusicNecromancer), -1);
    EXPECT_EQ(musicForCategory(game, engine::kMusicAshLord), -1);
    // Each unreadable file was tried once.
    EXPECT_EQ(log.count("Audio: brak pliku audio/music/stage3.ogg"), 1);
    EXPECT_EQ(log.count("Audio: brak pliku audio/music/boss2.ogg"), 1);
    // With nothing left to play the music fades out.
    game.playMusicCategory(engine::kMusicTown, 1.0f);
    EXPECT_EQ(game.audio.currentMusic, game.frameState.trackSounds[1]);
    game.playMusicCategory(engine::kMusicAshLord, 1.0f);
    EXPECT_EQ(game.audio.currentMusic, -1);
}

TEST_F(GameSound, OnlyTheNewThePreviousAndTheMenuTrackStayLoaded) {
    writeAllTracks();
    initQuiet();
    collect();
    const int categories[] = {engine::kMusicGraveyard, engine::kMusicStage3, engine::kMusicTown, engine::kMusicAshLord};
    int rows[4];
    for (int i = 0; i < 4; ++i) {
        game.playMusicCategory(categories[i], 1.0f);
        rows[i] = game.frameState.rememberedTrack[categories[i]];
        collect();
    }
    EXPECT_EQ(game.audio.currentMusic, game.frameState.trackSounds[rows[3]]);
    EXPECT_EQ(game.frameState.previousMusic, game.frameState.trackSounds[rows[2]]);
    std::set<int> kept;
    for (int row = 0; row < engine::soundtrackTrackCount(); ++row)
        if (loaded(row)) kept.insert(row);
    EXPECT_EQ(kept, (std::set<int>{0, rows[2], rows[3]}));

    // An unloaded track is loaded again, into a new bank entry, when it is wanted again.
    const std::int32_t oldId = game.frameState.trackSounds[rows[0]];
    const std::size_t bank = game.audio.sounds.size();
    game.playMusicCategory(engine::kMusicGraveyard, 1.0f);
    EXPECT_NE(game.frameState.trackSounds[rows[0]], oldId);
    EXPECT_EQ(game.audio.sounds.size(), bank + 1);
    EXPECT_EQ(game.audio.currentMusic, game.frameState.trackSounds[rows[0]]);
}

TEST_F(GameSound, APinnedTrackPlaysEverywhereButTheMenu) {
    writeAllTracks();
    files.remove("audio/music/shop.ogg");
    initQuiet();
    game.playMusicCategory(engine::kMusicGraveyard, 1.0f);
    game.playSoundtrackTrack(4);  // "stage3"
    EXPECT_EQ(game.progress.settings.musicTrack, "stage3");
    EXPECT_EQ(game.pinnedTrackIndex(), 4);
    EXPECT_TRUE(game.isTrackPlaying(4));
    game.playMusicCategory(engine::kMusicTown, 1.0f);
    EXPECT_TRUE(game.isTrackPlaying(4));
    game.playMusicCategory(engine::kMusicMenu, 1.0f);
    EXPECT_TRUE(game.isTrackPlaying(0));  // the menu keeps its own

    // Unpinning returns to the current category's choice.
    game.playMusicCategory(engine::kMusicTown, 1.0f);
    game.playSoundtrackTrack(-1);
    EXPECT_EQ(game.progress.settings.musicTrack, "");
    EXPECT_EQ(game.pinnedTrackIndex(), -1);
    const int townRow = game.frameState.rememberedTrack[engine::kMusicTown];
    EXPECT_TRUE(game.isTrackPlaying(townRow));

    // Pinning a row that cannot be read leaves the category's own choice playing.
    game.playSoundtrackTrack(8);  // "shop" is missing
    EXPECT_EQ(game.progress.settings.musicTrack, "shop");
    EXPECT_TRUE(game.isTrackPlaying(townRow));
}

TEST_F(GameSound, RatingsAreStoredByTrackNameWithoutTheDefault) {
    EXPECT_EQ(game.trackRating(5), 3);
    EXPECT_EQ(game.trackRating(-1), 3);
    EXPECT_EQ(game.trackRating(23), 3);
    game.setTrackRating(5, 9);
    EXPECT_EQ(game.progress.settings.musicRatings.at("final"), 5);
    game.setTrackRating(5, 3);
    EXPECT_EQ(game.progress.settings.musicRatings.count("final"), 0u);
    game.setTrackRating(5, -2);
    EXPECT_EQ(game.trackRating(5), 1);
    game.progress.settings.musicRatings["boss"] = 17;  // as a hand-edited settings file might hold it
    EXPECT_EQ(game.trackRating(6), 5);
}

TEST(SoundTables, NamesAndCategories) {
    EXPECT_EQ(engine::soundtrackTrackCount(), 23);
    EXPECT_STREQ(engine::sfxFileName(static_cast<int>(SfxId::BossRoar)), "boss_roar");
    EXPECT_STREQ(engine::sfxFileName(20), "trap");
    EXPECT_EQ(engine::sfxFileName(21), nullptr);
    std::set<std::string> names;
    for (int row = 0; row < 23; ++row) names.insert(engine::soundtrackTrack(row).name);
    EXPECT_EQ(names.size(), 23u);
    EXPECT_STREQ(engine::soundtrackTrack(99).name, engine::soundtrackTrack(22).name);
    const int rowsPerCategory[] = {4, 4, 3, 3, 1, 3, 3, 3};
    for (int c = 0; c < engine::kMusicCategoryCount; ++c) {
        int n = 0;
        for (int row = 0; row < 23; ++row) n += (engine::soundtrackTrack(row).categories >> c) & 1;
        EXPECT_EQ(n, rowsPerCategory[c]) << c;
    }
    const int fallback[] = {-1, 0, 1, 1, 5, -1, 5, 0};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(engine::musicCategoryFallback(c), fallback[c]) << c;
    EXPECT_STREQ(engine::musicCategoryName(12), engine::musicCategoryName(7));
}

TEST(SoundTables, AreaAndBossCategories) {
    game::Game game;
    struct Case {
        bool town, final;
        int stage, area, boss;
    };
    const Case cases[] = {{true, false, 0, 7, 5},
                          {false, false, 1, 1, 5},
                          {false, false, 2, 2, 6},
                          {false, false, 3, 3, 5},
                          {false, true, 4, 4, 4}};
    for (const Case& c : cases) {
        game.sim.world.inTown = c.town;
        game.sim.world.finalStage = c.final;
        game.sim.world.stage = c.stage;
        EXPECT_EQ(game.areaTheme(), c.area) << c.stage;
        EXPECT_EQ(game.bossMusicCategory(), c.boss) << c.stage;
    }
}

TEST(EffectRandomSource, MinimalStandardSequenceWithRejection) {
    std::uint32_t state = game::kFxRandomSeed;
    EXPECT_FLOAT_EQ(game::fxRandomUnit(state), 0.27967506647109985f);
    EXPECT_EQ(state, 595905495u);
    EXPECT_FLOAT_EQ(game::fxRandomUnit(state), 0.7312979102134705f);
    EXPECT_FLOAT_EQ(game::fxRandomUnit(state), 0.7034080028533936f);
    // The next two values lie above 127 x 2^24 and are skipped.
    state = 247665088u;
    EXPECT_FLOAT_EQ(game::fxRandomUnit(state), 0.9221720099449158f);
    EXPECT_EQ(state, 1964877853u);
    EXPECT_EQ(game::Game().frameState.fxRandom, 12345u);

    state = 1;
    for (std::uint32_t range : {1u, 2u, 3u, 10u, 1000u}) {
        for (int i = 0; i < 200; ++i) EXPECT_LT(game::fxRandomBelow(state, range), range);
    }
}

}  // namespace
