#pragma once
// RIFF/WAVE writer: mono 16-bit PCM, the format the mixer keeps its sound bank in.
#include <cstdint>
#include <vector>

namespace assetgen::audio {

// Float samples in [-1, 1] (anything beyond is clamped) at `rate` into the bytes of a WAV file.
std::vector<std::uint8_t> encodeWav(const std::vector<float>& mono, int rate);

}  // namespace assetgen::audio
