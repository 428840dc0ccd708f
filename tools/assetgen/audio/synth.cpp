/*
 * Signal toolkit for the generated audio: sine and exponential approximations, seeded noise,
 * oscillator and envelope shapes, filter coefficients and whole-buffer operations. The maths
 * carries the rest: expApprox() gives the decay and one-pole factors, sinTurns() the sine table
 * and the Svf coefficients. The table is filled during this file's static initialisation, so
 * static initialisers elsewhere can't rely on it.
 */
#include "tools/assetgen/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen::audio {

// ---- maths ---------------------------------------------------------------------------------

double sinTurns(double turns) {
    double t = turns - std::floor(turns);  // [0, 1)
    if (t >= 0.5) t -= 1.0;                // [-0.5, 0.5)
    // Mirrors the outer quarters inward, where the series converges fast: 0.4 turns becomes 0.1,
    // which has the same sine, 0.588.
    if (t > 0.25) t = 0.5 - t;             // fold into [-0.25, 0.25]
    if (t < -0.25) t = -0.5 - t;
    const double x = 2.0 * kPi * t;
    const double x2 = x * x;
    // Taylor series to x^15; |x| <= π/2 keeps the error near 1e-12.
    double term = x, sum = x;
    for (int n = 1; n <= 7; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double expApprox(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    const double ln2 = 0.69314718055994530942;
    // Splits off the nearest power of two so the series only sees a small r. For x = 1, kd is 1
    // and r is 0.307; the sum 1.359 doubled gives 2.718.
    const double kd = std::floor(x / ln2 + 0.5);
    const double r = x - kd * ln2;  // |r| <= ln2 / 2
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term *= r / double(n);
        sum += term;
    }
    return std::ldexp(sum, int(kd));
}

float tanhApprox(float x) {
    // Padé form; reaches ±1 with zero slope at |x| = 3, which is all a soft clipper needs.
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

double midiToHz(double midi) { return 440.0 * exp2Approx((midi - 69.0) / 12.0); }

float gSinTable[kSinTableSize + 1];

namespace {
const bool sinTableFilled = [] {
    // Filled up to and including kSinTableSize, so a lookup in the last cell has a right-hand
    // neighbour without wrapping.
    for (int i = 0; i <= kSinTableSize; ++i) gSinTable[i] = float(sinTurns(double(i) / kSinTableSize));
    return true;
}();
}  // namespace

// ---- noise ---------------------------------------------------------------------------------

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
    // The + 1 keeps b = 0 from dropping out; otherwise mixSeed(0, 0) would be 0.
    std::uint64_t z = a + 0x9E3779B97F4A7C15ULL * (b + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t hashName(const char* text) {
    std::uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a
    for (const char* p = text; *p; ++p) h = (h ^ std::uint8_t(*p)) * 0x100000001B3ULL;
    return h;
}

Rng::Rng(std::uint64_t seed) : state_(mixSeed(seed, 0x5EED)) {
    // A zero state would stay zero through the shifts and yield nothing but zeros.
    if (state_ == 0) state_ = 0x2545F4914F6CDD1DULL;
}

std::uint32_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return std::uint32_t((state_ * 0x2545F4914F6CDD1DULL) >> 32);
}

// Keeps 24 bits, as many as a float holds exactly, so the result never rounds up to 1.
float Rng::unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
float Rng::bipolar() { return unit() * 2.0f - 1.0f; }
// Scales by the high half of a product: for n = 6, a draw of 2^31 gives 3. With n <= 1 no draw is
// used up, so the sequence doesn't advance.
int Rng::below(int n) { return n <= 1 ? 0 : int((std::uint64_t(next()) * std::uint64_t(n)) >> 32); }

// ---- oscillators ---------------------------------------------------------------------------

float polyBlep(float t, float dt) {
    if (dt <= 0.0f) return 0.0f;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float pulseWave(float phase, float dt, float width) {
    // The rising edge lies at phase 0 and the falling one at width; each gets its own correction,
    // the second with the opposite sign.
    float v = phase < width ? 1.0f : -1.0f;
    v += polyBlep(phase, dt);
    float t2 = phase - width;
    if (t2 < 0.0f) t2 += 1.0f;
    v -= polyBlep(t2, dt);
    return v;
}

// ---- envelopes -----------------------------------------------------------------------------

Decay::Decay(float start, float tauSeconds) : value(start) {
    factor = tauSeconds <= 0.0f ? 0.0f : float(expApprox(-1.0 / (double(tauSeconds) * kSampleRate)));
}

void renderAdsr(const Adsr& a, int gateSamples, float* env, int n) {
    const int attack = std::max(1, secondsToSamples(a.attack));
    const float decayMul = a.decay <= 0.0f ? 0.0f : float(expApprox(-1.0 / (double(a.decay) * kSampleRate)));
    const float releaseMul = a.release <= 0.0f ? 0.0f : float(expApprox(-1.0 / (double(a.release) * kSampleRate)));
    float level = 0.0f;
    float over = 1.0f - a.sustain;  // part above the sustain level, decaying
    for (int i = 0; i < n; ++i) {
        if (i < gateSamples) {
            if (i < attack) {
                // Counting from i + 1 makes the attack end on exactly 1: with 4 samples, 0.25,
                // 0.5, 0.75, 1. A gate that closes earlier releases from the level reached.
                level = float(i + 1) / float(attack);
            } else {
                over *= decayMul;
                level = a.sustain + over;
            }
        } else {
            level *= releaseMul;
        }
        env[i] = level;
    }
    // The release is cut at -60 dB; a short ramp takes the rest to zero.
    const int ramp = std::min(n - std::min(gateSamples, n), 256);
    for (int i = 0; i < ramp; ++i) env[n - 1 - i] *= float(i) / float(ramp);
}

// 6.91 is ln 1000, the number of time constants needed to fall by 60 dB.
int releaseSamples(const Adsr& a) { return secondsToSamples(double(a.release) * 6.91) + 1; }

// ---- filters -------------------------------------------------------------------------------

void OnePole::setCutoff(float hz) {
    hz = std::clamp(hz, 1.0f, float(kSampleRate) * 0.45f);
    a = float(1.0 - expApprox(-2.0 * kPi * double(hz) / kSampleRate));
}

void Svf::set(float hz, float q) {
    hz = std::clamp(hz, 10.0f, float(kSampleRate) * 0.45f);
    const double half = double(hz) / kSampleRate * 0.5;  // π·f/fs in turns
    // Tangent as sine over cosine, the cosine being the sine a quarter turn ahead. The clamp keeps
    // hz below half the sample rate, where the divisor would reach zero.
    g = float(sinTurns(half) / sinTurns(half + 0.25));
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// ---- buffers -------------------------------------------------------------------------------

void mixInto(Buffer& out, const Buffer& in, long offset, float gain) {
    const long from = std::max(0L, -offset);
    const long to = std::min(long(in.size()), long(out.size()) - offset);
    for (long i = from; i < to; ++i) out[std::size_t(offset + i)] += in[std::size_t(i)] * gain;
}

void mixIntoLoop(Buffer& out, const Buffer& in, long offset, float gain) {
    const long n = long(out.size());
    if (n == 0) return;
    long j = offset % n;
    // The remainder of a negative offset is negative: with n = 100, -1 becomes 99.
    if (j < 0) j += n;
    long k = 0;
    const long total = long(in.size());
    while (k < total) {
        // Runs end at the loop's edge: 25 samples at 90 in a loop of 100 go in as 10, then 15 from
        // the start. Input longer than the loop laps over itself.
        const long run = std::min(n - j, total - k);
        float* o = out.data() + j;
        const float* s = in.data() + k;
        for (long r = 0; r < run; ++r) o[r] += s[r] * gain;
        k += run;
        j = 0;
    }
}

float peakOf(const Buffer& b) {
    float p = 0.0f;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

float rmsOf(const Buffer& b) {
    if (b.empty()) return 0.0f;
    double s = 0.0;
    for (float v : b) s += double(v) * v;
    return float(std::sqrt(s / double(b.size())));
}

void scale(Buffer& b, float gain) {
    for (float& v : b) v *= gain;
}

void fadeEdges(Buffer& b, int fadeIn, int fadeOut) {
    const int n = int(b.size());
    // The outermost samples become exactly 0. In a buffer shorter than both fades together, the
    // overlapping gains multiply.
    for (int i = 0; i < fadeIn && i < n; ++i) b[i] *= float(i) / float(fadeIn);
    for (int i = 0; i < fadeOut && i < n; ++i) b[n - 1 - i] *= float(i) / float(fadeOut);
}

void removeDc(Buffer& b) {
    // Two passes of a gentle one-pole high-pass (~18 Hz), the second one backwards so the
    // phase shifts cancel and transients keep their shape.
    OnePole lp;
    lp.setCutoff(18.0f);
    for (float& v : b) v = lp.highpass(v);
    OnePole lp2;
    lp2.setCutoff(18.0f);
    for (auto it = b.rbegin(); it != b.rend(); ++it) *it = lp2.highpass(*it);
}

void normalise(Buffer& b, float targetRms, float ceiling) {
    const float peak = peakOf(b);
    const float rms = rmsOf(b);
    if (peak <= 0.0f || rms <= 0.0f) return;
    // At most ~3 dB of the peaks go into the limiter; quieter material is left quieter.
    const float gain = std::min(targetRms / rms, 1.4f * ceiling / peak);
    const float knee = 0.72f * ceiling;
    const float room = ceiling - knee;
    for (float& v : b) {
        const float x = v * gain;
        const float a = std::fabs(x);
        if (a <= knee) {
            v = x;
        } else {
            const float y = knee + room * tanhApprox((a - knee) / room);
            v = x < 0.0f ? -y : y;
        }
    }
}

}  // namespace assetgen::audio
