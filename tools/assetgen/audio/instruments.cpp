/*
 * Turns a note or a drum hit into a buffer of samples by running oscillators, noise and filters
 * one sample at a time. renderNote and renderDrum are the ways in: both seed one Rng, clamp the
 * velocity and pick a routine by enum value. Held instruments take their length and loudness curve
 * from withEnvelope, plucked ones from pluckedString, and struck ones set a length and let Decay
 * objects die away. Oscillators, decays and filters carry state from sample to sample, so they
 * must be stepped once per sample and in order. The Rng is shared within a render, so adding or
 * moving a draw changes what later draws produce. Note loudness is applied once at the end of
 * renderNote, while the drum routines apply their own.
 */
#include "tools/assetgen/audio/instruments.h"

#include <algorithm>
#include <cmath>

namespace assetgen::audio {
namespace {

// Frequency ratio of a pitch offset, with 1200 cents to the octave: 1200 gives about 2, -1200
// about 0.5, and 0 about 1.
double cents(double c) { return exp2Approx(c / 1200.0); }

// Vibrato depth (as a frequency ratio minus one) that fades in after `delay` seconds.
struct Vibrato {
    // Counted in turns, so 1.0 is one full cycle of the wobble.
    Phase phase;
    // Hz, ratio minus one, and seconds. A depth of 14 cents is stored as about 0.0081, so the
    // pitch swings about 0.8% either way.
    float rate, depth, delay;
    Vibrato(float rateHz, float depthCents, float delaySeconds, float startPhase)
        : rate(rateHz), depth(float(cents(depthCents) - 1.0)), delay(delaySeconds) {
        // Callers pass a random start so that voices and notes do not wobble in step.
        phase.value = startPhase;
    }
    // Multiplier for the note's frequency at sample i. The index drives only the fade; the wobble
    // moves on by one sample per call, so call this once per sample, even while the fade is still
    // at zero.
    float ratio(int i) {
        const float t = float(i) / kSampleRate;
        // With a delay of 0.3 s the fade starts at 0.3 s, is half way at 0.55 s and full at 0.8 s.
        // A delay of zero or less means full depth from the first sample.
        const float amount = delay <= 0.0f ? 1.0f : std::clamp((t - delay) / (delay + 0.2f), 0.0f, 1.0f);
        return 1.0f + depth * amount * sinTable(phase.advance(rate));
    }
};

// Loudness curve of a held note. It also sets n, the total length in samples, which callers need
// before they size their output buffer.
Buffer withEnvelope(const Adsr& a, int gate, int& n) {
    // The release is added after the gate, so the note rings on past the moment the key is let go.
    n = gate + releaseSamples(a);
    Buffer env(std::size_t(n), 0.0f);
    renderAdsr(a, gate, env.data(), n);
    return env;
}

// ---- pads ----------------------------------------------------------------------------------

Buffer warmPad(float hz, int gate, float vel, Rng& rng) {
    // Attack, decay and release are in seconds; the third value is the sustain level, here 0.8 of
    // the peak.
    const Adsr a{0.7f, 1.2f, 0.8f, 0.6f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p[3];
    // The offsets are uneven on purpose of movement: at 440 Hz the outer saws lie about 2.3 Hz
    // below and 2.0 Hz above the centre, so their beats do not coincide.
    const double ratio[3] = {cents(-9.0), 1.0, cents(8.0)};
    // Random starts keep the three saws from lining up into one sharp peak at the note's onset.
    for (auto& ph : p) ph.value = rng.unit();
    Phase lfo;
    lfo.value = rng.unit();
    Svf f;
    const float base = 700.0f + 900.0f * vel;
    for (int i = 0; i < n; ++i) {
        const float sweep = sinTable(lfo.advance(0.23));
        // Recomputing the filter every 16th sample is enough for so slow a sweep, and i = 0
        // qualifies, so the filter is set before its first use. At full velocity the base is 1600
        // Hz and the cutoff drifts between 1200 and 2000 Hz.
        if ((i & 15) == 0) f.set(base * (1.0f + 0.25f * sweep), 0.8f);
        float s = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const double h = hz * ratio[k];
            // The second argument is the phase step per sample. It must come from the detuned h,
            // the same frequency that advances the phase.
            s += sawWave(p[k].advance(h), float(h / kSampleRate));
        }
        // Roughly a third, so three saws together peak near the level of one.
        f.process(s * 0.33f);
        out[i] = f.low * env[i];
    }
    return out;
}

// Frequency modulation with two carriers 7 cents apart, each bent by a sine at twice its own
// frequency. Keeping that ratio at a whole number keeps the sidebands harmonic; the detuning gives
// the slow shimmer.
Buffer glassPad(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.35f, 1.5f, 0.7f, 0.8f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase c1, c2, m1, m2;
    c1.value = rng.unit();
    c2.value = rng.unit();
    // Modulation depth that dies away over the note, so the tone starts bright and mellows. At
    // full velocity it starts at 1.8, on top of the constant 0.35 added in the loop.
    Decay index(1.2f * (0.5f + vel), 0.8f);
    const double hz1 = hz * cents(-3.5), hz2 = hz * cents(3.5);
    for (int i = 0; i < n; ++i) {
        // Stepped once and shared by both voices; a second step here would make the brightness
        // fade twice as fast.
        const float idx = 0.35f + index.step();
        const float mod1 = sinTable(m1.advance(hz1 * 2.0));
        const float mod2 = sinTable(m2.advance(hz2 * 2.0));
        // 0.16 is about 1 / (2 pi) and turns the index from radians into turns: an index of 2.15
        // shifts the phase by up to about 0.34 of a cycle.
        float ph1 = c1.advance(hz1) + idx * 0.16f * mod1;
        float ph2 = c2.advance(hz2) + idx * 0.16f * mod2;
        // Modulation can push the phase below 0 or past 1, so it is wrapped back: -0.2 becomes
        // 0.8.
        ph1 -= std::floor(ph1);
        ph2 -= std::floor(ph2);
        out[i] = (sinTable(ph1) + sinTable(ph2)) * 0.5f * env[i];
    }
    return out;
}

// Additive tone: seven sines at fixed multiples of the note, one of them an octave below it.
// Velocity leaves the timbre alone and acts only through the gain in renderNote.
Buffer organ(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.025f, 0.5f, 0.92f, 0.22f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    static const float partial[] = {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f};
    // The weights add up to 2.98, so the factor 0.33 in the loop keeps even a full alignment of
    // the partials just under 1.
    static const float weight[] = {0.45f, 1.0f, 0.55f, 0.3f, 0.32f, 0.16f, 0.2f};
    Phase p[7];
    for (auto& ph : p) ph.value = rng.unit();
    Vibrato vib(6.1f, 4.0f, 0.0f, rng.unit());
    (void)vel;
    for (int i = 0; i < n; ++i) {
        // One ratio for the whole set, so the partials bend together and stay in tune with each
        // other.
        const float r = vib.ratio(i);
        float s = 0.0f;
        for (int k = 0; k < 7; ++k) {
            const double h = hz * partial[k] * r;
            // Leaves out partials too high to be useful and keeps them clear of folding back as
            // false tones. For a 2500 Hz note the sixth multiple, 15000 Hz, sounds and the eighth,
            // 20000 Hz, does not.
            if (h < 16000.0) s += weight[k] * sinTable(p[k].advance(h));
        }
        out[i] = s * 0.33f * env[i];
    }
    return out;
}

// Three detuned saws and a little noise feed three band filters side by side, whose fixed peaks
// give the sound its vowel.
Buffer choir(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.45f, 1.0f, 0.85f, 0.5f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    constexpr int kVoices = 3;
    Phase p[kVoices];
    // Different rates, depths and delays make the voices drift apart like separate singers. Braced
    // lists are evaluated left to right, so the random draws have a fixed order.
    Vibrato vib[kVoices] = {
        {5.1f, 14.0f, 0.2f, rng.unit()}, {5.6f, 12.0f, 0.25f, rng.unit()}, {4.8f, 16.0f, 0.15f, rng.unit()}};
    const double detune[kVoices] = {cents(-10.0), cents(0.5), cents(10.0)};
    for (auto& ph : p) ph.value = rng.unit();
    // The vowel "ah", with a breath of "o" in it for the dark registers.
    Svf f1, f2, f3;
    // The peaks stay at fixed frequencies instead of following the note, so one setting before the
    // loop is enough. Notes under 200 Hz get the lower first peak.
    f1.set(hz < 200.0f ? 600.0f : 750.0f, 5.0f);
    f2.set(1100.0f, 7.0f);
    f3.set(2500.0f, 9.0f);
    OnePole breath;
    breath.setCutoff(3000.0f);
    for (int i = 0; i < n; ++i) {
        float s = 0.0f;
        for (int k = 0; k < kVoices; ++k) {
            const double h = hz * detune[k] * vib[k].ratio(i);
            s += sawWave(p[k].advance(h), float(h / kSampleRate));
        }
        s *= 0.33f;
        // Noise joins before the vowel filters, so the breath takes on the same vowel instead of
        // lying over it as hiss.
        s += 0.04f * breath.lowpass(rng.bipolar());
        f1.process(s);
        f2.process(s);
        f3.process(s);
        // Velocity acts here as a gain from 0.8 to 1.2, in addition to the scaling in renderNote.
        out[i] = (f1.band * 1.0f + f2.band * 0.55f + f3.band * 0.3f) * (0.8f + 0.4f * vel) * env[i];
    }
    return out;
}

// One routine for both bowings. Staccato swaps in a fast attack with a low sustain of 0.25,
// removes the vibrato depth and lets velocity open the filter over a wider range.
Buffer strings(float hz, int gate, float vel, Rng& rng, bool staccato) {
    const Adsr a = staccato ? Adsr{0.006f, 0.09f, 0.25f, 0.07f} : Adsr{0.16f, 0.8f, 0.85f, 0.35f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p[3];
    for (auto& ph : p) ph.value = rng.unit();
    const double detune[3] = {cents(-5.0), 1.0, cents(5.0)};
    const float weight[3] = {0.8f, 1.0f, 0.8f};
    // Staccato passes zero depth but still takes its random draw.
    Vibrato vib(5.4f, staccato ? 0.0f : 9.0f, 0.3f, rng.unit());
    Svf f;
    // Full velocity gives 4000 Hz for staccato and 3800 Hz for long notes; zero velocity gives
    // 1800 and 2600 Hz.
    f.set(staccato ? 1800.0f + 2200.0f * vel : 2600.0f + 1200.0f * vel, 0.7f);
    OnePole body;
    // Splits off the part below roughly 250 Hz, of which the loop takes away 30%. Raising this
    // cutoff thins more of the note, not just the lowest octave.
    body.setCutoff(250.0f);
    for (int i = 0; i < n; ++i) {
        const float r = vib.ratio(i);
        float s = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const double h = hz * detune[k] * r;
            s += weight[k] * sawWave(p[k].advance(h), float(h / kSampleRate));
        }
        // The weights sum to 2.6, so 0.38 brings the three saws back to about 1.
        f.process(s * 0.38f);
        // A little less mud in the lowest octave.
        out[i] = (f.low - 0.3f * body.lowpass(f.low)) * env[i];
    }
    return out;
}

// ---- basses --------------------------------------------------------------------------------

Buffer subBass(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.006f, 0.4f, 0.8f, 0.07f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p;
    // A fixed start at the zero crossing gives low notes the same onset each time; a random phase
    // would make some of them begin with a thump.
    p.value = 0.0;
    (void)rng;
    const float drive = 1.2f + vel;
    for (int i = 0; i < n; ++i) {
        const float ph = p.advance(hz);
        // The octave is taken from the same phase, so it stays locked to the fundamental. The
        // remainder keeps it in one turn: 0.7 doubles to 1.4 and reads at 0.4.
        const float s = sinTable(ph) + 0.25f * sinTable(std::fmod(ph * 2.0f, 1.0f));
        // Dividing by the curve's value at full input keeps a level of 1 at 1 while lifting
        // quieter parts. At full velocity, where drive is 2.2, an input of 0.5 comes out near
        // 0.82.
        out[i] = tanhApprox(s * drive) / tanhApprox(drive) * env[i];
    }
    return out;
}

// A saw and a square, slightly detuned against each other, pass a low-pass filter that snaps shut
// after the attack. The distorted variant is detuned wider, saturated, and closes more slowly to a
// higher cutoff.
Buffer sawBass(float hz, int gate, float vel, Rng& rng, bool distorted) {
    const Adsr a = distorted ? Adsr{0.004f, 0.5f, 0.85f, 0.08f} : Adsr{0.004f, 0.3f, 0.7f, 0.07f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2, sub;
    p1.value = rng.unit();
    p2.value = rng.unit();
    Decay fenv(1.0f, distorted ? 0.25f : 0.12f);
    Svf f;
    const double lo = cents(distorted ? -6.0 : -2.5), hi = cents(distorted ? 6.0 : 2.5);
    for (int i = 0; i < n; ++i) {
        const float e = fenv.step();
        // Refreshed twice as often as in the pads, since this filter moves much faster.
        if ((i & 7) == 0) {
            // At velocity 0.5 the clean bass opens near 1130 Hz and falls towards 180 Hz, so
            // harder notes bite more but settle to the same dark tone.
            const float cut = distorted ? 1000.0f + 2200.0f * e * vel : 180.0f + 1900.0f * e * vel;
            f.set(cut, distorted ? 0.9f : 1.4f);
        }
        float s = sawWave(p1.advance(hz * lo), float(hz * lo / kSampleRate)) * 0.5f +
                  pulseWave(p2.advance(hz * hi), float(hz * hi / kSampleRate), 0.5f) * 0.3f;
        const float sb = sinTable(sub.advance(hz));  // a clean fundamental under the buzz
        // Saturating before the filter lets the filter tame the harmonics it creates. The sine is
        // added after both, so the low end stays steady.
        if (distorted) s = tanhApprox(s * 3.5f) * 0.6f;
        f.process(s);
        out[i] = (f.low + 0.3f * sb) * env[i];
    }
    return out;
}

// Arctangent for |z| <= 1. Each halving uses atan(z) = 2 atan(z / (1 + sqrt(1 + z^2))), and the
// factor 4 at the end undoes the two of them.
double atanSmall(double z) {
    // Two halvings bring |z| <= 1 down to ~0.2, where the series converges fast.
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    const double z2 = z * z;
    double term = z, sum = z;
    for (int k = 1; k < 12; ++k) {
        // Holds only the signed power of z; the odd divisor is applied in the sum, so it does not
        // build up from term to term.
        term *= -z2;
        sum += term / double(2 * k + 1);
    }
    // For z = 1 the halvings give 0.414 and then 0.199, whose arctangent is about 0.1963; times 4
    // that is 0.785, or pi / 4.
    return 4.0 * sum;
}

// Phase delay in samples, at angular frequency w, of the two-tap filter a + (1 - a)·z⁻¹.
double phaseDelay(double a, double w) {
    // sinTurns takes turns, so the added quarter turn makes it a cosine. This is the real part of
    // the response, and the next line is the size of the imaginary part.
    const double re = a + (1.0 - a) * sinTurns(w / (2.0 * kPi) + 0.25);
    const double im = (1.0 - a) * sinTurns(w / (2.0 * kPi));
    // Dividing the phase angle by w gives samples, so w must be above zero. With a = 1 the delay
    // is 0, with a = 0.5 it is half a sample, and with a = 0 it is a whole one.
    return atanSmall(im / re) / w;
}

// Karplus-Strong string: a noise burst circulating in a damped delay line one period long.
struct StringModel {
    float brightness = 0.5f;  // 0 = dull, 1 = bright
    float sustain = 1.5f;     // seconds to -60 dB
    // Share of the string's length, which decides the missing harmonics: 0.2 cancels roughly the
    // fifth, tenth and so on.
    float pickPosition = 0.13f;
};

// Renders gate + extraTail samples. Pitch comes from the length of the delay line, tone from the
// loop filter and the noise burst, and the ring time from the loss applied on each trip round the
// line.
Buffer pluckedString(float hz, int gate, float vel, Rng& rng, const StringModel& m, int extraTail) {
    const float period = float(kSampleRate / hz);
    // Hard plucks are brighter: velocity scales the model's brightness by 0.6 to 1.2, and the
    // clamp catches results such as 0.95 * 1.2.
    const float bright = std::clamp(m.brightness * (0.6f + 0.6f * vel), 0.0f, 1.0f);
    // Runs from 0.5 to 0.95. Staying below 1 means high frequencies lose a little more than low
    // ones on each trip, as on a real string.
    const float mix = 0.5f + 0.45f * bright;  // weight of the newest sample in the loop filter
    // The loop filter and the interpolated read both delay the wave a little at the
    // fundamental; the delay line is shortened by that much so the string stays in tune.
    const double omega = 2.0 * kPi * hz / kSampleRate;
    const double filterDelay = phaseDelay(mix, omega);
    double frac = 0.0;
    float delay = 2.0f;
    // The read's extra delay depends on the fraction of the delay, which in turn depends on that
    // correction, so the two are settled by repetition. The first pass has no fraction and hence
    // no read correction. The floor of 2 keeps the read behind the write position.
    for (int iter = 0; iter < 3; ++iter) {
        delay = float(std::max(2.0, double(period) - filterDelay - (phaseDelay(1.0 - frac, omega) - frac)));
        frac = double(delay) - std::floor(double(delay));
    }
    // Grown to a power of two so that masking with size - 1 can wrap the indices: a delay of 100.4
    // needs 104 slots and gets 128.
    int size = 1;
    while (size < int(delay) + 4) size <<= 1;
    Buffer line(std::size_t(size), 0.0f);
    const int n = gate + extraTail;
    Buffer out(static_cast<std::size_t>(n));
    // Gain per trip, chosen so the string falls to a thousandth (-60 dB) in m.sustain seconds. At
    // 110 Hz and 2.5 s there are 275 trips, which gives about 0.975 for each.
    const float loss = float(expApprox(-6.907755 / (double(m.sustain) * hz)));
    OnePole exciteLp;
    exciteLp.setCutoff(400.0f + 9000.0f * bright);
    // One period of noise fills the line about once; what follows is the line repeating it.
    const int exciteLen = std::max(2, int(period));
    // Comb the excitation at the pick position: a plucked string lacks those harmonics.
    const int pick = std::max(1, int(period * m.pickPosition));
    // Longer than the burst by the pick offset, to hold the end of the delayed, subtracted copy.
    Buffer excite(std::size_t(exciteLen + pick), 0.0f);
    for (int i = 0; i < exciteLen; ++i) excite[std::size_t(i)] = exciteLp.lowpass(rng.bipolar());
    // Runs backwards so that each sample subtracts one not yet changed. Going forwards would
    // subtract already combed values and turn the single echo into a series.
    for (int i = exciteLen + pick - 1; i >= pick; --i) excite[std::size_t(i)] -= excite[std::size_t(i - pick)];
    // With the sustain level at 1 the decay stage changes nothing. This envelope just softens the
    // first millisecond and damps the string over 90 ms after the gate; the loop does the rest of
    // the fading.
    const Adsr stop{0.001f, 10.0f, 1.0f, 0.09f};
    Buffer env(static_cast<std::size_t>(n));
    renderAdsr(stop, gate, env.data(), n);
    int w = 0;
    float prev = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Reads a fractional distance behind the write position and mixes the two neighbouring
        // slots, since a whole number of samples would leave most notes out of tune.
        float rp = float(w) - delay;
        while (rp < 0.0f) rp += float(size);
        const int i0 = int(rp);
        const float fr = rp - float(i0);
        const float s =
            line[std::size_t(i0 & (size - 1))] * (1.0f - fr) + line[std::size_t((i0 + 1) & (size - 1))] * fr;
        // The filter averages the current read with the previous one. prev keeps the unfiltered
        // read, which makes this the two-tap filter that phaseDelay was asked about.
        const float filtered = loss * (mix * s + (1.0f - mix) * prev);
        prev = s;
        const float in = i < int(excite.size()) ? excite[std::size_t(i)] : 0.0f;
        line[std::size_t(w)] = filtered + in;
        w = (w + 1) & (size - 1);
        // Output is taken where the line is read, so the sound appears about one delay length
        // after the first sample.
        out[i] = s * env[i];
    }
    return out;
}

// A dull, long string with a decaying sine at the same pitch beneath it, which gives weight that
// the plucked noise alone may lack.
Buffer pluckBass(float hz, int gate, float vel, Rng& rng) {
    StringModel m{0.35f, 2.5f, 0.2f};
    Buffer out = pluckedString(hz, gate, vel, rng, m, secondsToSamples(0.8));
    Phase sub;
    Decay d(1.0f, 0.4f);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = out[i] * 1.4f + 0.45f * sinTable(sub.advance(hz)) * d.step();
    return out;
}

// ---- struck --------------------------------------------------------------------------------

Buffer bell(float hz, int gate, float vel, Rng& rng) {
    // A struck bell is not damped when the key is let go; the gate can only lengthen it. Short
    // notes still last 2.5 s.
    const int n = std::max(gate, secondsToSamples(0.3)) + secondsToSamples(2.2);
    Buffer out(static_cast<std::size_t>(n));
    Phase c, m, c2;
    c.value = rng.unit();
    // The modulation depth fades far faster than the loudness, giving a clangorous strike that
    // thins to a purer ring. Velocity raises that depth, so hard hits are brighter.
    Decay amp(1.0f, 0.9f), amp2(0.35f, 0.35f), index(2.0f + 2.0f * vel, 0.25f);
    for (int i = 0; i < n; ++i) {
        const float mod = sinTable(m.advance(hz * 3.5));
        // 0.159 is 1 / (2 pi), taking the index from radians to turns. The modulator at 3.5 times
        // the note puts the sidebands off the harmonic series, which is heard as metal.
        float ph = c.advance(hz) + 0.159f * index.step() * mod;
        ph -= std::floor(ph);
        out[i] = sinTable(ph) * amp.step() + sinTable(c2.advance(hz * 2.76)) * amp2.step();
    }
    // The main decay is still at about 6% after 2.5 s, so without this fade the end would click.
    fadeEdges(out, 0, secondsToSamples(0.3));
    return out;
}

Buffer glock(float hz, int gate, float vel, Rng& rng) {
    const int n = std::max(gate, secondsToSamples(0.2)) + secondsToSamples(1.3);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2, p3;
    p1.value = rng.unit();
    // Velocity feeds the two upper partials rather than the main one: the second ranges from 0.1
    // to 0.45, and the third vanishes at zero velocity.
    Decay a1(1.0f, 0.55f), a2(0.35f * vel + 0.1f, 0.12f), a3(0.2f * vel, 0.04f);
    for (int i = 0; i < n; ++i) {
        out[i] = sinTable(p1.advance(hz)) * a1.step() + sinTable(p2.advance(hz * 2.76)) * a2.step() +
                 sinTable(p3.advance(hz * 5.4)) * a3.step();
    }
    fadeEdges(out, 0, secondsToSamples(0.2));
    return out;
}

Buffer marimba(float hz, int gate, float vel, Rng& rng) {
    const int n = std::max(gate, secondsToSamples(0.15)) + secondsToSamples(0.7);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2, p3;
    p1.value = rng.unit();
    // The third sine lasts only a few milliseconds and is heard as the mallet's knock rather than
    // as a pitch.
    Decay a1(1.0f, 0.22f), a2(0.3f + 0.3f * vel, 0.06f), click(0.15f * vel, 0.004f);
    for (int i = 0; i < n; ++i) {
        out[i] = sinTable(p1.advance(hz)) * a1.step() + sinTable(p2.advance(hz * 3.93)) * a2.step() +
                 sinTable(p3.advance(hz * 9.2)) * click.step();
    }
    fadeEdges(out, 0, secondsToSamples(0.1));
    return out;
}

// Length is fixed at 4.5 s whatever the gate. The partials are rendered one after another and
// added up, with the higher ones dying sooner.
Buffer toll(float hz, int gate, float vel, Rng& rng) {
    (void)gate;
    // Partials of a cast bell relative to its strike tone: hum, prime, minor third, fifth,
    // nominal and two upper partials.
    static const float ratio[] = {0.5f, 1.0f, 1.19f, 1.5f, 2.0f, 2.52f, 3.01f};
    static const float gain[] = {0.45f, 0.7f, 0.45f, 0.25f, 0.45f, 0.2f, 0.15f};
    static const float tau[] = {3.2f, 2.2f, 1.6f, 1.2f, 1.0f, 0.6f, 0.4f};
    const int n = secondsToSamples(4.5);
    Buffer out(std::size_t(n), 0.0f);
    for (int k = 0; k < 7; ++k) {
        Phase p;
        p.value = rng.unit();
        // Velocity changes only the top three partials, by 0.6 to 1.2, so a harder stroke is
        // brighter over the same low hum.
        Decay a(gain[k] * (k >= 4 ? 0.6f + 0.6f * vel : 1.0f), tau[k]);
        // For a 200 Hz note the lowest partial is 100 Hz and beats at 0.15 Hz, while the highest,
        // 602 Hz, beats at about 6.3 Hz.
        const double beat = 1.0 + 0.0015 * (k + 1);  // slight beating between the two halves
        Phase q;
        for (int i = 0; i < n; ++i) {
            out[i] +=
                (sinTable(p.advance(hz * ratio[k])) + sinTable(q.advance(hz * ratio[k] * beat))) * 0.5f * a.step();
        }
    }
    // Partials start at random phases, so the sum can begin away from zero; the 2 ms fade-in
    // removes that click.
    fadeEdges(out, secondsToSamples(0.002), secondsToSamples(0.6));
    return out;
}

// ---- leads ---------------------------------------------------------------------------------

Buffer squareLead(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.008f, 0.3f, 0.75f, 0.12f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2;
    p1.value = rng.unit();
    p2.value = rng.unit();
    Vibrato vib(5.6f, 18.0f, 0.22f, rng.unit());
    Svf f;
    f.set(2200.0f + 2000.0f * vel, 0.9f);
    const double detune = cents(5.0);
    for (int i = 0; i < n; ++i) {
        const double h = hz * vib.ratio(i);
        // Shared by both oscillators: the saw is 5 cents sharp, a difference of just 0.3%.
        const float dt = float(h / kSampleRate);
        // A quieter, slightly sharp saw thickens the pulse without a wobble.
        const float s = pulseWave(p1.advance(h), dt, 0.32f) * 0.65f + sawWave(p2.advance(h * detune), dt) * 0.18f;
        f.process(s);
        out[i] = f.low * env[i];
    }
    return out;
}

Buffer flute(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.06f, 0.4f, 0.85f, 0.14f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p;
    p.value = rng.unit();
    Vibrato vib(5.0f, 14.0f, 0.3f, rng.unit());
    Svf breath;
    // The breath noise is centred an octave above the note so that it sounds pitched, with 9000 Hz
    // as its ceiling for very high notes.
    breath.set(std::min(hz * 2.0f, 9000.0f), 3.0f);
    Decay chiff(0.5f * vel, 0.03f);
    for (int i = 0; i < n; ++i) {
        const double h = hz * vib.ratio(i);
        const float ph = p.advance(h);
        float s =
            sinTable(ph) + 0.18f * sinTable(std::fmod(ph * 2.0f, 1.0f)) + 0.06f * sinTable(std::fmod(ph * 3.0f, 1.0f));
        breath.process(rng.bipolar());
        // Noise sits at a steady 0.12, and at full velocity starts about 0.5 higher for a few
        // hundredths of a second as the puff of the attack.
        s += breath.band * (0.12f + chiff.step());
        out[i] = s * env[i];
    }
    return out;
}

Buffer brass(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.05f, 0.5f, 0.8f, 0.15f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2;
    p1.value = rng.unit();
    p2.value = rng.unit();
    Vibrato vib(5.2f, 10.0f, 0.35f, rng.unit());
    Svf f;
    const int swell = secondsToSamples(0.08);
    // 35 cents flat is a ratio of about 0.98, so the note starts 2% low and rises in a straight
    // line to pitch over 80 ms.
    const float scoopDepth = float(1.0 - cents(-35.0));
    const double second = cents(4.0);
    for (int i = 0; i < n; ++i) {
        // A short scoop up into the pitch, and a filter that opens with the breath.
        const float scoop = i < swell ? 1.0f - scoopDepth * (1.0f - float(i) / float(swell)) : 1.0f;
        // The filter follows the loudness curve. At full velocity it moves from 350 Hz in silence
        // to 4150 Hz at the peak, so brightness swells and fades with the note.
        if ((i & 15) == 0) f.set(350.0f + (1200.0f + 2600.0f * vel) * env[i], 0.9f);
        const double h = hz * scoop * vib.ratio(i);
        const float dt = float(h / kSampleRate);
        const float s = sawWave(p1.advance(h), dt) * 0.65f + sawWave(p2.advance(h * second), dt) * 0.3f;
        f.process(s);
        out[i] = f.low * env[i];
    }
    return out;
}

Buffer sawLead(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.006f, 0.35f, 0.8f, 0.12f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p0, p1, p2;
    p0.value = rng.unit();
    p1.value = rng.unit();
    p2.value = rng.unit();
    Vibrato vib(5.8f, 15.0f, 0.25f, rng.unit());
    Svf f;
    f.set(3000.0f + 2500.0f * vel, 0.8f);
    const double lo = cents(-7.0), hi = cents(7.0);
    for (int i = 0; i < n; ++i) {
        const double h = hz * vib.ratio(i);
        // A strong centre voice with two quieter detuned ones: bright, wide, no wobble.
        const double h1 = h * lo, h2 = h * hi;
        const float s = sawWave(p0.advance(h), float(h / kSampleRate)) * 0.55f +
                        sawWave(p1.advance(h1), float(h1 / kSampleRate)) * 0.25f +
                        sawWave(p2.advance(h2), float(h2 / kSampleRate)) * 0.25f;
        f.process(s);
        out[i] = f.low * env[i];
    }
    return out;
}

Buffer ocarina(float hz, int gate, float vel, Rng& rng) {
    const Adsr a{0.04f, 0.3f, 0.9f, 0.12f};
    int n = 0;
    const Buffer env = withEnvelope(a, gate, n);
    Buffer out(static_cast<std::size_t>(n));
    Phase p;
    p.value = rng.unit();
    Vibrato vib(4.6f, 11.0f, 0.35f, rng.unit());
    OnePole air;
    air.setCutoff(5000.0f);
    (void)vel;
    for (int i = 0; i < n; ++i) {
        const float ph = p.advance(hz * vib.ratio(i));
        // The triangle adds faint odd harmonics to the sine, and the filtered noise a trace of
        // air. Velocity does not alter this mix.
        const float s = sinTable(ph) * 0.85f + triWave(ph) * 0.15f + 0.03f * air.lowpass(rng.bipolar());
        out[i] = s * env[i];
    }
    return out;
}

}  // namespace

// Renders one note. The returned buffer is usually longer than gateSamples, because releases and
// ringing tails are included, so a caller placing notes in sequence has to let them overlap.
Buffer renderNote(Timbre timbre, float midi, int gateSamples, float velocity, std::uint64_t seed) {
    // A fresh generator for each call, so no note depends on those rendered before it.
    Rng rng(seed);
    const float hz = float(midiToHz(midi));
    // Zero or negative lengths become 16 samples.
    const int gate = std::max(gateSamples, 16);
    // Zero velocity is quiet but not silent, since the final gain runs from 0.25 to 1.
    const float vel = std::clamp(velocity, 0.0f, 1.0f);
    Buffer out;
    switch (timbre) {
        case Timbre::WarmPad: out = warmPad(hz, gate, vel, rng); break;
        case Timbre::GlassPad: out = glassPad(hz, gate, vel, rng); break;
        case Timbre::Organ: out = organ(hz, gate, vel, rng); break;
        case Timbre::Choir: out = choir(hz, gate, vel, rng); break;
        case Timbre::Strings: out = strings(hz, gate, vel, rng, false); break;
        case Timbre::StaccatoStrings: out = strings(hz, gate, vel, rng, true); break;
        case Timbre::SubBass: out = subBass(hz, gate, vel, rng); break;
        case Timbre::SawBass: out = sawBass(hz, gate, vel, rng, false); break;
        case Timbre::DistBass: out = sawBass(hz, gate, vel, rng, true); break;
        case Timbre::PluckBass: out = pluckBass(hz, gate, vel, rng); break;
        case Timbre::Harp: out = pluckedString(hz, gate, vel, rng, {0.55f, 2.2f, 0.12f}, secondsToSamples(1.2)); break;
        case Timbre::Harpsichord: {
            // Two strings a few cents apart, as on a double-strung keyboard.
            out = pluckedString(float(hz * cents(-2.0)), gate, vel, rng, {0.95f, 1.4f, 0.08f}, secondsToSamples(0.5));
            // The generator carries on from the first string, so this one gets a different noise
            // burst as well as its own pitch and tone.
            const Buffer second =
                pluckedString(float(hz * cents(2.0)), gate, vel, rng, {0.9f, 1.2f, 0.1f}, secondsToSamples(0.5));
            for (std::size_t i = 0; i < out.size() && i < second.size(); ++i) out[i] = 0.6f * (out[i] + second[i]);
            break;
        }
        case Timbre::Lute: out = pluckedString(hz, gate, vel, rng, {0.4f, 1.6f, 0.18f}, secondsToSamples(0.8)); break;
        case Timbre::Bell: out = bell(hz, gate, vel, rng); break;
        case Timbre::Glock: out = glock(hz, gate, vel, rng); break;
        case Timbre::Marimba: out = marimba(hz, gate, vel, rng); break;
        case Timbre::Toll: out = toll(hz, gate, vel, rng); break;
        case Timbre::SquareLead: out = squareLead(hz, gate, vel, rng); break;
        case Timbre::Flute: out = flute(hz, gate, vel, rng); break;
        case Timbre::Brass: out = brass(hz, gate, vel, rng); break;
        case Timbre::SawLead: out = sawLead(hz, gate, vel, rng); break;
        case Timbre::Ocarina: out = ocarina(hz, gate, vel, rng); break;
    }
    // Velocity shapes loudness the same way for every instrument.
    scale(out, 0.25f + 0.75f * vel);
    return out;
}

// ---- drums ---------------------------------------------------------------------------------

namespace {

// A sine whose pitch drops quickly, plus a few milliseconds of noise for the beater. The heavy
// variant is lower, longer and saturated.
Buffer kick(float vel, Rng& rng, bool heavy) {
    const int n = secondsToSamples(heavy ? 0.7 : 0.45);
    Buffer out(static_cast<std::size_t>(n));
    Phase p;
    Decay pitch(1.0f, heavy ? 0.045f : 0.035f);
    Decay amp(1.0f, heavy ? 0.32f : 0.2f);
    Decay click(0.5f, 0.003f);
    OnePole clickLp;
    clickLp.setCutoff(5000.0f);
    const float base = heavy ? 42.0f : 50.0f;
    const float sweep = heavy ? 140.0f : 110.0f;
    for (int i = 0; i < n; ++i) {
        // The light kick falls from about 160 Hz to 50 Hz, the heavy one from 182 Hz to 42 Hz.
        const float hz = base + sweep * pitch.step();
        float s = sinTable(p.advance(hz)) * amp.step() + clickLp.lowpass(rng.bipolar()) * click.step();
        if (heavy) s = tanhApprox(s * 2.2f) * 0.75f;
        out[i] = s;
    }
    // Velocity comes after the saturation, so it changes the loudness and not the amount of
    // distortion.
    scale(out, 0.4f + 0.6f * vel);
    fadeEdges(out, 0, secondsToSamples(0.05));
    return out;
}

Buffer snare(float vel, Rng& rng) {
    const int n = secondsToSamples(0.35);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2;
    // Noise outlasts the drum tone, and harder hits stretch its decay time from 0.11 to 0.15 s.
    Decay tone(0.55f, 0.06f), noise(1.0f, 0.11f + 0.04f * vel);
    Svf hp;
    hp.set(1800.0f, 0.7f);
    Svf body;
    body.set(5200.0f, 0.9f);
    for (int i = 0; i < n; ++i) {
        const float t = tone.step();
        hp.process(rng.bipolar());
        // Low-passing what the high-pass let through leaves a band of noise above the two drum
        // tones.
        body.process(hp.high);
        out[i] = (sinTable(p1.advance(185.0)) * 0.7f + sinTable(p2.advance(330.0)) * 0.3f) * t +
                 body.low * noise.step() * 0.8f;
    }
    scale(out, 0.35f + 0.65f * vel);
    fadeEdges(out, 0, secondsToSamples(0.04));
    return out;
}

Buffer clap(float vel, Rng& rng) {
    const int n = secondsToSamples(0.3);
    Buffer out(static_cast<std::size_t>(n));
    Svf bp;
    bp.set(1300.0f, 2.2f);
    // Three bursts of 11 ms imitate several hands landing almost together; the longer tail follows
    // at 33 ms.
    const int burst = secondsToSamples(0.011);
    Decay tail(1.0f, 0.09f);
    for (int i = 0; i < n; ++i) {
        float e;
        if (i < 3 * burst) {
            const int j = i % burst;
            // Falls from 1 to about 0.2 within a burst, then jumps back to 1 for the next.
            e = 1.0f - float(j) / float(burst) * 0.8f;
        } else {
            // First stepped after the bursts, so the tail starts at full strength instead of
            // having already faded.
            e = tail.step();
        }
        bp.process(rng.bipolar());
        out[i] = bp.band * e * 2.2f;
    }
    scale(out, 0.35f + 0.65f * vel);
    fadeEdges(out, 0, secondsToSamples(0.03));
    return out;
}

Buffer rim(float vel, Rng& rng) {
    const int n = secondsToSamples(0.08);
    Buffer out(static_cast<std::size_t>(n));
    Phase p;
    // So short that by the end of the 80 ms it has run through more than six time constants, and
    // no closing fade is used.
    Decay a(1.0f, 0.012f);
    Svf bp;
    bp.set(1700.0f, 4.0f);
    for (int i = 0; i < n; ++i) {
        bp.process(rng.bipolar());
        out[i] = (sinTable(p.advance(820.0)) * 0.6f + bp.band * 1.4f) * a.step();
    }
    scale(out, 0.3f + 0.7f * vel);
    return out;
}

// Six detuned square waves through a high band: the classic metallic cymbal source.
Buffer metal(int n, float tau, float hpHz, float vel, Rng& rng, float noiseMix) {
    Buffer out(static_cast<std::size_t>(n));
    // Multiples of 205 Hz, giving 410 to about 1683 Hz. The squares' fundamentals lie below the
    // high-pass used by the callers, so mostly their dense, clashing harmonics are heard.
    static const float ratio[6] = {2.0f, 3.0f, 4.16f, 5.43f, 6.79f, 8.21f};
    Phase p[6];
    for (auto& ph : p) ph.value = rng.unit();
    Svf hp;
    hp.set(hpHz, 0.8f);
    Decay a(1.0f, tau);
    for (int i = 0; i < n; ++i) {
        float s = 0.0f;
        for (int k = 0; k < 6; ++k) s += p[k].advance(205.0 * ratio[k]) < 0.5f ? 1.0f : -1.0f;
        // Dividing by six keeps the squares within -1 to 1 before noiseMix crossfades them with
        // noise: 0 would be pure squares, 1 pure noise.
        s = s * (1.0f - noiseMix) / 6.0f + rng.bipolar() * noiseMix;
        hp.process(s);
        out[i] = hp.high * a.step();
    }
    scale(out, 0.3f + 0.7f * vel);
    return out;
}

Buffer shaker(float vel, Rng& rng) {
    const int n = secondsToSamples(0.12);
    Buffer out(static_cast<std::size_t>(n));
    Svf bp;
    bp.set(6500.0f, 1.5f);
    const int attack = secondsToSamples(0.015);
    Decay a(1.0f, 0.035f);
    for (int i = 0; i < n; ++i) {
        bp.process(rng.bipolar());
        // The decay is not stepped during the 15 ms rise, so it takes over at about full level and
        // the curve has no jump.
        const float e = i < attack ? float(i) / float(attack) : a.step();
        out[i] = bp.band * e;
    }
    scale(out, 0.3f + 0.7f * vel);
    return out;
}

Buffer tambourine(float vel, Rng& rng) {
    Buffer out = metal(secondsToSamples(0.25), 0.07f, 6000.0f, vel, rng, 0.5f);
    Phase a, b;
    // Two high sines for the jingles. metal has already scaled its own part by velocity, so the
    // loop scales these separately.
    Decay d(0.3f, 0.05f);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += (sinTable(a.advance(5400.0)) + sinTable(b.advance(7100.0))) * d.step() * vel;
    return out;
}

Buffer tom(float vel, Rng& rng, float hz, float tau) {
    // Six time constants leave about 0.25% of the level: the low tom, at 0.22 s, runs for 1.32 s.
    const int n = secondsToSamples(tau * 6.0);
    Buffer out(static_cast<std::size_t>(n));
    Phase p, p2;
    Decay bend(0.6f, 0.05f), amp(1.0f, tau), skin(0.25f, 0.02f);
    OnePole lp;
    lp.setCutoff(2500.0f);
    for (int i = 0; i < n; ++i) {
        // Both partials share this bend and glide together. It starts near 1.6, so the 82 Hz tom
        // begins around 131 Hz.
        const float b = 1.0f + bend.step();
        const float a = amp.step();
        out[i] = (sinTable(p.advance(hz * b)) + 0.3f * sinTable(p2.advance(hz * 1.58 * b))) * a +
                 lp.lowpass(rng.bipolar()) * skin.step();
    }
    scale(out, 0.35f + 0.65f * vel);
    fadeEdges(out, 0, secondsToSamples(0.05));
    return out;
}

Buffer taiko(float vel, Rng& rng) {
    const int n = secondsToSamples(1.0);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2, p3;
    Decay bend(0.35f, 0.08f), amp(1.0f, 0.3f), over(0.5f, 0.12f), hit(0.7f, 0.012f);
    OnePole lp;
    lp.setCutoff(900.0f);
    for (int i = 0; i < n; ++i) {
        // Starts at about 1.35 and settles to 1, taking the drum from roughly 78 Hz down to 58 Hz.
        const float b = 1.0f + bend.step();
        const float s = sinTable(p1.advance(58.0 * b)) * amp.step() +
                        (sinTable(p2.advance(58.0 * 1.52 * b)) + 0.5f * sinTable(p3.advance(58.0 * 2.31 * b))) *
                            over.step() * 0.5f +
                        lp.lowpass(rng.bipolar()) * hit.step();
        // Saturation blends the layers and holds the peak at about 0.8 when they coincide.
        out[i] = tanhApprox(s * 1.5f) * 0.8f;
    }
    scale(out, 0.35f + 0.65f * vel);
    fadeEdges(out, 0, secondsToSamples(0.1));
    return out;
}

Buffer gong(float vel, Rng& rng) {
    static const float ratio[] = {1.0f, 1.47f, 2.09f, 2.56f, 3.24f, 4.1f, 5.3f};
    static const float tau[] = {2.6f, 2.0f, 1.5f, 1.2f, 0.9f, 0.6f, 0.4f};
    const int n = secondsToSamples(4.0);
    Buffer out(std::size_t(n), 0.0f);
    for (int k = 0; k < 7; ++k) {
        Phase p;
        p.value = rng.unit();
        Phase wob;
        wob.value = rng.unit();
        // Gains run from 1.2 for the lowest partial to about 0.34 for the highest, which also
        // fades soonest.
        Decay a(1.0f / float(k + 1) + 0.2f, tau[k]);
        // The swell of a struck gong: upper partials bloom a moment after the hit.
        const int bloom = secondsToSamples(0.05 + 0.04 * k);
        for (int i = 0; i < n; ++i) {
            // The rise takes 50 ms for the lowest partial and 290 ms for the highest. The decay
            // runs on meanwhile, so the highest is already near half its gain when the rise ends.
            const float rise = i < bloom ? float(i) / float(bloom) : 1.0f;
            // Each partial wavers by 0.2% at its own slow rate, from 0.7 to 2.5 Hz, so the mixture
            // keeps shifting.
            const double hz = 72.0 * ratio[k] * (1.0 + 0.002 * sinTable(wob.advance(0.7 + 0.3 * k)));
            out[i] += sinTable(p.advance(hz)) * a.step() * rise;
        }
    }
    // The seven gains add up to about 4, so 0.25 keeps the sum near 1 at worst.
    scale(out, 0.25f * (0.4f + 0.6f * vel));
    fadeEdges(out, secondsToSamples(0.003), secondsToSamples(0.5));
    return out;
}

// The pitch is a parameter here, so the drum can be tuned to the music; the upper partials sit
// near a fifth and an octave above it.
Buffer timpani(float vel, Rng& rng, float midi) {
    const float hz = float(midiToHz(midi));
    const int n = secondsToSamples(1.6);
    Buffer out(static_cast<std::size_t>(n));
    Phase p1, p2, p3;
    Decay amp(1.0f, 0.55f), over(0.4f, 0.2f), hit(0.4f, 0.01f);
    OnePole lp;
    lp.setCutoff(1200.0f);
    for (int i = 0; i < n; ++i) {
        out[i] = sinTable(p1.advance(hz)) * amp.step() +
                 (sinTable(p2.advance(hz * 1.5)) + sinTable(p3.advance(hz * 1.99))) * 0.5f * over.step() +
                 lp.lowpass(rng.bipolar()) * hit.step();
    }
    scale(out, 0.35f + 0.65f * vel);
    fadeEdges(out, 0, secondsToSamples(0.2));
    return out;
}

}  // namespace

// Renders one hit of a length set by the drum itself. Timpani is the one case that reads midi; the
// others have fixed pitches.
Buffer renderDrum(Drum drum, float velocity, std::uint64_t seed, float midi) {
    Rng rng(seed);
    const float vel = std::clamp(velocity, 0.0f, 1.0f);
    switch (drum) {
        case Drum::Kick: return kick(vel, rng, false);
        case Drum::HeavyKick: return kick(vel, rng, true);
        case Drum::Snare: return snare(vel, rng);
        case Drum::Clap: return clap(vel, rng);
        case Drum::Rim: return rim(vel, rng);
        // Closed and open hats share a source and noise share and differ mainly in decay time, 22
        // ms against 140 ms, with a slightly lower high-pass for the open one.
        case Drum::HatClosed: return metal(secondsToSamples(0.09), 0.022f, 7000.0f, vel, rng, 0.35f);
        case Drum::HatOpen: return metal(secondsToSamples(0.45), 0.14f, 6500.0f, vel, rng, 0.35f);
        case Drum::Shaker: return shaker(vel, rng);
        case Drum::Tambourine: return tambourine(vel, rng);
        case Drum::TomLow: return tom(vel, rng, 82.0f, 0.22f);
        case Drum::TomMid: return tom(vel, rng, 115.0f, 0.18f);
        case Drum::TomHigh: return tom(vel, rng, 160.0f, 0.15f);
        case Drum::Taiko: return taiko(vel, rng);
        case Drum::Crash: return metal(secondsToSamples(2.2), 0.6f, 3500.0f, vel, rng, 0.55f);
        // Reduced velocity keeps the ride behind the crash: a full hit gets a gain of 0.79 instead
        // of 1. The small noise share leaves more of the metallic tone.
        case Drum::Ride: return metal(secondsToSamples(0.9), 0.3f, 5000.0f, vel * 0.7f, rng, 0.2f);
        case Drum::Gong: return gong(vel, rng);
        case Drum::Timpani: return timpani(vel, rng, midi);
    }
    // Reached for a value outside the listed drums, which yields an empty buffer.
    return {};
}

}  // namespace assetgen::audio
