#pragma once
// Small sound files made in memory for the audio tests.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <vorbis/vorbisenc.h>

namespace audiotest {

enum class WavFormat { U8, S16, S32, F32 };

inline void put16(std::vector<unsigned char>& b, std::uint32_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
inline void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
inline void putTag(std::vector<unsigned char>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

// A RIFF WAV file of interleaved samples in [-1, 1].
inline std::vector<unsigned char> makeWav(WavFormat format, int channels, int rate,
                                          const std::vector<float>& interleaved) {
    const int bytesPerSample = format == WavFormat::U8 ? 1 : format == WavFormat::S16 ? 2 : 4;
    std::vector<unsigned char> data;
    for (float x : interleaved) {
        const double c = std::fmax(-1.0, std::fmin(1.0, x));
        switch (format) {
            case WavFormat::U8: data.push_back(static_cast<unsigned char>(std::lround(c * 127.0 + 128.0))); break;
            case WavFormat::S16:
                put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
                break;
            case WavFormat::S32:
                put32(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(c * 2147483647.0))));
                break;
            case WavFormat::F32: {
                float f = static_cast<float>(c);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                put32(data, bits);
                break;
            }
        }
    }
    std::vector<unsigned char> b;
    putTag(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(36 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, format == WavFormat::F32 ? 3 : 1);
    put16(b, static_cast<std::uint32_t>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b, static_cast<std::uint32_t>(rate * channels * bytesPerSample));
    put16(b, static_cast<std::uint32_t>(channels * bytesPerSample));
    put16(b, static_cast<std::uint32_t>(bytesPerSample * 8));
    putTag(b, "data");
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A sine of the given frequency and amplitude, frames long, as interleaved samples; the second
// channel (if any) is scaled by rightScale.
inline std::vector<float> sine(int frames, int channels, int rate, double hz, double amplitude,
                               double rightScale = 1.0) {
    std::vector<float> out;
    for (int k = 0; k < frames; ++k) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * k / rate);
        out.push_back(static_cast<float>(v));
        if (channels == 2) out.push_back(static_cast<float>(v * rightScale));
    }
    return out;
}

// An Ogg Vorbis file (quality 0.1) of interleaved samples in [-1, 1].
inline std::vector<unsigned char> makeOgg(int channels, int rate, const std::vector<float>& interleaved) {
    std::vector<unsigned char> file;
    const int frames = static_cast<int>(interleaved.size()) / channels;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return file;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_page page;
    ogg_packet packet;
    auto appendPage = [&] {
        file.insert(file.end(), page.header, page.header + page.header_len);
        file.insert(file.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    while (ogg_stream_flush(&os, &page) != 0) appendPage();

    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c) buffer[c][k] = interleaved[static_cast<std::size_t>(k) * channels + c];
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page) != 0) appendPage();
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) appendPage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

// copies of an Ogg file one after another as one chained file: each copy's pages get a serial
// number of their own (and their checksum again), so that a decoder takes each as a new stream.
inline std::vector<unsigned char> chainOgg(const std::vector<unsigned char>& file, int copies) {
    std::vector<unsigned char> chained;
    chained.reserve(file.size() * static_cast<std::size_t>(copies));
    for (int copy = 0; copy < copies; ++copy) {
        const std::size_t start = chained.size();
        chained.insert(chained.end(), file.begin(), file.end());
        for (std::size_t at = start; at + 27 <= chained.size();) {
            unsigned char* page = chained.data() + at;
            const std::size_t segments = page[26];
            std::size_t body = 0;
            for (std::size_t k = 0; k < segments; ++k) body += page[27 + k];
            const std::uint32_t serial = 1000u + static_cast<std::uint32_t>(copy);
            for (int k = 0; k < 4; ++k) page[14 + k] = static_cast<unsigned char>(serial >> (8 * k));
            ogg_page header{page, static_cast<long>(27 + segments), page + 27 + segments, static_cast<long>(body)};
            ogg_page_checksum_set(&header);
            at += 27 + segments + body;
        }
    }
    return chained;
}

// The mixer's soft clip, and its inverse for values below 2.4 in magnitude.
inline float softClip(float x) { return x / (std::fabs(x) * 0.5f + 1.0f) * 1.2f; }
inline double unclip(double y) { return y >= 0 ? y / (1.2 - 0.5 * y) : y / (1.2 + 0.5 * y); }

// A device-less stream in the mixer's output format, so that the mixer's play and music calls
// (which need a stream and take its lock) work while the test drives Audio::mix itself.
inline SDL_AudioStream* makeDetachedStream() {
    SDL_AudioSpec spec;
    spec.format = SDL_AUDIO_F32LE;
    spec.channels = 2;
    spec.freq = 44100;
    return SDL_CreateAudioStream(&spec, &spec);
}

}  // namespace audiotest
