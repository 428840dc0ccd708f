#pragma once
// Effects for loops. The input is one period of a repeating signal; each effect runs over it
// twice and keeps the second pass, so its state at the start already holds the tails of the
// end and the result repeats seamlessly.
#include "tools/assetgen/audio/synth.h"

namespace assetgen::audio {

// Mono reverb (eight damped combs into four all-passes); size 0..1 sets the decay time.
Buffer loopReverb(const Buffer& in, float size);
// Feedback echo with a darkening loop filter.
Buffer loopEcho(const Buffer& in, int delaySamples, float feedback);
// In-place gentle high-pass that removes DC and sub-sonic rumble.
void loopHighpass(Buffer& b, float hz);

}  // namespace assetgen::audio
