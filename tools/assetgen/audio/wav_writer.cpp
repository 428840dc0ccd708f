/*
 * Builds a WAV file in memory: encodeWav writes the 44-byte header field by field, then the
 * samples, through helpers that append little-endian values, so the order of calls is the file
 * layout.
 */
#include "tools/assetgen/audio/wav_writer.h"

#include <algorithm>
#include <cmath>

namespace assetgen::audio {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<float>& mono, int rate) {
    const std::uint32_t dataBytes = std::uint32_t(mono.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, std::uint32_t(rate));
    put32(out, std::uint32_t(rate) * 2);
    put16(out, 2);   // block align
    put16(out, 16);  // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float v : mono) {
        // Scaling by 32767 keeps both ends inside 16 bits: 1.0 gives 32767 and -1.0 gives -32767.
        const float c = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
        const int s = int(std::lround(c));
        put16(out, std::uint32_t(std::uint16_t(std::int16_t(s))));
    }
    return out;
}

}  // namespace assetgen::audio
