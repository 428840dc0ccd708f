#pragma once
// Ogg Vorbis writer over libvorbisenc. The encoder is deterministic for the same samples and
// settings, and the stream serial number is given by the caller, so the bytes are reproducible.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::audio {

struct OggSettings {
    int rate = 44100;
    float quality = 0.4f;      // libvorbis VBR quality, -0.1 .. 1.0
    std::uint32_t serial = 1;  // logical stream serial number
    std::string title;         // TITLE comment; empty = none
};

// Mono float samples into the bytes of an Ogg Vorbis file; false (and a message on stderr) when
// the encoder refuses the settings.
bool encodeOggVorbis(const std::vector<float>& mono, const OggSettings& settings, std::vector<std::uint8_t>& out);

}  // namespace assetgen::audio
