// A few seconds of the mixer's real output, effects over looping music, written to a WAV file and
// read back: it must carry sound throughout and never reach full scale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <SDL3/SDL.h>

#include "engine/audio/audio.h"
#include "support/audio_files.h"

namespace {

namespace fs = std::filesystem;
using audiotest::WavFormat;

// Takes samples already interleaved left, right, and serves both ends of the test: it encodes the
// chime that is decoded and the finished mix that is written out.
std::vector<unsigned char> floatStereoWav(const std::vector<float>& interleaved, int rate) {
    return audiotest::makeWav(WavFormat::F32, 2, rate, interleaved);
}

// Three notes of a chord, in stereo with the parts spread, as the looping track.
std::vector<float> chord(int frames, int rate) {
    // The partials sum to at most 0.55 on the left (0.3 + 0.25) and 0.5 on the right (0.3 + 0.2),
    // so the track itself stays well inside full scale.
    std::vector<float> out;
    for (int k = 0; k < frames; ++k) {
        const double t = static_cast<double>(k) / rate;
        const double a = 0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * t);
        const double b = 0.25 * std::sin(2.0 * std::numbers::pi * 277.2 * t);
        const double c = 0.2 * std::sin(2.0 * std::numbers::pi * 329.6 * t);
        out.push_back(static_cast<float>(a + b));
        out.push_back(static_cast<float>(a + c));
    }
    return out;
}

// A short decaying noise burst (a shot) and a decaying bell tone (a chime).
std::vector<float> burst(int frames) {
    std::vector<float> out;
    // A fixed seed gives the same noise on every run, so the levels checked later do not vary.
    std::uint32_t seed = 7;
    for (int k = 0; k < frames; ++k) {
        seed = seed * 1664525u + 1013904223u;
        // The unsigned product wraps modulo 2^32. Its top 24 bits, 0 to 16777215, divided by 2^23
        // and lowered by 1, give noise from -1 up to just under 1.
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        // The envelope falls from 1 to about e^-8, or 0.0003, so the burst ends without a step.
        out.push_back(static_cast<float>(0.9 * noise * std::exp(-8.0 * k / frames)));
    }
    return out;
}
std::vector<float> bell(int frames, int rate) {
    std::vector<float> out;
    for (int k = 0; k < frames; ++k) {
        const double v = 0.8 * std::sin(2.0 * std::numbers::pi * 880.0 * k / rate) * std::exp(-5.0 * k / frames);
        out.push_back(static_cast<float>(v));
        out.push_back(static_cast<float>(v * 0.5));
    }
    return out;
}

// Level over the half-open range [from, to) of interleaved samples, both channels together. The
// range must not be empty, since its length is the divisor.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t k = from; k < to; ++k) sum += static_cast<double>(s[k]) * s[k];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(AudioRender, EffectsOverMusicAreNeitherSilentNorClipped) {
    engine::Audio audio;  // the default volumes: master 0.8, effects 0.8, music 0.5
    audio.stream = audiotest::makeDetachedStream();
    ASSERT_NE(audio.stream, nullptr);

    engine::Sound shot, chime, track;
    ASSERT_TRUE(engine::decodeSound(audiotest::makeWav(WavFormat::S16, 1, 22050, burst(3300)), "shot.wav", shot));
    ASSERT_TRUE(engine::decodeSound(floatStereoWav(bell(17640, 44100), 44100), "chime.wav", chime));
    ASSERT_TRUE(engine::decodeSound(audiotest::makeOgg(2, 22050, chord(22050 * 5, 22050)), "track.ogg", track));
    // The order fixes the ids used below: 0 is the shot, 1 the chime and 2 the music.
    audio.sounds = {shot, chime, track};

    // A block of 441 frames is 10 ms, so six seconds take 600 blocks and the block number counts
    // hundredths of a second.
    const int rate = 44100, block = 441, seconds = 6;
    std::vector<float> rendered;
    std::vector<float> out(2 * block);
    audio.playMusic(2, 0.5f);
    for (int b = 0; b < seconds * rate / block; ++b) {
        // Shots start at blocks 5, 30, 55 and so on, every 250 ms, panned left at 5 and 55 and
        // right at 30 and 80.
        if (b % 25 == 5) audio.play(0, 1.0f, 0.9f + 0.05f * (b % 5), (b % 50 == 5) ? -0.8f : 0.8f, 0.0f);
        // Chimes come every 600 ms from block 30, where the first starts in the same block as a
        // shot, so effects overlap each other as well as the music.
        if (b % 60 == 30) audio.play(1, 0.9f, 1.0f, 0.0f, 0.0f);
        SDL_LockAudioStream(audio.stream);
        audio.mix(out.data(), block);
        SDL_UnlockAudioStream(audio.stream);
        rendered.insert(rendered.end(), out.begin(), out.end());
    }
    audio.shutdown();

    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("qv-audio-render-" + std::to_string(static_cast<long>(getpid())));
    fs::create_directories(dir);
    const fs::path file = dir / "mix.wav";
    const std::vector<unsigned char> bytes = floatStereoWav(rendered, rate);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_TRUE(SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) << SDL_GetError();
    EXPECT_EQ(spec.format, SDL_AUDIO_F32LE);
    EXPECT_EQ(spec.channels, 2);
    EXPECT_EQ(spec.freq, rate);
    // The length is in bytes, four to a sample.
    std::vector<float> back(length / sizeof(float));
    std::memcpy(back.data(), data, back.size() * sizeof(float));
    SDL_free(data);
    // Removed before the remaining checks, so a failure in one of them leaves no folder behind.
    fs::remove_all(dir);
    ASSERT_EQ(back.size(), rendered.size());

    float peak = 0.0f;
    for (float x : back) {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
    }
    // The soft clip does not bound its output to 1, so this limit depends on the levels actually
    // mixed.
    EXPECT_LT(peak, 0.99f) << "clipped";
    EXPECT_GT(peak, 0.3f);
    // Sound in every half second after the music's fade-in, across the loop point at 5 s.
    const std::size_t half = static_cast<std::size_t>(rate);  // half a second of stereo samples
    // Eleven windows, from 0.5 s to 6 s. The one starting at sample 441000 begins at 5.0 s, where
    // the track wraps.
    for (std::size_t from = half; from + half <= back.size(); from += half)
        EXPECT_GT(rms(back, from, from + half), 0.05) << "silent near " << from / (2.0 * rate) << " s";
    // The effects were panned: the channels differ.
    std::vector<float> left, right;
    for (std::size_t k = 0; k + 1 < back.size(); k += 2) {
        left.push_back(back[k]);
        right.push_back(back[k + 1]);
    }
    double difference = 0.0;
    for (std::size_t k = 0; k < left.size(); ++k) difference += std::fabs(left[k] - right[k]);
    // Mean absolute difference per frame.
    EXPECT_GT(difference / static_cast<double>(left.size()), 0.01);
}

}  // namespace
