// Decoding WAV and Ogg Vorbis into the bank, loading assets, and the hand-over of music decoded on
// threads of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include <SDL3/SDL.h>

#include "engine/audio/audio.h"
#include "support/audio_files.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"

namespace {

using audiotest::WavFormat;

double meanAbs(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t k = from; k < to; ++k) sum += std::fabs(s[k]);
    return sum / static_cast<double>(to - from);
}

// Every WAV format becomes mono 16-bit at the file's own rate; stereo is mixed down.
TEST(AudioDecode, WavOfAnyFormatBecomesMonoSixteenBitAtItsOwnRate) {
    struct Case {
        WavFormat format;
        int channels;
        int rate;
        float left, right;
        double expected;  // the mono value, in [-1, 1]
    };
    const Case cases[] = {
        {WavFormat::S16, 1, 22050, 0.5f, 0.0f, 0.5},    {WavFormat::U8, 1, 8000, -0.5f, 0.0f, -0.5},
        {WavFormat::S16, 2, 44100, 0.5f, 0.25f, 0.375}, {WavFormat::F32, 2, 48000, 0.6f, -0.6f, 0.0},
        {WavFormat::S32, 1, 11025, 0.25f, 0.0f, 0.25},
    };
    for (const Case& c : cases) {
        std::vector<float> interleaved;
        for (int k = 0; k < 100; ++k) {
            interleaved.push_back(c.left);
            if (c.channels == 2) interleaved.push_back(c.right);
        }
        engine::Sound sound;
        ASSERT_TRUE(engine::decodeSound(audiotest::makeWav(c.format, c.channels, c.rate, interleaved), "x.wav", sound))
            << c.rate;
        EXPECT_EQ(sound.sampleRate, c.rate);
        ASSERT_EQ(sound.samples.size(), 100u) << c.rate;
        EXPECT_NEAR(sound.samples[50] / 32768.0, c.expected, 0.01) << c.rate;
    }
}

TEST(AudioDecode, OggMonoAndStereoAreDecodedAndChannelsAveraged) {
    const int rate = 22050;
    const int frames = rate / 2;
    const std::vector<unsigned char> mono = audiotest::makeOgg(1, rate, audiotest::sine(frames, 1, rate, 440.0, 0.5));
    const std::vector<unsigned char> same =
        audiotest::makeOgg(2, rate, audiotest::sine(frames, 2, rate, 440.0, 0.5, 1.0));
    const std::vector<unsigned char> opposite =
        audiotest::makeOgg(2, rate, audiotest::sine(frames, 2, rate, 440.0, 0.5, -1.0));
    ASSERT_FALSE(mono.empty());

    engine::Sound a, b, c;
    ASSERT_TRUE(engine::decodeSound(mono, "music/a.ogg", a));
    ASSERT_TRUE(engine::decodeSound(same, "music/b.ogg", b));
    ASSERT_TRUE(engine::decodeSound(opposite, "music/c.ogg", c));
    for (const engine::Sound* s : {&a, &b, &c}) {
        EXPECT_EQ(s->sampleRate, rate);
        EXPECT_NEAR(static_cast<double>(s->samples.size()), frames, 64.0);
    }
    // A 0.5 sine has a mean magnitude of about 0.318 of full scale.
    const std::size_t from = 1000, to = 10000;
    EXPECT_NEAR(meanAbs(a.samples, from, to) / 32768.0, 0.318, 0.03);
    EXPECT_NEAR(meanAbs(b.samples, from, to) / 32768.0, 0.318, 0.03);
    // Channels in opposite phase cancel when averaged.
    EXPECT_LT(meanAbs(c.samples, from, to) / 32768.0, 0.03);
}

TEST(AudioDecode, OnlyALowerCaseOggEndingChoosesTheOggDecoder) {
    const std::vector<unsigned char> ogg = audiotest::makeOgg(1, 22050, audiotest::sine(2000, 1, 22050, 300.0, 0.3));
    const std::vector<unsigned char> wav = audiotest::makeWav(WavFormat::S16, 1, 22050, std::vector<float>(64, 0.1f));
    testsupport::LogCapture log;
    engine::Sound sound;
    EXPECT_FALSE(engine::decodeSound(ogg, "m.OGG", sound));  // upper case: read as WAV
    EXPECT_TRUE(log.containsPrefix("Audio: blad WAV m.OGG ("));
    EXPECT_TRUE(engine::decodeSound(wav, "m.OGG", sound));
    EXPECT_TRUE(engine::decodeSound(wav, ".ogg", sound));  // the ending alone is no name
    EXPECT_FALSE(engine::decodeSound(wav, "m.ogg", sound));
    EXPECT_EQ(log.count("Audio: blad dekodowania m.ogg"), 1);
    EXPECT_FALSE(engine::decodeSound({}, "e.ogg", sound));
    EXPECT_EQ(log.count("Audio: blad dekodowania e.ogg"), 1);
    EXPECT_FALSE(engine::decodeSound({'R', 'I', 'F', 'F', 1, 2}, "bad.wav", sound));
    EXPECT_TRUE(log.containsPrefix("Audio: blad WAV bad.wav ("));
}

// A sound longer than the decoder's limit keeps its first samples up to the limit, with a log line;
// the limit is what stops a file of tiny packets from decoding into gigabytes.
TEST(AudioDecode, AnOggSoundBeyondTheLimitIsCutThere) {
    const std::vector<unsigned char> ogg = audiotest::makeOgg(2, 22050, audiotest::sine(8000, 2, 22050, 300.0, 0.3));
    testsupport::LogCapture log;
    engine::Sound whole, cut;
    ASSERT_TRUE(engine::decodeSound(ogg, "m.ogg", whole));
    ASSERT_GT(whole.samples.size(), 5000u);
    ASSERT_TRUE(engine::decodeSound(ogg, "m.ogg", cut, 5000));
    ASSERT_EQ(cut.samples.size(), 5000u);
    EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), whole.samples.begin()));
    EXPECT_EQ(log.count("Audio: m.ogg jest za dlugi, ucinam po 5000 probkach"), 1);
}

// A chained file decodes stream after stream; a decode told to stop fails quietly and leaves its
// output as it was.
TEST(AudioDecode, AChainedTrackDecodesWholeAndACancelledOneKeepsNothing) {
    const std::vector<unsigned char> second = audiotest::makeOgg(1, 22050, audiotest::sine(22050, 1, 22050, 220.0, 0.4));
    engine::Sound one, three;
    ASSERT_TRUE(engine::decodeSound(second, "a.ogg", one));
    const std::vector<unsigned char> chained = audiotest::chainOgg(second, 3);
    ASSERT_TRUE(engine::decodeSound(chained, "a.ogg", three));
    EXPECT_EQ(three.samples.size(), 3 * one.samples.size());

    testsupport::LogCapture log;
    std::atomic<bool> cancel{true};
    engine::Sound stopped;
    stopped.sampleRate = 1234;
    EXPECT_FALSE(engine::decodeSound(chained, "a.ogg", stopped, engine::kMaxDecodedSamples, &cancel));
    EXPECT_TRUE(stopped.samples.empty());
    EXPECT_EQ(stopped.sampleRate, 1234);
    EXPECT_EQ(log.count("Audio: blad dekodowania a.ogg"), 0);
}

// A track is decoded into one buffer sized from what its last page says, so the decode thread
// never copies a growing buffer nor hands outgrown ones back while the game runs; a file cut
// between pages is sized by its new last page.
TEST(AudioDecode, AnOggTrackFillsOneBufferSizedByItsLastPage) {
    // Noise, so that the sound spans several pages.
    std::vector<float> noise(2 * 44100);
    std::uint32_t state = 7;
    for (float& v : noise) v = static_cast<float>((state = state * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    const std::vector<unsigned char> ogg = audiotest::makeOgg(2, 22050, noise);
    engine::Sound whole;
    ASSERT_TRUE(engine::decodeSound(ogg, "m.ogg", whole));
    EXPECT_EQ(whole.samples.size(), 44100u);
    EXPECT_EQ(whole.samples.capacity(), whole.samples.size());

    std::size_t lastPage = 0;
    for (std::size_t i = 0; i + 4 <= ogg.size(); ++i)
        if (std::memcmp(&ogg[i], "OggS", 4) == 0) lastPage = i;
    const std::vector<unsigned char> cut(ogg.begin(), ogg.begin() + static_cast<long>(lastPage));
    engine::Sound part;
    ASSERT_TRUE(engine::decodeSound(cut, "m.ogg", part));
    EXPECT_LT(part.samples.size(), whole.samples.size());
    EXPECT_EQ(part.samples.capacity(), part.samples.size());
    EXPECT_TRUE(std::equal(part.samples.begin(), part.samples.end(), whole.samples.begin()));
}

// Damaged files, as a replaced or half-written music file may be: each one either decodes or
// fails with the decoder's message, and never takes the game down. The first damage flips one
// bit of a codebook in the setup header, which once freed a wild pointer while closing the
// decoder; the seeded flips and cuts found that and huge allocations besides.
TEST(AudioDecode, DamagedOggFilesDecodeOrFailCleanly) {
    const std::vector<unsigned char> intact = audiotest::makeOgg(1, 22050, audiotest::sine(4000, 1, 22050, 440.0, 0.5));
    ASSERT_GT(intact.size(), 400u);
    std::vector<std::vector<unsigned char>> damaged;
    damaged.push_back(intact);
    damaged.back()[163] ^= 1u << 2;
    for (std::size_t cut = 0; cut < intact.size(); cut += 16)
        damaged.emplace_back(intact.begin(), intact.begin() + static_cast<long>(cut));
    std::mt19937 rng(4);
    for (int i = 0; i < 1500; ++i) {
        std::vector<unsigned char> b = intact;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
        if (rng() % 3 == 0) b.resize(rng() % b.size());
        damaged.push_back(std::move(b));
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        testsupport::LogCapture log;
        engine::Sound sound;
        if (engine::decodeSound(damaged[i], "x.ogg", sound)) {
            EXPECT_FALSE(sound.samples.empty()) << "damage " << i;
            EXPECT_GT(sound.sampleRate, 0) << "damage " << i;
        } else {
            EXPECT_TRUE(sound.samples.empty()) << "damage " << i;
            EXPECT_EQ(log.count("Audio: blad dekodowania x.ogg"), 1) << "damage " << i;
        }
    }
    engine::Sound sound;
    ASSERT_TRUE(engine::decodeSound(intact, "x.ogg", sound));
    EXPECT_NEAR(static_cast<double>(sound.samples.size()), 4000.0, 64.0);
}

// A file of several pages cut at a page boundary keeps the whole pages before the cut: the more
// pages, the more sound.
TEST(AudioDecode, AnOggFileCutBetweenPagesKeepsThePagesBeforeTheCut) {
    std::vector<float> noise(44100);
    std::uint32_t state = 1;
    for (float& v : noise) v = static_cast<float>((state = state * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    const std::vector<unsigned char> longer = audiotest::makeOgg(1, 22050, noise);
    std::vector<std::size_t> pageStarts;
    for (std::size_t i = 0; i + 4 <= longer.size(); ++i)
        if (std::memcmp(&longer[i], "OggS", 4) == 0) pageStarts.push_back(i);
    pageStarts.push_back(longer.size());
    ASSERT_GE(pageStarts.size(), 6u);  // two header pages, at least three of sound, the end
    std::size_t previous = 0;
    for (std::size_t p = 3; p < pageStarts.size(); ++p) {
        const std::vector<unsigned char> cut(longer.begin(), longer.begin() + static_cast<long>(pageStarts[p]));
        engine::Sound part;
        ASSERT_TRUE(engine::decodeSound(cut, "x.ogg", part)) << "pages " << p;
        EXPECT_GT(part.samples.size(), previous) << "pages " << p;
        previous = part.samples.size();
    }
    EXPECT_NEAR(static_cast<double>(previous), 44100.0, 64.0);
}

class AudioLoading : public ::testing::Test {
protected:
    void TearDown() override { audio.shutdown(); }

    // Runs update until no decode is pending (bounded).
    void collect() {
        for (int i = 0; i < 2000 && !audio.jobs.empty(); ++i) {
            audio.update();
            if (!audio.jobs.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(audio.jobs.empty());
    }
    int musicVoices() const {
        int n = 0;
        for (const engine::Voice& v : audio.voices) n += (v.sound >= 0 && v.music) ? 1 : 0;
        return n;
    }

    testsupport::ScratchAssets files;
    engine::Audio audio;
};

TEST_F(AudioLoading, EffectsLoadNowAndMissingFilesGiveMinusOne) {
    files.write("sfx/hit.wav", audiotest::makeWav(WavFormat::S16, 2, 22050, std::vector<float>(200, 0.2f)));
    testsupport::LogCapture log;
    EXPECT_EQ(audio.loadSound(files.name("sfx/hit.wav").c_str()), 0);
    ASSERT_EQ(audio.sounds.size(), 1u);
    EXPECT_EQ(audio.sounds[0].samples.size(), 100u);
    EXPECT_EQ(audio.sounds[0].sampleRate, 22050);

    const std::string missing = files.name("sfx/none.wav");
    EXPECT_EQ(audio.loadSound(missing.c_str()), -1);
    EXPECT_EQ(audio.loadMusicAsync(missing.c_str()), -1);
    EXPECT_EQ(log.count("Audio: brak pliku " + missing), 2);
    EXPECT_EQ(audio.sounds.size(), 1u);
    EXPECT_TRUE(audio.jobs.empty());
}

TEST_F(AudioLoading, MusicRequestedWhileLoadingStartsWhenCollected) {
    files.write("music/a.ogg", audiotest::makeOgg(2, 22050, audiotest::sine(22050, 2, 22050, 220.0, 0.4)));
    files.write("music/b.ogg", audiotest::makeOgg(1, 22050, audiotest::sine(22050, 1, 22050, 330.0, 0.4)));
    audio.stream = audiotest::makeDetachedStream();
    ASSERT_NE(audio.stream, nullptr);

    const int a = audio.loadMusicAsync(files.name("music/a.ogg").c_str());
    ASSERT_EQ(a, 0);
    EXPECT_TRUE(audio.sounds[a].loading);
    EXPECT_TRUE(audio.sounds[a].samples.empty());
    audio.playMusic(a, 2.0f);
    EXPECT_EQ(audio.currentMusic, a);
    EXPECT_EQ(musicVoices(), 0);  // nothing to play yet
    collect();
    EXPECT_FALSE(audio.sounds[a].loading);
    EXPECT_NEAR(static_cast<double>(audio.sounds[a].samples.size()), 22050.0, 64.0);
    ASSERT_EQ(musicVoices(), 1);
    EXPECT_EQ(audio.voices[0].sound, a);
    EXPECT_EQ(audio.voices[0].level, 0.0f);
    EXPECT_FLOAT_EQ(audio.voices[0].fadeRate, 0.5f);  // the last requested fade

    // A track that was requested and then replaced only becomes loaded.
    const int b = audio.loadMusicAsync(files.name("music/b.ogg").c_str());
    audio.playMusic(b, 1.0f);
    audio.playMusic(a, 1.0f);  // back to a before b arrives (a's old voice is fading out)
    const int before = musicVoices();
    collect();
    EXPECT_FALSE(audio.sounds[b].samples.empty());
    EXPECT_EQ(musicVoices(), before);
    for (const engine::Voice& v : audio.voices) EXPECT_NE(v.sound, b);
}

TEST_F(AudioLoading, ASoundUnloadedWhileDecodingStaysEmpty) {
    files.write("music/a.ogg", audiotest::makeOgg(1, 22050, audiotest::sine(44100, 1, 22050, 220.0, 0.4)));
    const int a = audio.loadMusicAsync(files.name("music/a.ogg").c_str());
    audio.unload(a);
    EXPECT_FALSE(audio.sounds[a].loading);
    collect();
    EXPECT_TRUE(audio.sounds[a].samples.empty());
    EXPECT_FALSE(audio.sounds[a].loading);
}

TEST_F(AudioLoading, AFailedMusicDecodeLeavesItsEntryEmptyAndNotLoading) {
    files.write("music/broken.ogg", {'O', 'g', 'g', 'S', 0, 0, 0});
    testsupport::LogCapture log;
    const std::string name = files.name("music/broken.ogg");
    const int id = audio.loadMusicAsync(name.c_str());
    ASSERT_GE(id, 0);
    collect();
    EXPECT_TRUE(audio.sounds[id].samples.empty());
    EXPECT_FALSE(audio.sounds[id].loading);
    EXPECT_EQ(log.count("Audio: blad dekodowania " + name), 1);
}

// A track is read on its own thread, not on the caller's; a file that was found but cannot be
// read there counts as a failed decode.
std::thread::id readerThread;
bool recordReader(const char* name, std::vector<unsigned char>& out) {
    readerThread = std::this_thread::get_id();
    return engine::readAsset(name, out);
}
bool refuseRead(const char*, std::vector<unsigned char>&) { return false; }

TEST_F(AudioLoading, MusicIsReadOnItsOwnThreadAndAnUnreadableFileLoadsNothing) {
    files.write("music/a.ogg", audiotest::makeOgg(1, 22050, audiotest::sine(22050, 1, 22050, 220.0, 0.4)));
    readerThread = {};
    audio.readFile = recordReader;
    const int a = audio.loadMusicAsync(files.name("music/a.ogg").c_str());
    ASSERT_GE(a, 0);
    collect();
    EXPECT_NE(readerThread, std::thread::id{}) << "the file was never read";
    EXPECT_NE(readerThread, std::this_thread::get_id());
    EXPECT_FALSE(audio.sounds[a].samples.empty());

    testsupport::LogCapture log;
    audio.readFile = refuseRead;
    const std::string name = files.name("music/a.ogg");
    const int b = audio.loadMusicAsync(name.c_str());
    ASSERT_GE(b, 0) << "the file exists";
    collect();
    EXPECT_TRUE(audio.sounds[b].samples.empty());
    EXPECT_FALSE(audio.sounds[b].loading);
    EXPECT_EQ(log.count("Audio: brak pliku " + name), 1);
}

// Quitting must not wait for a track's decode: the decode stops at its next block, the load counts
// as failed and the entry stays empty.
TEST_F(AudioLoading, CancellingStopsALongDecodeLongBeforeItsEnd) {
    // Ten minutes of sound, a second or more of decoding on any computer.
    constexpr int kSeconds = 600;
    const std::vector<unsigned char> second = audiotest::makeOgg(1, 22050, audiotest::sine(22050, 1, 22050, 220.0, 0.4));
    files.write("music/long.ogg", audiotest::chainOgg(second, kSeconds));
    const int id = audio.loadMusicAsync(files.name("music/long.ogg").c_str());
    ASSERT_GE(id, 0);
    ASSERT_EQ(audio.jobs.size(), 1u);
    const engine::MusicLoadJob& job = *audio.jobs[0];

    audio.cancelDecodes();
    EXPECT_TRUE(job.done.load());
    EXPECT_FALSE(job.ok);
    EXPECT_LT(job.decoded.samples.size(), std::size_t{kSeconds} * 22050u);
    audio.update();
    EXPECT_TRUE(audio.jobs.empty());
    EXPECT_FALSE(audio.sounds[id].loading);
    EXPECT_TRUE(audio.sounds[id].samples.empty());
}

TEST_F(AudioLoading, ShutdownJoinsRunningDecodesAndEmptiesTheBank) {
    files.write("music/a.ogg", audiotest::makeOgg(2, 44100, audiotest::sine(44100 * 2, 2, 44100, 220.0, 0.4)));
    for (int i = 0; i < 4; ++i) ASSERT_GE(audio.loadMusicAsync(files.name("music/a.ogg").c_str()), 0);
    audio.shutdown();
    EXPECT_TRUE(audio.jobs.empty());
    EXPECT_TRUE(audio.sounds.empty());
    EXPECT_EQ(audio.stream, nullptr);
}

// One helper thread decodes every track, in the order asked, and a shutdown does not leave the
// audio unable to load: the next request starts the helper again.
TEST_F(AudioLoading, TracksDecodeInTurnOnOneHelperThatStartsAgainAfterAShutdown) {
    files.write("music/a.ogg", audiotest::makeOgg(1, 22050, audiotest::sine(22050, 1, 22050, 220.0, 0.4)));
    files.write("music/b.ogg", audiotest::makeOgg(1, 22050, audiotest::sine(11025, 1, 22050, 330.0, 0.4)));
    const int a = audio.loadMusicAsync(files.name("music/a.ogg").c_str());
    const int b = audio.loadMusicAsync(files.name("music/b.ogg").c_str());
    const int again = audio.loadMusicAsync(files.name("music/a.ogg").c_str());
    collect();
    EXPECT_EQ(audio.sounds[a].samples.size(), 22050u);
    EXPECT_EQ(audio.sounds[b].samples.size(), 11025u);
    EXPECT_EQ(audio.sounds[again].samples, audio.sounds[a].samples);
    audio.unload(a);
    audio.shutdown();
    EXPECT_TRUE(audio.helper.idle());

    const int later = audio.loadMusicAsync(files.name("music/b.ogg").c_str());
    ASSERT_GE(later, 0);
    collect();
    EXPECT_EQ(audio.sounds[later].samples.size(), 11025u);
    EXPECT_FALSE(audio.sounds[later].loading);
}

}  // namespace
