/*
 * Turns one period of a repeating signal into a processed period of the same length, using delay
 * lines and one-pole filters whose state carries over between two passes. In the reverb and echo
 * the first pass covers at most the last 12 seconds and its output is dropped; the second covers
 * the whole period. Both return the effect alone, without the dry input, while the high-pass
 * rewrites its buffer.
 */
#include "tools/assetgen/audio/loop_effects.h"

#include <algorithm>
#include <array>

namespace assetgen::audio {
namespace {

// The oldest sample is the output; it is also low-passed into store, scaled by feedback and
// written back with the new input. line must be sized before process runs, since it is indexed at
// once.
struct Comb {
    Buffer line;
    std::size_t pos = 0;
    float feedback = 0.8f, damp = 0.2f, store = 0.0f;
    float process(float x) {
        const float y = line[pos];
        store = y * (1.0f - damp) + store * damp;
        line[pos] = x + store * feedback;
        if (++pos == line.size()) pos = 0;
        return y;
    }
};

// Smears echoes in time: an impulse of 1 comes out at once as -1, then as 1, 0.5 and 0.25 on
// successive trips round the line.
struct Allpass {
    Buffer line;
    std::size_t pos = 0;
    float process(float x) {
        const float b = line[pos];
        const float y = b - x;
        line[pos] = x + b * 0.5f;
        if (++pos == line.size()) pos = 0;
        return y;
    }
};

}  // namespace

Buffer loopReverb(const Buffer& in, float size) {
    static const int combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpassLengths[4] = {556, 441, 341, 225};
    std::array<Comb, 8> combs;
    std::array<Allpass, 4> allpasses;
    // At size 0.5 the lines stretch by 1.05 (1116 becomes 1171 samples) and feedback is 0.835. The
    // clamp holds feedback within 0.7 to 0.97, below 1, so tails decay.
    const float stretch = 0.8f + 0.5f * size;
    for (int i = 0; i < 8; ++i) {
        combs[std::size_t(i)].line.assign(std::size_t(float(combLengths[i]) * stretch), 0.0f);
        combs[std::size_t(i)].feedback = 0.7f + 0.27f * std::clamp(size, 0.0f, 1.0f);
        combs[std::size_t(i)].damp = 0.3f;
    }
    for (int i = 0; i < 4; ++i)
        allpasses[std::size_t(i)].line.assign(std::size_t(float(allpassLengths[i]) * stretch), 0.0f);
    Buffer out(in.size(), 0.0f);
    // The first pass only has to fill the reverb with the end of the loop; older sound has
    // died away long before the start comes round again.
    const std::size_t warm = std::min(in.size(), std::size_t(kSampleRate) * 12);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = pass == 0 ? in.size() - warm : 0; i < in.size(); ++i) {
            const float x = in[i] * 0.12f;
            float s = 0.0f;
            for (Comb& c : combs) s += c.process(x);
            for (Allpass& a : allpasses) s = a.process(s);
            if (pass == 1) out[i] = s;
        }
    }
    return out;
}

Buffer loopEcho(const Buffer& in, int delaySamples, float feedback) {
    Buffer out(in.size(), 0.0f);
    if (delaySamples <= 0 || in.empty()) return out;
    Buffer line(std::size_t(delaySamples), 0.0f);
    std::size_t pos = 0;
    OnePole tone;
    tone.setCutoff(3200.0f);
    const std::size_t warm = std::min(in.size(), std::size_t(kSampleRate) * 12);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = pass == 0 ? in.size() - warm : 0; i < in.size(); ++i) {
            const float y = line[pos];
            line[pos] = in[i] + tone.lowpass(y) * feedback;
            if (++pos == line.size()) pos = 0;
            if (pass == 1) out[i] = y;
        }
    }
    return out;
}

void loopHighpass(Buffer& b, float hz) {
    OnePole lp;
    lp.setCutoff(hz);
    for (float v : b) lp.lowpass(v);  // settle on the loop's own tail
    // lp still holds its state from the pass above, so the first sample gets no start-up jump.
    for (float& v : b) v -= lp.lowpass(v);
}

}  // namespace assetgen::audio
