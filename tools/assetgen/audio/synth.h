#pragma once
// Building blocks of the sound synthesis: deterministic maths (no libm approximations, so the
// same source gives the same samples on every machine), an integer noise source, band-limited
// oscillators, envelopes, filters and a few mix helpers. Everything works on mono float
// samples at kSampleRate.
#include <cstdint>
#include <vector>

namespace assetgen::audio {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// ---- maths ---------------------------------------------------------------------------------

double sinTurns(double turns);  // sin(2π·turns), accurate to ~1e-11
double expApprox(double x);     // e^x, relative error ~1e-15 (range reduction + series)
inline double exp2Approx(double x) { return expApprox(x * 0.69314718055994530942); }
float tanhApprox(float x);     // smooth saturation: ~tanh near 0, exactly ±1 from |x| = 3
double midiToHz(double midi);  // 69 = A4 = 440 Hz

// sin(2π·phase) for phase in [0, 1) from a 4096-entry table with linear interpolation; the
// oscillators' hot path. The table is filled during static initialisation.
constexpr int kSinTableSize = 4096;
extern float gSinTable[kSinTableSize + 1];
inline float sinTable(float phase) {
    const float x = phase * float(kSinTableSize);
    int i = int(x);
    const float f = x - float(i);
    i &= kSinTableSize - 1;
    return gSinTable[i] + (gSinTable[i + 1] - gSinTable[i]) * f;
}

inline int secondsToSamples(double s) { return int(s * kSampleRate + 0.5); }

// ---- noise ---------------------------------------------------------------------------------

// SplitMix64-seeded xorshift64*: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint32_t next();
    float unit();      // [0, 1)
    float bipolar();   // [-1, 1)
    int below(int n);  // [0, n)
    bool chance(float p) { return unit() < p; }

private:
    std::uint64_t state_;
};

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);
std::uint64_t hashName(const char* text);

// ---- oscillators ---------------------------------------------------------------------------

// A phase accumulator in turns; frequency (0 .. the sample rate) may change every sample.
struct Phase {
    double value = 0.0;
    float advance(double hz) {
        const float p = float(value);
        value += hz * (1.0 / kSampleRate);
        if (value >= 1.0) value -= 1.0;
        return p;
    }
};

float polyBlep(float t, float dt);
// Band-limited sawtooth and pulse: phase in turns, dt = frequency / rate.
inline float sawWave(float phase, float dt) { return 2.0f * phase - 1.0f - polyBlep(phase, dt); }
float pulseWave(float phase, float dt, float width);
inline float triWave(float phase) { return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase; }

// ---- envelopes -----------------------------------------------------------------------------

// Linear attack, exponential decay to the sustain level, exponential release after the gate.
// Time constants are in seconds (the time to fall to 1/e).
struct Adsr {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 1.0f;
    float release = 0.1f;
};
// Fills env[0, n) for a note held gateSamples long.
void renderAdsr(const Adsr& a, int gateSamples, float* env, int n);
// Samples after the gate until the release has fallen by 60 dB.
int releaseSamples(const Adsr& a);

// exp(-t / tau) sampled: multiply by step() each sample.
struct Decay {
    float value = 1.0f;
    float factor = 1.0f;
    Decay(float start, float tauSeconds);
    float step() {
        const float v = value;
        value *= factor;
        return v;
    }
};

// ---- filters -------------------------------------------------------------------------------

struct OnePole {
    float a = 1.0f;
    float z = 0.0f;
    void setCutoff(float hz);
    float lowpass(float x) {
        z += a * (x - z);
        return z;
    }
    float highpass(float x) { return x - lowpass(x); }
};

// Zero-delay-feedback state-variable filter (Simper's form); cutoff may be changed per block.
struct Svf {
    float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
    float low = 0.0f, band = 0.0f, high = 0.0f;
    void set(float hz, float q);
    void process(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

// ---- buffers -------------------------------------------------------------------------------

using Buffer = std::vector<float>;

// out[offset + i] += in[i] * gain, clipped to the buffer.
void mixInto(Buffer& out, const Buffer& in, long offset, float gain);
// The same, wrapping around the end: used for loops, whose notes ring on into the start.
void mixIntoLoop(Buffer& out, const Buffer& in, long offset, float gain);

float peakOf(const Buffer& b);
float rmsOf(const Buffer& b);
void scale(Buffer& b, float gain);
// Fades the first and last samples so a sound starts and ends at zero.
void fadeEdges(Buffer& b, int fadeIn, int fadeOut);
// Removes DC and rumble below ~20 Hz.
void removeDc(Buffer& b);
// Scales towards the target RMS (pushing the peaks at most ~3 dB into the limiter) and rounds
// off everything above 72% of `ceiling` with a soft limiter, so no sample exceeds `ceiling`.
void normalise(Buffer& b, float targetRms, float ceiling);

}  // namespace assetgen::audio
