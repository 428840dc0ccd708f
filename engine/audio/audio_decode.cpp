#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
// Only the memory reader below is used, not the library's stdio callbacks.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "engine/audio/audio.h"

namespace engine {
namespace {

bool isOggName(const std::string& name) { return name.size() >= 5 && name.compare(name.size() - 4, 4, ".ogg") == 0; }

// The file's bytes as a stream the Ogg Vorbis decoder reads once, front to back. Without seeking
// the decoder never searches a damaged file for the streams chained after the first; it meets
// them, if at all, as it decodes.
struct MemoryReader {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, reader->size - reader->position) / size * size;
    if (n > 0) std::memcpy(out, reader->bytes + reader->position, n);
    reader->position += n;
    return n / size;
}

// How many samples the file decodes to, as its last page says (the granule position of the last
// page that ends a packet counts its stream's samples up to there), or 0 when no page says. It is
// only a hint for the first size of the buffer: a damaged or chained file may decode to more or
// fewer samples, and the buffer then grows or keeps its spare room as before. Reserving the
// whole track at once spares the decode thread the copies of a growing buffer and the process
// the release of each outgrown one, which interrupts every other thread of the game.
std::size_t decodedLengthHint(const std::vector<unsigned char>& bytes) {
    constexpr std::size_t kPageHeader = 27;
    constexpr std::size_t kLastPageReach = 65536;  // an Ogg page is at most 65307 bytes long
    if (bytes.size() < kPageHeader) return 0;
    const std::size_t lowest = bytes.size() > kLastPageReach ? bytes.size() - kLastPageReach : 0;
    for (std::size_t i = bytes.size() - kPageHeader + 1; i-- > lowest;) {
        if (bytes[i] != 'O' || bytes[i + 1] != 'g' || bytes[i + 2] != 'g' || bytes[i + 3] != 'S') continue;
        std::uint64_t granule = 0;
        for (int k = 7; k >= 0; --k) granule = (granule << 8) | bytes[i + 6 + static_cast<std::size_t>(k)];
        if (granule == UINT64_MAX) continue;  // no packet ends on this page
        return granule < SIZE_MAX ? static_cast<std::size_t>(granule) : SIZE_MAX;
    }
    return 0;
}

// Decodes the first logical stream, and any chained after it in the same format, into mono:
// each frame's channels are summed and divided by their count in integers, truncated toward
// zero. A damaged stretch the decoder can step over is skipped; at any other error the decode
// keeps what it has, and so it does at maxSamples.
bool decodeOgg(const std::vector<unsigned char>& bytes, const std::string& name, Sound& out,
               std::size_t maxSamples, const std::atomic<bool>* cancel) {
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    const ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        SDL_Log("Audio: blad dekodowania %s", name.c_str());
        return false;
    }
    const vorbis_info* first = ov_info(&file, -1);
    const int channels = first ? first->channels : 0;
    const long rate = first ? first->rate : 0;
    std::vector<std::int16_t> mono;
    if (channels >= 1 && rate > 0 && rate <= INT32_MAX) {
        // Bounded by the cut below and by a length no real bit rate reaches from this many bytes.
        constexpr std::size_t kMostSamplesPerByte = 64;
        const std::size_t most = std::min(maxSamples, bytes.size() * kMostSamplesPerByte);
        mono.reserve(std::min(decodedLengthHint(bytes), most));
        constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
        std::vector<std::int16_t> block(4096 * static_cast<std::size_t>(channels));
        for (;;) {
            // Asked between blocks (a tenth of a second of sound each), so that quitting never
            // waits for the rest of a track.
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                ov_clear(&file);
                return false;
            }
            int link = 0;
            const long got = ov_read(&file, reinterpret_cast<char*>(block.data()),
                                     static_cast<int>(block.size() * sizeof(std::int16_t)), kBigEndian, 2, 1, &link);
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            // A chained stream of another layout would be read as the wrong channels or speed.
            const vorbis_info* current = ov_info(&file, -1);
            if (!current || current->channels != channels || current->rate != rate) break;
            std::size_t frames = static_cast<std::size_t>(got) / (sizeof(std::int16_t) * channels);
            const bool tooLong = frames > maxSamples - mono.size();
            if (tooLong) frames = maxSamples - mono.size();
            for (std::size_t k = 0; k < frames; ++k) {
                int sum = 0;
                const std::int16_t* frame = block.data() + k * channels;
                for (int c = 0; c < channels; ++c) sum += frame[c];
                mono.push_back(static_cast<std::int16_t>(sum / channels));
            }
            if (tooLong) {
                SDL_Log("Audio: %s jest za dlugi, ucinam po %zu probkach", name.c_str(), mono.size());
                break;
            }
        }
    }
    ov_clear(&file);
    if (mono.empty()) {
        SDL_Log("Audio: blad dekodowania %s", name.c_str());
        return false;
    }
    out.sampleRate = static_cast<std::int32_t>(rate);
    out.samples = std::move(mono);
    return true;
}

bool decodeWav(const std::vector<unsigned char>& bytes, const std::string& name, Sound& out) {
    SDL_AudioSpec source;
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_IOStream* io = SDL_IOFromConstMem(bytes.data(), bytes.size());
    if (!SDL_LoadWAV_IO(io, true, &source, &data, &length)) {
        SDL_Log("Audio: blad WAV %s (%s)", name.c_str(), SDL_GetError());
        return false;
    }
    SDL_AudioSpec target;
    target.format = SDL_AUDIO_S16LE;
    target.channels = 1;
    target.freq = source.freq;
    Uint8* converted = nullptr;
    int convertedLength = 0;
    const bool ok =
        SDL_ConvertAudioSamples(&source, data, static_cast<int>(length), &target, &converted, &convertedLength);
    SDL_free(data);
    if (!ok) return false;
    out.sampleRate = source.freq;
    out.samples.resize(static_cast<std::size_t>(convertedLength) / sizeof(std::int16_t));
    if (!out.samples.empty()) std::memcpy(out.samples.data(), converted, out.samples.size() * sizeof(std::int16_t));
    SDL_free(converted);
    return true;
}

}  // namespace

bool decodeSound(const std::vector<unsigned char>& bytes, const std::string& name, Sound& out,
                 std::size_t maxSamples, const std::atomic<bool>* cancel) {
    if (isOggName(name)) return decodeOgg(bytes, name, out, maxSamples, cancel);
    return decodeWav(bytes, name, out);
}

}  // namespace engine
