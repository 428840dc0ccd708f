#include <cstdlib>
#include <cstring>
#include <mutex>

#include <SDL3/SDL.h>

#include "engine/audio/audio.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

bool isOggName(const std::string& name) { return name.size() >= 5 && name.compare(name.size() - 4, 4, ".ogg") == 0; }

// Opening a decoder rewrites a table that every decoder shares, so decoders on different threads
// open one at a time; the decoding itself runs in parallel.
std::mutex& vorbisOpenMutex() {
    static std::mutex mutex;
    return mutex;
}

// The whole file as interleaved 16-bit frames (like stb_vorbis_decode_memory). The frame count,
// or -1; the buffer is the caller's to free() whenever it is not null.
int decodeVorbis(const std::vector<unsigned char>& bytes, int& channels, int& rate, short*& output) {
    output = nullptr;
    if (bytes.empty()) return -1;
    int error = 0;
    stb_vorbis* vorbis;
    {
        std::lock_guard<std::mutex> lock(vorbisOpenMutex());
        vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    }
    if (!vorbis) return -1;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    channels = info.channels;
    rate = static_cast<int>(info.sample_rate);
    const std::size_t chunk = static_cast<std::size_t>(channels) * 4096;
    std::size_t capacity = chunk;
    std::size_t used = 0;
    int frames = 0;
    output = static_cast<short*>(std::malloc(capacity * sizeof(short)));
    if (!output) {
        stb_vorbis_close(vorbis);
        return -1;
    }
    for (;;) {
        const int n =
            stb_vorbis_get_frame_short_interleaved(vorbis, channels, output + used, static_cast<int>(capacity - used));
        if (n == 0) break;
        frames += n;
        used += static_cast<std::size_t>(n) * channels;
        if (used + chunk > capacity) {
            capacity *= 2;
            short* grown = static_cast<short*>(std::realloc(output, capacity * sizeof(short)));
            if (!grown) {
                stb_vorbis_close(vorbis);
                return -1;
            }
            output = grown;
        }
    }
    stb_vorbis_close(vorbis);
    return frames;
}

bool decodeOgg(const std::vector<unsigned char>& bytes, const std::string& name, Sound& out) {
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    const int frames = decodeVorbis(bytes, channels, rate, decoded);
    if (frames <= 0 || !decoded || channels < 1) {
        std::free(decoded);
        SDL_Log("Audio: blad dekodowania %s", name.c_str());
        return false;
    }
    out.sampleRate = rate;
    out.samples.resize(static_cast<std::size_t>(frames));
    // Channels are averaged in integers, the quotient truncated toward zero.
    for (int k = 0; k < frames; ++k) {
        int sum = 0;
        const short* frame = decoded + static_cast<std::size_t>(k) * channels;
        for (int c = 0; c < channels; ++c) sum += frame[c];
        out.samples[k] = static_cast<std::int16_t>(sum / channels);
    }
    std::free(decoded);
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

bool decodeSound(const std::vector<unsigned char>& bytes, const std::string& name, Sound& out) {
    if (isOggName(name)) return decodeOgg(bytes, name, out);
    return decodeWav(bytes, name, out);
}

}  // namespace engine
