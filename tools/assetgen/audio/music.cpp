// The soundtrack: every piece of the song table rendered as a seamless loop and written as
// "audio/music/<name>.ogg" (mono, 44100 Hz, Ogg Vorbis).
//
// The game's mixer crossfades a looping track with a fresh copy of itself: when the read
// position reaches (length - 1) - window, a second voice starts at sample 0 and the two
// overlap for the window (3 s at 44100 Hz). So each file is one period of the loop followed
// by a tail of window + 1 samples that repeats the period's start: during the crossfade both
// voices play the same music, and the seam cannot be heard. The mixer may start the second
// voice up to one audio block out of step, so the loop opens with sustained sound only, where
// two slightly shifted copies still blend.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/assetgen/audio/ogg_writer.h"
#include "tools/assetgen/audio/songs.h"
#include "tools/assetgen/generator.h"

namespace assetgen::audio {
namespace {

constexpr double kMixerCrossfadeSeconds = 3.0;
constexpr long kCrossfadeSamples = long(kSampleRate * kMixerCrossfadeSeconds);
constexpr float kVorbisQuality = 0.4f;

bool renderTrack(const SongSpec& song, std::vector<std::uint8_t>& file) {
    const Buffer loop = renderSongLoop(song, kMixerCrossfadeSeconds + 0.25);
    // The mixer only crossfades tracks longer than four windows; shorter ones would click.
    if (long(loop.size()) <= 4 * kCrossfadeSamples) {
        std::fprintf(stderr, "assetgen: music '%s' is too short for a loop (%zu samples)\n", song.name, loop.size());
        return false;
    }
    Buffer samples = loop;
    samples.insert(samples.end(), loop.begin(), loop.begin() + (kCrossfadeSamples + 1));
    OggSettings settings;
    settings.rate = kSampleRate;
    settings.quality = kVorbisQuality;
    settings.serial = std::uint32_t(hashName(song.name));
    settings.title = song.name;
    return encodeOggVorbis(samples, settings, file);
}

}  // namespace
}  // namespace assetgen::audio

QV_ASSET_GENERATOR(music) {
    using namespace assetgen::audio;
    const std::vector<SongSpec> songs = soundtrackSongs();
    std::vector<std::vector<std::uint8_t>> files(songs.size());
    std::vector<char> rendered(songs.size(), 0);

    // Tracks are independent: workers take them one at a time, each result goes to its own slot,
    // and the files are written in table order afterwards, so timing never shows in the output.
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (std::size_t i = next.fetch_add(1); i < songs.size(); i = next.fetch_add(1))
            rendered[i] = renderTrack(songs[i], files[i]) ? 1 : 0;
    };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = std::min<unsigned>(hardware, unsigned(songs.size())) - 1;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();

    bool ok = true;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (!rendered[i]) {
            ok = false;
            continue;
        }
        ok = ctx.writeFile(std::string("audio/music/") + songs[i].name + ".ogg", files[i]) && ok;
    }
    return ok;
}
