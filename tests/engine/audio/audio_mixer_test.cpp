// The mixer driven directly, without a device: the voices, gains, pitch, stealing, fades, loop
// crossfades and the stream callback's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <SDL3/SDL.h>

#include "engine/audio/audio.h"
#include "support/audio_files.h"

namespace {

using audiotest::softClip;
using audiotest::unclip;

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        audio.stream = audiotest::makeDetachedStream();
        ASSERT_NE(audio.stream, nullptr) << SDL_GetError();
        audio.masterVolume = 1.0f;
        audio.sfxVolume = 1.0f;
        audio.musicVolume = 1.0f;
    }
    void TearDown() override { audio.shutdown(); }

    int addSound(std::vector<std::int16_t> samples, int rate = 44100) {
        engine::Sound sound;
        sound.samples = std::move(samples);
        sound.sampleRate = rate;
        audio.sounds.push_back(std::move(sound));
        return static_cast<int>(audio.sounds.size()) - 1;
    }
    int addConstant(std::int16_t value, std::size_t n, int rate = 44100) {
        return addSound(std::vector<std::int16_t>(n, value), rate);
    }
    // The queued effect starts given their voices, as the mixer does at the start of a block.
    void serve() {
        SDL_LockAudioStream(audio.stream);
        audio.startQueuedEffects();
        SDL_UnlockAudioStream(audio.stream);
    }
    // One block, mixed under the stream lock as the audio thread does.
    std::vector<float> mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        SDL_LockAudioStream(audio.stream);
        audio.mix(out.data(), frames);
        SDL_UnlockAudioStream(audio.stream);
        return out;
    }
    int activeVoices() const {
        int n = 0;
        for (const engine::Voice& v : audio.voices) n += v.sound >= 0 ? 1 : 0;
        return n;
    }
    // A looping music voice at full level, as the mixer keeps it once faded in.
    engine::Voice& placeMusic(int slot, int sound, double position) {
        engine::Voice& v = audio.voices[slot];
        v = engine::Voice{};
        v.sound = sound;
        v.position = position;
        v.step = 1.0;
        v.loop = true;
        v.music = true;
        return v;
    }

    engine::Audio audio;
};

TEST_F(Mixer, PanAndVolumeSetTheChannelGains) {
    const int id = addConstant(1000, 100);
    struct Case {
        float pan, volume, left, right;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.99999f, 0.99999f},  // 0.7071... x 1.4142: a hair below the volume
        {0.0f, 0.5f, 0.499995f, 0.499995f}, {1.0f, 1.0f, 0.0f, 1.4142f},
        {-1.0f, 0.5f, 0.7071f, 0.0f},       {2.5f, 1.0f, 0.0f, 1.4142f},  // clamped
        {-7.0f, 1.0f, 1.4142f, 0.0f},       {0.5f, 1.0f, 0.7071f, 1.224743f},
    };
    for (const Case& c : cases) {
        audio.voices[0] = engine::Voice{};
        audio.play(id, c.volume, 1.0f, c.pan, 0.0f);
        serve();
        ASSERT_EQ(audio.voices[0].sound, id);
        EXPECT_NEAR(audio.voices[0].gainL, c.left, 1e-5) << "pan " << c.pan;
        EXPECT_NEAR(audio.voices[0].gainR, c.right, 1e-5) << "pan " << c.pan;
    }
    audio.voices[0] = engine::Voice{};
    audio.play(id, 1.0f, 1.0f, 0.0f, 0.0f);
    serve();
    EXPECT_LT(audio.voices[0].gainL, 1.0f);
    EXPECT_GT(audio.voices[0].gainL, 0.9999f);

    // Hard right: all of the sample on the right channel.
    audio.voices[0] = engine::Voice{};
    const int half = addConstant(16384, 100);
    audio.play(half, 1.0f, 1.0f, 1.0f, 0.0f);
    const std::vector<float> out = mix(4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(unclip(out[1]), 0.5 * 1.4142, 1e-5);
}

TEST_F(Mixer, VolumesScaleEffectsAndMusicSeparatelyFromTheNextBlock) {
    const int effect = addConstant(8192, 10000);  // 0.25
    const int track = addConstant(8192, 10000);
    audio.play(effect, 1.0f, 1.0f, -1.0f, 0.0f);  // left only, gain 1.4142
    placeMusic(1, track, 0.0);                    // both channels, gain 1
    audio.masterVolume = 0.5f;
    audio.sfxVolume = 0.5f;
    audio.musicVolume = 0.25f;
    std::vector<float> out = mix(8);
    const double music = 0.25 * 0.25 * 0.5;
    const double sfx = 0.25 * 1.4142 * 0.5 * 0.5;
    EXPECT_NEAR(unclip(out[14]), sfx + music, 1e-6);
    EXPECT_NEAR(unclip(out[15]), music, 1e-6);

    audio.sfxVolume = 0.0f;
    out = mix(8);
    EXPECT_NEAR(unclip(out[0]), music, 1e-6);
    EXPECT_NEAR(unclip(out[1]), music, 1e-6);
}

TEST_F(Mixer, PitchSetsTheStepAndSamplesAreInterpolated) {
    std::vector<std::int16_t> ramp(2000);
    for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<std::int16_t>(10 * k);
    struct Case {
        int rate;
        float pitch;
        double step;
    };
    const Case cases[] = {
        {22050, 1.0f, 0.5}, {44100, 3.0f, 3.0}, {11025, 1.5f, 0.375}, {48000, 1.0f, 48000.0 / 44100.0}};
    for (const Case& c : cases) {
        audio.voices[0] = engine::Voice{};
        const int id = addSound(ramp, c.rate);
        audio.play(id, 1.0f, c.pitch, 1.0f, 0.0f);
        serve();
        ASSERT_NEAR(audio.voices[0].step, c.step, 1e-9);
        const std::vector<float> out = mix(20);
        for (int f = 0; f < 20; ++f) {
            const double position = f * c.step;  // the ramp is linear, so interpolation is exact
            EXPECT_NEAR(unclip(out[2 * f + 1]), 10.0 * position / 32768.0 * 1.4142, 2e-6)
                << "rate " << c.rate << " frame " << f;
        }
    }
}

TEST_F(Mixer, AnEffectEndsAtItsLastSampleAndFreesItsVoice) {
    const int id = addConstant(16384, 5);
    audio.play(id, 1.0f, 1.0f, 0.0f, 0.0f);
    const std::vector<float> out = mix(8);
    for (int f = 0; f < 4; ++f) EXPECT_GT(out[2 * f], 0.0f) << f;
    for (int f = 4; f < 8; ++f) EXPECT_EQ(out[2 * f], 0.0f) << f;
    EXPECT_EQ(audio.voices[0].sound, -1);
}

TEST_F(Mixer, IgnoredPlays) {
    const int id = addConstant(100, 50);
    const int single = addConstant(100, 1);
    engine::Audio silent;  // no stream
    silent.sounds = audio.sounds;
    silent.play(id, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(silent.voices[0].sound, -1);

    audio.play(-1, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.play(99, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.play(single, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.play(id, 0.001f, 1.0f, 0.0f, 0.0f);
    audio.play(id, 1.0f, 0.0f, 0.0f, 0.0f);   // would never advance
    audio.play(id, 1.0f, -1.0f, 0.0f, 0.0f);  // would read before the first sample
    audio.play(id, std::nanf(""), 1.0f, 0.0f, 0.0f);
    serve();
    EXPECT_EQ(activeVoices(), 0);
    EXPECT_EQ(audio.sounds[id].lastStartNs, 0u);
}

TEST_F(Mixer, MinIntervalDropsRepeatsOfTheSameSound) {
    const int a = addConstant(100, 100000);
    const int b = addConstant(100, 100000);
    audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.play(b, 1.0f, 1.0f, 0.0f, 0.0f);
    const std::uint64_t first = audio.sounds[a].lastStartNs;
    audio.play(a, 1.0f, 1.0f, 0.0f, 10.0f);  // within 10 s of the first: dropped
    serve();
    EXPECT_EQ(activeVoices(), 2);
    EXPECT_EQ(audio.sounds[a].lastStartNs, first);
    SDL_DelayNS(2000000);
    audio.play(b, 1.0f, 1.0f, 0.0f, 0.001f);  // 1 ms after its own start, whatever a did
    serve();
    EXPECT_EQ(activeVoices(), 3);
    audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);   // 0 never drops
    audio.play(a, 1.0f, 1.0f, 0.0f, -5.0f);  // nor does a negative interval
    serve();
    EXPECT_EQ(activeVoices(), 5);
    const std::uint64_t last = audio.sounds[a].lastStartNs;
    audio.play(a, 0.0005f, 1.0f, 0.0f, 0.0f);  // rejected for volume: the time stays
    serve();
    EXPECT_EQ(audio.sounds[a].lastStartNs, last);
    EXPECT_EQ(activeVoices(), 5);
}

TEST_F(Mixer, WithEveryVoiceBusyAnEffectStealsTheOneFurthestAlongNeverMusic) {
    const int busy = addConstant(100, 100000);
    const int fresh = addConstant(200, 100000);
    placeMusic(0, busy, 90000.0);  // furthest of all, but music
    for (int k = 1; k < engine::Audio::kVoiceCount; ++k) {
        engine::Voice& v = audio.voices[k];
        v = engine::Voice{};
        v.sound = busy;
        v.position = k;
    }
    audio.voices[20].position = 500.0;
    audio.voices[30].position = 500.0;  // equal: the first in slot order goes
    audio.play(fresh, 1.0f, 1.0f, 0.0f, 0.0f);
    serve();
    EXPECT_EQ(audio.voices[20].sound, fresh);
    EXPECT_EQ(audio.voices[20].position, 0.0);
    EXPECT_EQ(audio.voices[30].sound, busy);
    EXPECT_EQ(audio.voices[0].sound, busy);

    for (int k = 0; k < engine::Audio::kVoiceCount; ++k) placeMusic(k, busy, 10.0);
    audio.play(fresh, 1.0f, 1.0f, 0.0f, 0.0f);
    serve();
    for (const engine::Voice& v : audio.voices) EXPECT_EQ(v.sound, busy);
}

TEST_F(Mixer, MusicFadesInAndTheFormerTrackFadesOutAndIsFreed) {
    const int a = addConstant(8000, 44100 * 20);
    const int b = addConstant(8000, 44100 * 20);
    audio.playMusic(a, 1.0f);
    EXPECT_EQ(audio.currentMusic, a);
    EXPECT_EQ(audio.musicFade, 1.0f);
    ASSERT_EQ(audio.voices[0].sound, a);
    EXPECT_TRUE(audio.voices[0].loop && audio.voices[0].music);
    EXPECT_EQ(audio.voices[0].level, 0.0f);
    mix(22050);
    EXPECT_NEAR(audio.voices[0].level, 0.5f, 1e-3);
    mix(22100);
    EXPECT_EQ(audio.voices[0].level, 1.0f);

    audio.playMusic(b, 0.5f);
    EXPECT_EQ(audio.voices[0].target, 0.0f);
    EXPECT_EQ(audio.voices[0].fadeRate, 2.0f);
    ASSERT_EQ(audio.voices[1].sound, b);
    mix(22100);
    EXPECT_EQ(audio.voices[0].sound, -1);  // faded to 0: freed
    EXPECT_EQ(audio.voices[1].level, 1.0f);

    audio.playMusic(b, 3.0f);  // already current: nothing
    EXPECT_EQ(activeVoices(), 1);
    EXPECT_EQ(audio.musicFade, 0.5f);

    audio.playMusic(-1, 0.01f);  // fade out only, at the shortest fade of 0.05 s
    EXPECT_EQ(audio.currentMusic, -1);
    EXPECT_EQ(audio.voices[1].target, 0.0f);
    EXPECT_FLOAT_EQ(audio.voices[1].fadeRate, 20.0f);
    mix(2300);
    EXPECT_EQ(activeVoices(), 0);
}

TEST_F(Mixer, ALongTrackCrossfadesIntoACopyNearItsEnd) {
    const std::size_t n = 44100 * 13;  // longer than four crossfades of 3 s
    const int id = addConstant(8000, n);
    const double xfade = 44100.0 * 3.0;
    placeMusic(5, id, static_cast<double>(n - 1) - xfade - 100.0);
    mix(100);
    EXPECT_EQ(activeVoices(), 1);
    mix(1);
    ASSERT_EQ(activeVoices(), 2);
    const engine::Voice& copy = audio.voices[0];  // the lowest free slot
    EXPECT_EQ(copy.sound, id);
    EXPECT_TRUE(copy.loop && copy.music);
    EXPECT_EQ(copy.target, 1.0f);
    EXPECT_FLOAT_EQ(copy.fadeRate, 1.0f / 3.0f);
    EXPECT_FALSE(audio.voices[5].loop);
    EXPECT_EQ(audio.voices[5].target, 0.0f);

    // The two overlap for the crossfade's length, and the sum stays near the full level.
    int overlap = 1;
    while (audio.voices[5].sound >= 0 && overlap < 200000) {
        const std::vector<float> out = mix(100);
        overlap += 100;
        EXPECT_NEAR(unclip(out[0]), 8000.0 / 32768.0, 0.01);
    }
    EXPECT_NEAR(overlap, xfade, 200.0);
    EXPECT_NEAR(audio.voices[0].level, 1.0f, 0.01f);
    EXPECT_EQ(activeVoices(), 1);
}

TEST_F(Mixer, TheLoopCopyStartsInStepWhateverItsSlot) {
    // The crossfade starts at frame 100 of a 256-frame block: the copy must sound from frame 101
    // on, whether its slot is mixed before or after the voice it copies, or the two play out of
    // step and the loop phases.
    const std::size_t n = 44100 * 13;
    const double xfade = 44100.0 * 3.0;
    for (const auto& [voiceSlot, copySlot] : {std::pair{5, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(voiceSlot);
        for (engine::Voice& v : audio.voices) v = engine::Voice{};
        const int id = addConstant(8000, n);
        placeMusic(voiceSlot, id, static_cast<double>(n - 1) - xfade - 100.0);
        mix(256);
        const engine::Voice& copy = audio.voices[copySlot];
        ASSERT_EQ(copy.sound, id);
        EXPECT_DOUBLE_EQ(copy.position, 155.0);
        EXPECT_NEAR(copy.level, 155.0f / (3.0f * 44100.0f), 1e-6f);
        mix(256);
        EXPECT_DOUBLE_EQ(copy.position, 155.0 + 256.0);
    }
}

TEST_F(Mixer, AShortTrackOrOneWithoutAFreeVoiceWrapsInPlace) {
    const std::size_t shortN = 44100 * 11;  // shorter than four crossfades
    const int shortTrack = addConstant(8000, shortN);
    placeMusic(0, shortTrack, static_cast<double>(shortN - 1) - 10.0);
    mix(20);
    EXPECT_EQ(activeVoices(), 1);
    EXPECT_NEAR(audio.voices[0].position, 10.0, 1e-9);

    audio.voices[0] = engine::Voice{};
    const std::size_t longN = 44100 * 13;
    const int longTrack = addConstant(8000, longN);
    const int effect = addConstant(100, longN);
    placeMusic(0, longTrack, static_cast<double>(longN - 1) - 10.0);
    for (int k = 1; k < engine::Audio::kVoiceCount; ++k) {
        audio.voices[k] = engine::Voice{};
        audio.voices[k].sound = effect;
    }
    mix(20);
    EXPECT_EQ(audio.voices[0].sound, longTrack);
    EXPECT_TRUE(audio.voices[0].loop);
    EXPECT_NEAR(audio.voices[0].position, 10.0, 1e-9);
}

TEST_F(Mixer, ATinyLoopAtAHighPitchStaysInsideItsSamples) {
    const int id = addSound({1000, -1000, 500});
    engine::Voice& v = placeMusic(0, id, 0.0);
    v.step = 7.25;
    const std::vector<float> out = mix(1000);
    EXPECT_LT(audio.voices[0].position, 2.0 + 7.25);
    for (float x : out) EXPECT_TRUE(std::isfinite(x));
}

// The main thread never waits for the mixer to start an effect: the start is queued and takes its
// voice when the lock is next held, the mixer's block or a main-thread change, in the order asked.
TEST_F(Mixer, EffectStartsWaitInOrderForTheNextHolderOfTheLock) {
    const int a = addConstant(100, 1000);
    const int b = addConstant(200, 1000);
    audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.play(b, 0.5f, 2.0f, 1.0f, 0.0f);
    EXPECT_EQ(activeVoices(), 0);
    mix(0);
    ASSERT_EQ(activeVoices(), 2);
    EXPECT_EQ(audio.voices[0].sound, a);
    EXPECT_EQ(audio.voices[1].sound, b);
    EXPECT_DOUBLE_EQ(audio.voices[1].step, 2.0);

    // A music change serves the effects asked for before it first, so they keep their place.
    for (int k = 0; k < engine::Audio::kVoiceCount; ++k) audio.voices[k] = engine::Voice{};
    for (int k = 1; k < engine::Audio::kVoiceCount; ++k) placeMusic(k, b, 0.0);
    audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.playMusic(b, 1.0f);
    EXPECT_EQ(audio.voices[0].sound, a);  // the last free voice went to the effect
    EXPECT_FALSE(audio.voices[0].music);

    // A sound unloaded while its start waits is not started.
    for (int k = 0; k < engine::Audio::kVoiceCount; ++k) audio.voices[k] = engine::Voice{};
    audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);
    SDL_LockAudioStream(audio.stream);
    std::vector<std::int16_t>().swap(audio.sounds[a].samples);
    SDL_UnlockAudioStream(audio.stream);
    serve();
    EXPECT_EQ(activeVoices(), 0);
}

// When the mixer has not served a whole queue, the next start waits for the lock and serves the
// queue itself, so no effect asked for is lost and the order holds.
TEST_F(Mixer, AFullQueueIsServedByTheNextStartUnderTheLock) {
    const int a = addConstant(100, 1000);
    const int b = addConstant(200, 1000);
    for (std::uint32_t i = 0; i < engine::Audio::kQueuedEffects; ++i) audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(activeVoices(), 0);
    audio.play(b, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(audio.queuedTaken.load(), engine::Audio::kQueuedEffects);
    EXPECT_EQ(audio.queuedPosted.load(), engine::Audio::kQueuedEffects);
    // 256 starts on 48 voices: each steals the one furthest along, and b came last.
    EXPECT_EQ(activeVoices(), engine::Audio::kVoiceCount);
    int bVoices = 0;
    for (const engine::Voice& v : audio.voices) bVoices += v.sound == b ? 1 : 0;
    EXPECT_EQ(bVoices, 1);
    audio.play(a, 1.0f, 1.0f, 0.0f, 0.0f);  // the queue has room again
    EXPECT_EQ(audio.queuedPosted.load(), engine::Audio::kQueuedEffects + 1);
}

TEST_F(Mixer, UnloadStopsTheSoundAndReleasesItsSamples) {
    const int id = addConstant(100, 44100 * 2);
    const int other = addConstant(100, 1000);
    audio.play(id, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.play(other, 1.0f, 1.0f, 0.0f, 0.0f);
    audio.playMusic(id, 1.0f);
    ASSERT_EQ(activeVoices(), 3);
    audio.unload(id);
    EXPECT_EQ(activeVoices(), 1);
    EXPECT_EQ(audio.currentMusic, -1);
    EXPECT_TRUE(audio.sounds[id].samples.empty());
    EXPECT_EQ(audio.sounds[id].samples.capacity(), 0u);
    EXPECT_EQ(audio.sounds.size(), 2u);  // the entry keeps its slot
    audio.unload(7);                     // outside the bank: nothing
    EXPECT_EQ(activeVoices(), 1);
    // The samples are freed on the helper thread.
    audio.helper.finish();
    EXPECT_TRUE(audio.helper.idle());
    audio.unload(other);  // shutdown waits for a release still under way
    audio.shutdown();
    EXPECT_TRUE(audio.helper.idle());
    EXPECT_TRUE(audio.sounds.empty());
}

TEST_F(Mixer, OutputPassesThroughTheSoftClip) {
    const int full = addConstant(32767, 1000);
    const float linear[] = {0.25f, 1.0f, 4.0f};
    for (float level : linear) {
        audio.voices[0] = engine::Voice{};
        audio.voices[0].sound = full;
        audio.voices[0].gainL = level * 32768.0f / 32767.0f;
        audio.voices[0].gainR = 0.0f;
        const std::vector<float> out = mix(2);
        EXPECT_NEAR(out[0], softClip(level), 1e-5) << level;
    }
    EXPECT_NEAR(softClip(1.0f), 0.8f, 1e-6);
    EXPECT_NEAR(softClip(4.0f), 1.6f, 1e-6);  // it shapes, it does not bound to 1
}

TEST_F(Mixer, TheStreamCallbackMixesTheRequestedFrames) {
    const int id = addConstant(16384, 44100);
    audio.play(id, 1.0f, 1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(SDL_SetAudioStreamGetCallback(audio.stream, engine::audioStreamCallback, &audio));
    std::vector<float> pulled(2 * 300);
    const int got = SDL_GetAudioStreamData(audio.stream, pulled.data(), 300 * 8);
    EXPECT_EQ(got, 300 * 8);
    EXPECT_EQ(audio.mixBuffer.size(), 600u);
    EXPECT_NEAR(unclip(pulled[0]), 0.5 * 0.99999, 1e-5);
    EXPECT_NEAR(audio.voices[0].position, 300.0, 1e-9);
}

// The main thread changes the bank and the voices while another thread pulls the stream, as
// SDL's audio thread does; run under ThreadSanitizer this checks the lock discipline.
TEST_F(Mixer, MainThreadChangesWhileTheAudioThreadPulls) {
    const int a = addConstant(8000, 4000);
    const int b = addConstant(-8000, 44100 * 13);
    ASSERT_TRUE(SDL_SetAudioStreamGetCallback(audio.stream, engine::audioStreamCallback, &audio));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread puller([&] {
        std::vector<float> block(2 * 256);
        while (!stop.load()) {
            SDL_GetAudioStreamData(audio.stream, block.data(), 256 * 8);
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 400; ++i) {
        audio.play(a, 0.5f, 1.0f + 0.001f * (i % 7), 0.0f, 0.0f);
        if (i % 50 == 0) audio.playMusic(i % 100 == 0 ? b : -1, 0.1f);
        if (i % 97 == 0) audio.masterVolume = 0.5f + 0.001f * i;
        if (i % 133 == 0) {
            audio.unload(a);
            engine::Sound again;
            again.samples.assign(4000, 8000);
            SDL_LockAudioStream(audio.stream);  // the bank changes only under the lock
            audio.sounds[a] = std::move(again);
            SDL_UnlockAudioStream(audio.stream);
        }
        if (i % 40 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    while (blocks.load() < 50) std::this_thread::yield();
    stop = true;
    puller.join();
    SDL_SetAudioStreamGetCallback(audio.stream, nullptr, nullptr);
    EXPECT_GE(blocks.load(), 50);
}

}  // namespace
