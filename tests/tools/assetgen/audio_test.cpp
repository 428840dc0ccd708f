// Checks the sound effects and music that the asset tool writes into the assets folder beside
// the executables during the build: every file the game's sound tables name is there, decodes,
// is neither silent nor clipped, and every music track loops without a seam in the mixer.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_tables.h"

namespace {

struct Pcm {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // the first channel
};

std::string assetFile(const std::string& name) { return std::string(SDL_GetBasePath()) + "assets/" + name; }

Pcm loadWav(const std::string& name) {
    Pcm pcm;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(assetFile(name).c_str(), &spec, &data, &bytes)) return pcm;
    pcm.channels = spec.channels;
    pcm.rate = spec.freq;
    if (spec.format == SDL_AUDIO_S16 && spec.channels >= 1) {
        const auto* s = reinterpret_cast<const std::int16_t*>(data);
        const std::size_t frames = bytes / (2u * std::size_t(spec.channels));
        for (std::size_t i = 0; i < frames; ++i) pcm.samples.push_back(s[i * std::size_t(spec.channels)]);
        pcm.ok = true;
    }
    SDL_free(data);
    return pcm;
}

// The file as it stands, independent of the game's own decoder: its layout, and the first
// channel of every frame.
Pcm loadOgg(const std::string& name) {
    Pcm pcm;
    OggVorbis_File file;
    if (ov_fopen(assetFile(name).c_str(), &file) != 0) return pcm;
    if (const vorbis_info* info = ov_info(&file, -1)) {
        pcm.channels = info->channels;
        pcm.rate = int(info->rate);
    }
    std::vector<std::int16_t> block(4096 * std::size_t(std::max(pcm.channels, 1)));
    int link = 0;
    long got = 0;
    while (pcm.channels >= 1 &&
           (got = ov_read(&file, reinterpret_cast<char*>(block.data()), int(block.size() * 2), 0, 2, 1, &link)) > 0) {
        const std::size_t frames = std::size_t(got) / (2u * std::size_t(pcm.channels));
        for (std::size_t i = 0; i < frames; ++i) pcm.samples.push_back(block[i * std::size_t(pcm.channels)]);
    }
    ov_clear(&file);
    pcm.ok = got == 0 && !pcm.samples.empty();
    return pcm;
}

struct Level {
    double rms = 0;  // full scale = 1
    double peak = 0;
    double mean = 0;
};

Level levelOf(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t count = SIZE_MAX) {
    Level l;
    const std::size_t end = std::min(s.size(), count == SIZE_MAX ? s.size() : from + count);
    if (end <= from) return l;
    double sum = 0, sq = 0;
    for (std::size_t i = from; i < end; ++i) {
        const double v = s[i] / 32768.0;
        sum += v;
        sq += v * v;
        l.peak = std::max(l.peak, std::fabs(v));
    }
    l.rms = std::sqrt(sq / double(end - from));
    l.mean = sum / double(end - from);
    return l;
}

double dB(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

// Normalised correlation of two signals over their first `count` samples.
double correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t count) {
    count = std::min({count, a.size(), b.size()});
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < count; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// A sample at full scale means the waveform was clipped somewhere.
constexpr double kClipped = 32700.0 / 32768.0;

std::string sfxPath(int id) { return std::string("audio/sfx/") + engine::sfxFileName(id) + ".wav"; }
std::string musicPath(int row) { return std::string("audio/music/") + engine::soundtrackTrack(row).name + ".ogg"; }

// Every track decoded once for the whole suite, side by side.
const std::vector<Pcm>& decodedTracks() {
    static const std::vector<Pcm> tracks = [] {
        std::vector<Pcm> out(std::size_t(engine::soundtrackTrackCount()));
        std::vector<std::thread> threads;
        for (std::size_t row = 0; row < out.size(); ++row)
            threads.emplace_back([&out, row] { out[row] = loadOgg(musicPath(int(row))); });
        for (std::thread& t : threads) t.join();
        return out;
    }();
    return tracks;
}

TEST(GeneratedSoundEffects, EveryEffectDecodesAndIsCleanlyLevelled) {
    ASSERT_EQ(engine::kSfxCount, 21);
    for (int id = 0; id < engine::kSfxCount; ++id) {
        SCOPED_TRACE(sfxPath(id));
        const Pcm pcm = loadWav(sfxPath(id));
        ASSERT_TRUE(pcm.ok) << SDL_GetError();
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.rate, 44100);
        const double seconds = double(pcm.samples.size()) / pcm.rate;
        EXPECT_GT(seconds, 0.04);
        EXPECT_LT(seconds, 3.0);
        const Level l = levelOf(pcm.samples);
        EXPECT_GT(dB(l.rms), -30.0) << "too quiet";
        EXPECT_LT(l.peak, kClipped) << "clipped";
        EXPECT_GT(l.peak, 0.25) << "far below full scale";
        EXPECT_LT(std::fabs(l.mean), 0.005) << "DC offset";
        // No click where the sound starts or stops.
        EXPECT_LT(std::abs(pcm.samples.front()), 400);
        EXPECT_LT(std::abs(pcm.samples.back()), 400);
    }
}

TEST(GeneratedSoundEffects, EveryEffectIsItsOwnSound) {
    std::vector<Pcm> all;
    for (int id = 0; id < engine::kSfxCount; ++id) all.push_back(loadWav(sfxPath(id)));
    for (int a = 0; a < engine::kSfxCount; ++a) {
        for (int b = a + 1; b < engine::kSfxCount; ++b) {
            ASSERT_TRUE(all[std::size_t(a)].ok && all[std::size_t(b)].ok);
            EXPECT_LT(correlation(all[std::size_t(a)].samples, all[std::size_t(b)].samples, SIZE_MAX), 0.8)
                << engine::sfxFileName(a) << " sounds like " << engine::sfxFileName(b);
        }
    }
}

TEST(GeneratedMusic, EveryTrackDecodesAndIsCleanlyLevelled) {
    const float crossfade = engine::Audio().musicCrossfade;
    ASSERT_EQ(engine::soundtrackTrackCount(), 23);
    for (int row = 0; row < engine::soundtrackTrackCount(); ++row) {
        SCOPED_TRACE(musicPath(row));
        const Pcm& pcm = decodedTracks()[std::size_t(row)];
        ASSERT_TRUE(pcm.ok);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.rate, 44100);
        const double seconds = double(pcm.samples.size()) / pcm.rate;
        // The mixer only crossfades a track longer than four crossfade windows; a real piece
        // is far longer than that.
        EXPECT_GT(seconds, 4.0 * crossfade);
        EXPECT_GT(seconds, 25.0);
        EXPECT_LT(seconds, 75.0);
        const Level l = levelOf(pcm.samples);
        EXPECT_GT(dB(l.rms), -24.0) << "too quiet";
        EXPECT_LT(dB(l.rms), -10.0) << "too loud";
        EXPECT_LT(l.peak, kClipped) << "clipped";
        EXPECT_LT(std::fabs(l.mean), 0.002) << "DC offset";
        // Music all the way through: no second of it falls silent.
        for (std::size_t from = 0; from + 44100 <= pcm.samples.size(); from += 44100)
            ASSERT_GT(dB(levelOf(pcm.samples, from, 44100).rms), -45.0) << "silent at " << from / 44100 << " s";
    }
}

TEST(GeneratedMusic, EveryTrackIsItsOwnPiece) {
    const std::vector<Pcm>& tracks = decodedTracks();
    for (std::size_t a = 0; a < tracks.size(); ++a) {
        for (std::size_t b = a + 1; b < tracks.size(); ++b) {
            ASSERT_TRUE(tracks[a].ok && tracks[b].ok);
            EXPECT_LT(std::fabs(correlation(tracks[a].samples, tracks[b].samples, 10 * 44100)), 0.5)
                << engine::soundtrackTrack(int(a)).name << " and " << engine::soundtrackTrack(int(b)).name;
        }
    }
}

// Plays the stretch around a track's loop point through the game's mixer, starting a quarter
// second before the crossfade. The first call to the mixer covers `firstBlock` frames, the
// rest go in blocks of 4096.
std::vector<float> mixAroundLoopPoint(const Pcm& pcm, float crossfade, int frames, int firstBlock) {
    engine::Audio audio;
    audio.musicCrossfade = crossfade;
    engine::Sound sound;
    sound.samples = pcm.samples;
    sound.sampleRate = pcm.rate;
    audio.sounds.push_back(std::move(sound));
    audio.startMusicVoice(0, 0.05f);
    const double window = double(pcm.rate) * double(engine::Audio().musicCrossfade);
    audio.voices[0].position = double(pcm.samples.size() - 1) - window - double(pcm.rate / 4);
    audio.voices[0].level = 1.0f;
    std::vector<float> out(std::size_t(frames) * 2);
    for (int done = 0; done < frames;) {
        const int count = std::min(done == 0 ? firstBlock : 4096, frames - done);
        audio.mix(out.data() + std::size_t(done) * 2, count);
        done += count;
    }
    return out;
}

// The crossfade at the loop point is compared with the same stretch played with the crossfade
// switched off, where the voice simply plays on into the file's tail (which repeats the start).
// A seamless loop sounds the same both ways; a track whose end does not lead back into its start,
// or whose tail is out of step with the crossfade, does not.
TEST(GeneratedMusic, EveryTrackLoopsWithoutASeam) {
    const float crossfade = engine::Audio().musicCrossfade;
    for (int row = 0; row < engine::soundtrackTrackCount(); ++row) {
        SCOPED_TRACE(musicPath(row));
        const Pcm& pcm = decodedTracks()[std::size_t(row)];
        ASSERT_TRUE(pcm.ok);
        const int lead = pcm.rate / 4;
        const int frames = lead + int(double(pcm.rate) * crossfade) - 2;
        const std::vector<float> straight = mixAroundLoopPoint(pcm, 0.0f, frames, frames);

        // A mixer block begins just where the crossfade starts, so the copy runs in step.
        const std::vector<float> inStep = mixAroundLoopPoint(pcm, crossfade, frames, lead);
        double diff = 0, signal = 0;
        for (std::size_t i = 0; i < inStep.size(); ++i) {
            diff += double(inStep[i] - straight[i]) * (inStep[i] - straight[i]);
            signal += double(straight[i]) * straight[i];
        }
        ASSERT_GT(signal, 0.0);
        EXPECT_LT(10.0 * std::log10(diff / signal), -18.0) << "the loop point can be heard";
    }
}

}  // namespace
