// The 21 sound effects, written as "audio/sfx/<name>.wav" (mono, 16-bit, 44100 Hz). Each one
// is synthesised from oscillators, filtered noise and envelopes; the noise comes from seeded
// integer generators, so every run writes the same bytes.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/audio/instruments.h"
#include "tools/assetgen/audio/synth.h"
#include "tools/assetgen/audio/wav_writer.h"
#include "tools/assetgen/generator.h"

namespace assetgen::audio {
namespace {

// The length chosen here is final for the layers written by addTone and addNoise: they stop at the
// end of the buffer instead of growing it. At 44100 Hz, 0.16 s gives 7056 samples.
Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(secondsToSamples(seconds)), 0.0f); }

// Exponential glide from f0 to f1 with time constant tau (seconds).
double glide(double f0, double f1, double t, double tau) { return f1 + (f0 - f1) * expApprox(-t / tau); }

// Attack-then-exponential-decay envelope.
float hitEnv(double t, double attack, double tau) {
    // Time counts from the start of the layer, not of the effect. An attack of 0 is allowed: at t
    // = 0 the ramp below is skipped, so nothing is divided by zero.
    if (t < 0.0) return 0.0f;
    if (t < attack) return float(t / attack);
    // The decay is measured from the end of the attack, so it starts at 1 where the ramp stops and
    // the two join without a step. With attack 0.002 and tau 0.045 the gain is about 0.37 at t =
    // 0.047.
    return float(expApprox(-(t - attack) / tau));
}

// Gain of the last 5 ms of a layer that is `n` samples long, so layers never end in a click.
float endRamp(int i, int n) {
    // The ramp takes at most half of the layer, so a very short one still keeps part of its length
    // at full gain: 100 samples get a ramp of 50.
    const int ramp = std::min(n / 2, secondsToSamples(0.005));
    const int left = n - 1 - i;
    // The last sample has left = 0 and so gain 0. For n = 1 the ramp is 0 as well, and the >= test
    // returns 1 before the division is reached.
    return left >= ramp ? 1.0f : float(left) / float(ramp);
}

// Adds a sine-like tone (with optional harmonics) gliding between two pitches.
void addTone(Buffer& b, double start, double seconds, double f0, double f1, double glideTau, float amp, double attack,
             double tau, float second = 0.0f, float third = 0.0f) {
    // The phase accumulates sample by sample, so the wave stays continuous while the pitch glides;
    // computing it as frequency times t would bend the pitch wrongly.
    Phase p;
    const int from = secondsToSamples(start);
    const int n = secondsToSamples(seconds);
    // Only the end of the buffer is checked. The start must not be negative, because the index is
    // cast to an unsigned type below.
    for (int i = 0; i < n && from + i < int(b.size()); ++i) {
        const double t = double(i) / kSampleRate;
        const float ph = p.advance(glide(f0, f1, t, glideTau));
        float s = sinTable(ph);
        // The harmonics are taken from the same phase, which locks them to the fundamental through
        // any glide. The fmod wraps them back into one turn: phase 0.7 doubles to 1.4 and reads
        // the table at 0.4.
        if (second != 0.0f) s += second * sinTable(std::fmod(ph * 2.0f, 1.0f));
        if (third != 0.0f) s += third * sinTable(std::fmod(ph * 3.0f, 1.0f));
        b[std::size_t(from + i)] += s * amp * hitEnv(t, attack, tau) * endRamp(i, n);
    }
}

// Adds band-passed noise whose centre glides from c0 to c1.
void addNoise(Buffer& b, Rng& rng, double start, double seconds, double c0, double c1, double glideTau, float q,
              float amp, double attack, double tau) {
    Svf f;
    const int from = secondsToSamples(start);
    const int n = secondsToSamples(seconds);
    for (int i = 0; i < n && from + i < int(b.size()); ++i) {
        const double t = double(i) / kSampleRate;
        // Retuning on every 16th sample, about 0.36 ms apart, saves work and is still fine enough
        // for a smooth sweep. It also runs at i = 0, so the filter is tuned before its first
        // input.
        if ((i & 15) == 0) f.set(float(glide(c0, c1, t, glideTau)), q);
        // One random number is drawn per sample written, from the caller's generator. Changing the
        // length or order of a noise layer therefore also changes the random layers that follow it
        // in the same effect.
        f.process(rng.bipolar());
        b[std::size_t(from + i)] += f.band * amp * hitEnv(t, attack, tau) * endRamp(i, n);
    }
}

// A short click of filtered noise: bones, pebbles, crackles.
void addClick(Buffer& b, Rng& rng, double start, double centre, float amp, double tau) {
    // Seven time constants let the envelope fall to about a thousandth before the layer stops.
    // Both centres are equal, so the glide time of 1.0 has no effect.
    addNoise(b, rng, start, tau * 7.0, centre, centre, 1.0, 2.5f, amp, 0.0005, tau);
}

// Clean edges and a common loudness; `tail` fades out ringing layers that outlast the sound.
void finish(Buffer& b, float targetRms, double tail = 0.01) {
    // The offset goes first, since removing it after the fades would lift the faded ends off zero
    // again.
    removeDc(b);
    fadeEdges(b, 32, secondsToSamples(tail));
    // Loudness is set last, on the finished shape. The amplitudes inside an effect therefore
    // mainly set the balance between its layers, except where a tanh stage follows: there they
    // also decide how hard the sound is driven.
    normalise(b, targetRms, 0.89f);
}

// ---- combat --------------------------------------------------------------------------------

Buffer shoot() {  // a light magic bolt: fired very often, so short and soft-edged
    Buffer b = silence(0.16);
    Rng rng(11);
    Phase p;
    OnePole lp;
    lp.setCutoff(4500.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The pitch drops quickly at first and then levels out: after 0.03 s it is about 420 +
        // 1080 * 0.37 = 817 Hz.
        const double hz = glide(1500.0, 420.0, t, 0.03);
        const float ph = p.advance(hz);
        // Sine and pulse share one phase and so stay aligned. The pulse also needs the current
        // frequency in cycles per sample, about 0.034 at 1500 Hz, which has to follow the glide.
        const float s = 0.6f * sinTable(ph) + 0.4f * pulseWave(ph, float(hz / kSampleRate), 0.5f);
        // This assigns instead of adding, so the loop must run before the addNoise and addTone
        // layers or it would erase them.
        b[i] = lp.lowpass(s) * hitEnv(t, 0.002, 0.045);
    }
    addNoise(b, rng, 0.0, 0.05, 3200.0, 2000.0, 0.02, 1.5f, 0.5f, 0.001, 0.01);
    addTone(b, 0.0, 0.1, 180.0, 120.0, 0.03, 0.35f, 0.002, 0.03);
    finish(b, 0.16f);
    return b;
}

Buffer hit() {  // a blow landing: a dull thump with a crack on top
    Buffer b = silence(0.2);
    Rng rng(12);
    addTone(b, 0.0, 0.2, 160.0, 55.0, 0.02, 0.9f, 0.001, 0.05);
    addNoise(b, rng, 0.0, 0.15, 1400.0, 600.0, 0.04, 0.8f, 1.2f, 0.001, 0.03);
    addNoise(b, rng, 0.0, 0.03, 4200.0, 4200.0, 1.0, 1.2f, 0.6f, 0.0005, 0.006);
    // Saturating the sum rather than each layer presses thump and crack together into one blow. It
    // comes before finish, which then corrects the level it leaves.
    for (float& v : b) v = tanhApprox(v * 1.6f);
    finish(b, 0.2f);
    return b;
}

Buffer kill() {  // an undead falls apart: a hollow whoomp and a clatter of bones
    Buffer b = silence(0.55);
    Rng rng(13);
    addTone(b, 0.0, 0.25, 240.0, 60.0, 0.05, 0.7f, 0.002, 0.06);
    addNoise(b, rng, 0.0, 0.4, 2200.0, 250.0, 0.08, 0.9f, 0.9f, 0.005, 0.09);
    // Eleven clicks follow at random gaps of 12 to 47 ms, each 0.86 times as strong as the one
    // before, so the last has an amplitude of about 0.2. A click that reaches the end of the
    // buffer is cut there by addNoise.
    double t = 0.03;
    float amp = 0.9f;
    for (int k = 0; k < 11; ++k) {
        addClick(b, rng, t, 1400.0 + 2600.0 * rng.unit(), amp, 0.004 + 0.006 * rng.unit());
        t += 0.012 + 0.035 * rng.unit();
        amp *= 0.86f;
    }
    finish(b, 0.17f);
    return b;
}

Buffer gem() {  // the experience crystal chime: a tiny glassy ping, played in quick runs
    Buffer b = silence(0.35);
    // The pitches are fixed, with overtones at 1.5, 3 and just over 2 times the lowest. The higher
    // the partial, the shorter its decay, so the ping starts bright and ends as a nearly pure
    // tone.
    addTone(b, 0.0, 0.35, 1568.0, 1568.0, 1.0, 0.7f, 0.001, 0.11);
    addTone(b, 0.0, 0.35, 2352.0, 2352.0, 1.0, 0.25f, 0.001, 0.07);
    addTone(b, 0.0, 0.2, 4704.0, 4704.0, 1.0, 0.12f, 0.001, 0.03);
    addTone(b, 0.0, 0.35, 3148.0, 3148.0, 1.0, 0.08f, 0.001, 0.05);
    finish(b, 0.17f);
    return b;
}

Buffer levelUp() {  // a bright rising arpeggio into a ringing major chord
    Buffer b = silence(1.4);
    Rng rng(15);
    const double notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int k = 0; k < 5; ++k) {
        const double hz = midiToHz(notes[k]);
        // Each note starts 70 ms after the one before and is shortened by the same amount, so all
        // five stop together at 1.3 s. Later notes also decay more slowly, which lets the top of
        // the chord ring out.
        addTone(b, 0.07 * k, 1.3 - 0.07 * k, hz, hz, 1.0, 0.45f, 0.004, 0.35 + 0.05 * k, 0.25f, 0.1f);
    }
    // A soft swell under the last notes.
    for (double m : {60.0, 64.0, 67.0}) {
        // The pad plays an octave above m, on the first three notes of the arpeggio. m also serves
        // as the seed, which gives each voice a different one.
        const Buffer pad = renderNote(Timbre::GlassPad, float(m + 12.0), secondsToSamples(0.5), 0.6f, std::uint64_t(m));
        mixInto(b, pad, secondsToSamples(0.22), 0.25f);
    }
    for (int k = 0; k < 14; ++k) {
        const double hz = 3000.0 + 5000.0 * rng.unit();
        addTone(b, 0.25 + 0.8 * rng.unit(), 0.15, hz, hz, 1.0, 0.06f, 0.001, 0.03);
    }
    // The chord is still audible when its layers stop, so the long tail fades the last 0.35 s,
    // from 1.05 s on.
    finish(b, 0.16f, 0.35);
    return b;
}

Buffer hurt() {  // the hero is struck: a short grunt with a crunch
    Buffer b = silence(0.35);
    Rng rng(16);
    Phase p;
    Svf f1, f2;
    // Two resonant bands side by side act like the formants of a voice and turn the plain saw
    // below into a grunt.
    f1.set(520.0f, 4.0f);
    f2.set(1050.0f, 5.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // A new random deviation of up to 2% on each sample roughens the tone; it is too fast to
        // be heard as vibrato.
        const double hz = glide(175.0, 105.0, t, 0.15) * (1.0 + 0.02 * rng.bipolar());
        const float s = sawWave(p.advance(hz), float(hz / kSampleRate));
        f1.process(s);
        f2.process(s);
        // As in shoot, this overwrites the buffer, so the crunch and the thump must be added
        // afterwards.
        b[i] = (f1.band + 0.6f * f2.band) * hitEnv(t, 0.006, 0.1) * 1.6f;
    }
    addNoise(b, rng, 0.0, 0.08, 1300.0, 800.0, 0.03, 1.0f, 0.8f, 0.001, 0.02);
    addTone(b, 0.0, 0.12, 120.0, 60.0, 0.03, 0.5f, 0.001, 0.035);
    for (float& v : b) v = tanhApprox(v * 1.3f);
    finish(b, 0.2f);
    return b;
}

// ---- movement ------------------------------------------------------------------------------

Buffer jump() {  // a quick upward whoosh
    Buffer b = silence(0.24);
    Rng rng(17);
    // The centre rises from 600 Hz towards 2600 Hz and has reached about 1860 Hz after 80 ms, when
    // the envelope is already falling. The tone below climbs one octave along with it.
    addNoise(b, rng, 0.0, 0.24, 600.0, 2600.0, 0.08, 1.4f, 1.0f, 0.03, 0.06);
    addTone(b, 0.0, 0.2, 280.0, 560.0, 0.05, 0.25f, 0.01, 0.05);
    finish(b, 0.14f);
    return b;
}

Buffer land() {  // boots on ground: a low thud with some grit
    Buffer b = silence(0.3);
    Rng rng(18);
    addTone(b, 0.0, 0.3, 100.0, 45.0, 0.04, 1.0f, 0.002, 0.08);
    addNoise(b, rng, 0.0, 0.2, 900.0, 400.0, 0.05, 0.7f, 0.7f, 0.002, 0.04);
    // All five pebbles start between 10 and 70 ms, while the thud is still sounding, so they read
    // as part of the landing.
    for (int k = 0; k < 5; ++k) addClick(b, rng, 0.01 + 0.06 * rng.unit(), 2000.0 + 2500.0 * rng.unit(), 0.15f, 0.003);
    finish(b, 0.2f);
    return b;
}

Buffer slide() {  // sliding over gravel, also the dodge
    Buffer b = silence(0.5);
    Rng rng(19);
    Svf f;
    OnePole grit;
    grit.setCutoff(35.0f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        if ((i & 15) == 0) f.set(float(glide(2000.0, 1100.0, t, 0.25)), 1.1f);
        f.process(rng.bipolar());
        // Noise filtered down to 35 Hz becomes a slow random wander, and the factor 8 makes up for
        // the level lost in the filter. The constant 0.6 keeps the scrape from dropping out
        // between bumps.
        const float rough = 0.6f + 0.8f * std::fabs(grit.lowpass(rng.bipolar()) * 8.0f);
        // The slide rises for 20 ms, holds until 0.22 s and then decays. The hold is what makes it
        // a scrape instead of a single hit.
        const float env = float(t < 0.02 ? t / 0.02 : (t < 0.22 ? 1.0 : expApprox(-(t - 0.22) / 0.08)));
        b[i] = f.band * env * rough;
    }
    finish(b, 0.15f);
    return b;
}

// ---- elements ------------------------------------------------------------------------------

Buffer lightning() {  // a close strike: a crack, crackle, then rolling thunder
    Buffer b = silence(1.1);
    Rng rng(20);
    OnePole hp;
    hp.setCutoff(1500.0f);
    // The crack fills only the first 50 ms and is written without a bounds check, so the buffer
    // must stay longer than that.
    for (int i = 0; i < secondsToSamples(0.05); ++i) {
        const double t = double(i) / kSampleRate;
        b[std::size_t(i)] += (rng.bipolar() * 0.8f + hp.highpass(rng.bipolar()) * 0.6f) * float(expApprox(-t / 0.012));
    }
    double t = 0.005;
    while (t < 0.32) {
        // The crackles weaken with their start time, from about 0.6 at the beginning to about 0.08
        // at 0.3 s, and so give way to the thunder.
        addClick(b, rng, t, 2500.0 + 4000.0 * rng.unit(), 0.6f * float(expApprox(-t / 0.15)), 0.0015);
        t += 0.004 + 0.02 * rng.unit();
    }
    OnePole rumble, rumble2;
    rumble.setCutoff(140.0f);
    rumble2.setCutoff(140.0f);
    Phase wobble;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double tt = double(i) / kSampleRate;
        const float env = float(tt < 0.06 ? tt / 0.06 : expApprox(-(tt - 0.06) / 0.35));
        const float roll = 0.75f + 0.25f * sinTable(wobble.advance(7.0));
        // Two low-pass stages in a row cut the highs more steeply than one, leaving a deep rumble.
        // They also remove most of the energy of the noise, hence the factor 9. The roll swings
        // the level between 0.5 and 1 seven times a second.
        b[i] += rumble2.lowpass(rumble.lowpass(rng.bipolar())) * 9.0f * env * roll;
    }
    for (float& v : b) v = tanhApprox(v * 1.2f);
    finish(b, 0.2f);
    return b;
}

Buffer fire() {  // flames catching: a rising whoosh, a low boom and popping embers
    Buffer b = silence(0.85);
    Rng rng(21);
    Svf f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The cutoff climbs from 300 to 3000 Hz in 90 ms and then sinks towards 700 Hz. Both
        // branches give 3000 Hz at 0.09 s; if one is changed, the other must still meet it there.
        const double cutoff = t < 0.09 ? 300.0 + 2700.0 * (t / 0.09) : 700.0 + 2300.0 * expApprox(-(t - 0.09) / 0.15);
        if ((i & 15) == 0) f.set(float(cutoff), 0.7f);
        f.process(rng.bipolar());
        b[i] = f.low * hitEnv(t, 0.03, 0.25) * 1.4f;
    }
    addTone(b, 0.0, 0.4, 90.0, 55.0, 0.1, 0.6f, 0.01, 0.13);
    double t = 0.05;
    // The embers pop at irregular gaps of 20 to 90 ms. The last one starts before 0.75 s and lasts
    // 14 ms, so it fits in the buffer.
    while (t < 0.75) {
        addClick(b, rng, t, 1800.0 + 3500.0 * rng.unit(), 0.5f * rng.unit() + 0.15f, 0.002);
        t += 0.02 + 0.07 * rng.unit();
    }
    for (float& v : b) v = tanhApprox(v * 1.3f);
    finish(b, 0.2f);
    return b;
}

Buffer slash() {  // a blade cutting the air
    Buffer b = silence(0.26);
    Rng rng(22);
    Svf f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The centre sweeps from 700 to 4500 Hz in 80 ms and falls back to 2300 Hz by 0.23 s,
        // where std::min holds it. The level peaks earlier, at 60 ms, so the brightest moment
        // comes just as the swing begins to fade.
        const double centre =
            t < 0.08 ? 700.0 + 3800.0 * (t / 0.08) : 4500.0 - 2200.0 * std::min(1.0, (t - 0.08) / 0.15);
        if ((i & 15) == 0) f.set(float(centre), 2.0f);
        f.process(rng.bipolar());
        const float env = float(t < 0.06 ? t / 0.06 : expApprox(-(t - 0.06) / 0.045));
        b[i] = f.band * env * 1.4f;
    }
    // Two faint steady tones, not in a whole-number ratio, give the blade a metallic ring. They
    // must follow the loop above, which overwrites the buffer.
    addTone(b, 0.05, 0.2, 3100.0, 3100.0, 1.0, 0.06f, 0.002, 0.07);
    addTone(b, 0.05, 0.2, 4730.0, 4730.0, 1.0, 0.04f, 0.002, 0.05);
    finish(b, 0.16f);
    return b;
}

// ---- threats -------------------------------------------------------------------------------

// A monstrous voice: two detuned saws with a growling tremble through moving vowel filters.
Buffer growl(double seconds, double (*pitch)(double), double f1a, double f1b, double f2a, double f2b,
             std::uint64_t seed, double attack, double releaseAt) {
    // The returned voice is raw: offset, edge fades and loudness are left to the caller, which
    // mixes in further layers and then calls finish once.
    Buffer b = silence(seconds);
    Rng rng(seed);
    Phase p1, p2, sub, am;
    Svf v1, v2, breath;
    OnePole jitter;
    jitter.setCutoff(20.0f);
    breath.set(1500.0f, 1.2f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double k = std::min(1.0, t / seconds);
        if ((i & 15) == 0) {
            v1.set(float(f1a + (f1b - f1a) * k), 3.0f);
            v2.set(float(f2a + (f2b - f2a) * k), 4.0f);
        }
        // Noise slowed to 20 Hz makes the pitch waver like an unsteady throat, unlike the
        // per-sample roughness in hurt.
        const double hz = pitch(t) * (1.0 + 0.04 * jitter.lowpass(rng.bipolar()) * 6.0);
        // The second saw is 1.2% sharp, so at 100 Hz the pair beats about 1.2 times a second. The
        // sine an octave below adds weight.
        const float s = sawWave(p1.advance(hz), float(hz / kSampleRate)) +
                        sawWave(p2.advance(hz * 1.012), float(hz * 1.012 / kSampleRate)) +
                        0.6f * sinTable(sub.advance(hz * 0.5));
        // The tremble moves the gain between 0.3 and 1 at 26 to 32 Hz, fast enough to be heard as
        // a rattle. The breath noise is left out of it and stays even.
        const float trem = 0.65f + 0.35f * sinTable(am.advance(26.0 + 6.0 * rng.unit()));
        v1.process(s * trem);
        v2.process(s * trem);
        breath.process(rng.bipolar());
        float env = float(t < attack ? t / attack : 1.0);
        // The release multiplies the attack gain instead of replacing it, so there is no jump even
        // if releaseAt falls within the attack.
        if (t > releaseAt) env *= float(expApprox(-(t - releaseAt) / 0.22));
        b[i] = (v1.band + 0.7f * v2.band + 0.25f * breath.band) * env;
    }
    for (float& v : b) v = tanhApprox(v * 1.8f);
    return b;
}

// The pitch rises from 72 to 100 Hz in 0.35 s and then sinks by 45 Hz, reaching 55 Hz at 1.95 s,
// just before the roar ends. Both pieces give 100 Hz where they meet.
double roarPitch(double t) {
    if (t < 0.35) return 72.0 + 28.0 * (t / 0.35);
    return 100.0 - 45.0 * std::min(1.0, (t - 0.35) / 1.6);
}

Buffer bossRoar() {  // the boss's roar: rises, holds with a growl, sinks away
    Buffer b = growl(2.0, roarPitch, 700.0, 420.0, 1150.0, 780.0, 23, 0.14, 1.45);
    Rng rng(24);
    // The rumble is built in its own buffer and mixed in after growl has saturated the voice, so
    // the low noise does not distort it.
    Buffer rumble = silence(2.0);
    OnePole lp, lp2;
    lp.setCutoff(90.0f);
    lp2.setCutoff(90.0f);
    for (std::size_t i = 0; i < rumble.size(); ++i) {
        const double t = double(i) / kSampleRate;
        rumble[i] = lp2.lowpass(lp.lowpass(rng.bipolar())) * 14.0f * hitEnv(t, 0.2, 0.7);
    }
    mixInto(b, rumble, 0, 1.0f);
    finish(b, 0.22f);
    return b;
}

// The three contours move differently over a voice of up to 1.4 s: the low one rises to 106 Hz,
// the middle one falls to about 108 Hz, and the high one barely rises before dropping to about 134
// Hz.
double moanLow(double t) { return 92.0 + 10.0 * t; }
double moanMid(double t) { return 128.0 - 14.0 * t; }
double moanHigh(double t) { return 165.0 + 6.0 * t - 20.0 * t * t; }

Buffer horde() {  // a horde rises: many groaning voices over trembling ground
    Buffer b = silence(2.3);
    Rng rng(25);
    double (*pitches[3])(double) = {moanLow, moanMid, moanHigh};
    for (int k = 0; k < 11; ++k) {
        // A voice lasts at most 1.4 s and starts at most 0.9 s in, so even the latest ends within
        // the 2.3 s buffer. Raising either range means lengthening the buffer too.
        const double length = 0.9 + 0.5 * rng.unit();
        const double f1 = 380.0 + 250.0 * rng.unit();
        const double f2 = 800.0 + 350.0 * rng.unit();
        const Buffer voice =
            growl(length, pitches[k % 3], f1, f1 * 0.85, f2, f2 * 0.9, 100 + std::uint64_t(k), 0.25, length - 0.35);
        const double start = 0.9 * rng.unit();
        // The random gain places some voices nearer than others. Each voice also has its own seed,
        // so those that share a pitch contour do not sound like copies.
        mixInto(b, voice, secondsToSamples(start), 0.25f + 0.2f * rng.unit());
    }
    OnePole lp, lp2;
    lp.setCutoff(80.0f);
    lp2.setCutoff(80.0f);
    Phase stomp;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        // The ground noise swells between 0.2 and 1 of its level 3.2 times a second, like heavy
        // steps.
        const float pulse = 0.6f + 0.4f * sinTable(stomp.advance(3.2));
        b[i] += lp2.lowpass(lp.lowpass(rng.bipolar())) * 16.0f * hitEnv(t, 0.3, 0.9) * pulse;
    }
    finish(b, 0.21f);
    return b;
}

Buffer trap() {  // a trap springs (also the refusal sound): a metal snap and a sour buzz
    Buffer b = silence(0.5);
    Rng rng(26);
    addNoise(b, rng, 0.0, 0.03, 5000.0, 5000.0, 1.0, 0.8f, 1.0f, 0.0003, 0.004);
    addTone(b, 0.0, 0.12, 2150.0, 2150.0, 1.0, 0.25f, 0.0005, 0.035);
    addTone(b, 0.0, 0.12, 3370.0, 3370.0, 1.0, 0.18f, 0.0005, 0.03);
    addTone(b, 0.0, 0.12, 5230.0, 5230.0, 1.0, 0.1f, 0.0005, 0.02);
    Phase a, c;
    OnePole lp;
    lp.setCutoff(1300.0f);
    const int from = secondsToSamples(0.03);
    // The buzz starts at 30 ms, just as the noise snap ends, and its time counts from there so
    // that its envelope begins at zero.
    for (std::size_t i = std::size_t(from); i < b.size(); ++i) {
        const double t = double(i - std::size_t(from)) / kSampleRate;
        // Both pulses drop by the same 12% over 0.35 s, which keeps their ratio fixed. At 98 and
        // 104 Hz they beat about six times a second, and that gives the sour sound.
        const double drop = 1.0 - 0.12 * std::min(1.0, t / 0.35);
        const double fa = 98.0 * drop, fc = 104.0 * drop;
        const float s = pulseWave(a.advance(fa), float(fa / kSampleRate), 0.5f) +
                        pulseWave(c.advance(fc), float(fc / kSampleRate), 0.4f);
        b[i] += lp.lowpass(s) * 0.35f * hitEnv(t, 0.01, 0.13);
    }
    finish(b, 0.18f);
    return b;
}

// ---- rewards and world ---------------------------------------------------------------------

Buffer chest() {  // a chest opens (also buying): a wooden knock and creak, then a sparkle
    Buffer b = silence(1.5);
    Rng rng(27);
    addTone(b, 0.0, 0.12, 210.0, 170.0, 0.05, 0.7f, 0.001, 0.03);
    addNoise(b, rng, 0.0, 0.08, 650.0, 500.0, 0.05, 1.5f, 0.8f, 0.001, 0.02);
    // The creak: a rough, slowly rising buzz of the hinge.
    Phase p;
    Svf body;
    body.set(850.0f, 3.0f);
    // The creak runs from 30 to 190 ms and writes without a bounds check, relying on the much
    // longer buffer.
    for (int i = 0; i < secondsToSamples(0.16); ++i) {
        const double t = double(i) / kSampleRate;
        const std::size_t at = std::size_t(secondsToSamples(0.03) + i);
        const double hz = 55.0 + 40.0 * t / 0.16 + 8.0 * rng.bipolar();
        // The wave is 1 for the first 15% of each cycle and 0 otherwise. These narrow pulses
        // strike the resonant filter one by one, like a hinge catching and slipping.
        const float pulse = p.advance(hz) < 0.15f ? 1.0f : 0.0f;
        body.process(pulse);
        // The envelope is half a sine period, so it is zero at both ends and needs no endRamp.
        b[at] += body.band * 0.9f * float(sinTurns(0.5 * t / 0.16));
    }
    const double notes[] = {88, 92, 95, 100};  // E6 G#6 B6 E7
    for (int k = 0; k < 4; ++k) {
        const Buffer ping =
            renderNote(Timbre::Glock, float(notes[k]), secondsToSamples(0.1), 0.7f, 300 + std::uint64_t(k));
        // The notes enter 55 ms apart from 0.18 s on, as the creak dies away, so the knock, the
        // hinge and the reward are heard in turn.
        mixInto(b, ping, secondsToSamples(0.18 + 0.055 * k), 0.35f);
    }
    for (int k = 0; k < 10; ++k) {
        const double hz = 4000.0 + 4000.0 * rng.unit();
        addTone(b, 0.2 + 0.6 * rng.unit(), 0.12, hz, hz, 1.0, 0.05f, 0.001, 0.025);
    }
    finish(b, 0.16f, 0.35);
    return b;
}

Buffer coin() {  // a coin picked up: the classic two-step ding
    Buffer b = silence(0.4);
    const double first = 1976.0, second = 2637.0;  // B6, E7
    const double partials[] = {1.0, 2.42, 3.93, 5.68};
    const float gains[] = {0.6f, 0.22f, 0.12f, 0.06f};
    for (int k = 0; k < 4; ++k) {
        // The first note is cut off at 80 ms, 15 ms after the second begins, so the two steps join
        // without a gap. Higher partials decay faster: those of the second note use 0.12, 0.06,
        // 0.04 and 0.03 s. The highest, 2637 * 5.68, is about 14980 Hz and stays below half the
        // sample rate.
        addTone(b, 0.0, 0.08, first * partials[k], first * partials[k], 1.0, gains[k] * 0.8f, 0.0008, 0.03 / (k + 1));
        addTone(b, 0.065, 0.33, second * partials[k], second * partials[k], 1.0, gains[k], 0.0008, 0.12 / (k + 1));
    }
    finish(b, 0.15f);
    return b;
}

Buffer uiMove() {  // the cursor moves: a soft tick
    Buffer b = silence(0.07);
    Rng rng(29);
    // The slight fall in pitch and the very short decay make this a tap rather than a note.
    addTone(b, 0.0, 0.07, 1250.0, 1150.0, 0.02, 0.6f, 0.001, 0.016, 0.3f);
    addNoise(b, rng, 0.0, 0.01, 5000.0, 5000.0, 1.0, 1.0f, 0.2f, 0.0002, 0.0015);
    finish(b, 0.12f);
    return b;
}

Buffer uiSelect() {  // a choice confirmed: two rising notes
    Buffer b = silence(0.28);
    addTone(b, 0.0, 0.2, 1318.5, 1318.5, 1.0, 0.5f, 0.002, 0.06, 0.0f, 0.15f);
    // The second note starts while the first still rings and ends exactly with the 0.28 s buffer,
    // so a later start or a longer note would be cut.
    addTone(b, 0.06, 0.22, 1760.0, 1760.0, 1.0, 0.55f, 0.002, 0.08, 0.0f, 0.15f);
    finish(b, 0.14f);
    return b;
}

Buffer shrine() {  // a shrine answers: a glassy major chord blooming over a soft choir
    Buffer b = silence(1.7);
    Rng rng(31);
    const double bells[] = {69, 76, 81, 85};  // A4 E5 A5 C#6
    for (int k = 0; k < 4; ++k) {
        const Buffer bell =
            renderNote(Timbre::Bell, float(bells[k]), secondsToSamples(0.3), 0.5f, 400 + std::uint64_t(k));
        mixInto(b, bell, secondsToSamples(0.04 * k), 0.22f);
    }
    for (double m : {57.0, 64.0, 69.0}) {
        // The choir sings only A and E; the major third comes from the highest bell. All voices
        // start at once, while the bells enter 40 ms apart above them.
        Buffer voice = renderNote(Timbre::Choir, float(m), secondsToSamples(0.7), 0.6f, std::uint64_t(m) + 500);
        mixInto(b, voice, 0, 0.2f);
    }
    for (int k = 0; k < 16; ++k) {
        const double hz = 3000.0 + 4500.0 * rng.unit();
        addTone(b, 0.1 + 1.1 * rng.unit(), 0.2, hz, hz, 1.0, 0.04f, 0.002, 0.05);
    }
    finish(b, 0.15f, 0.3);
    return b;
}

Buffer teleport() {  // a portal swallows or delivers: a shimmering rise with a rush of air
    Buffer b = silence(1.25);
    Rng rng(32);
    Phase c1, c2, m;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double k = std::min(1.0, t / 0.95);
        // The pitch rises evenly to the ear, by 2.6 octaves in 0.95 s: from 280 Hz to about 1700
        // Hz, where k stays at 1.
        const double hz = 280.0 * exp2Approx(k * 2.6);
        // The modulator runs at 1.5 times the carrier and shifts its phase by up to 0.12 turn,
        // which adds glassy overtones that climb with the pitch.
        const float mod = sinTable(m.advance(hz * 1.5));
        float ph1 = c1.advance(hz) + 0.12f * mod;
        float ph2 = c2.advance(hz * 1.007) + 0.12f * mod;
        // The shift can push the phase past either end of the turn. Subtracting the floor also
        // wraps negative values, -0.07 to 0.93, where fmod would leave them negative.
        ph1 -= std::floor(ph1);
        ph2 -= std::floor(ph2);
        const float env = float(t < 0.12 ? t / 0.12 : (t < 0.9 ? 1.0 : expApprox(-(t - 0.9) / 0.09)));
        b[i] = (sinTable(ph1) + sinTable(ph2)) * 0.3f * env;
    }
    addNoise(b, rng, 0.0, 1.2, 400.0, 5000.0, 0.5, 1.2f, 0.7f, 0.25, 0.35);
    const Buffer ping = renderNote(Timbre::Glock, 96.0f, secondsToSamples(0.1), 0.6f, 600);
    // The ping lands at 0.88 s, just before the shimmer is released at 0.9 s, and marks the
    // arrival.
    mixInto(b, ping, secondsToSamples(0.88), 0.25f);
    finish(b, 0.16f, 0.2);
    return b;
}

// make returns a complete effect that has already been through finish, so the writer only has to
// encode it. name becomes the file name, without folder or extension.
struct Effect {
    const char* name;
    Buffer (*make)();
};

// In the order of the game's sound-effect ids.
const Effect kEffects[] = {
    {"shoot", shoot}, {"hit", hit},        {"kill", kill},          {"gem", gem},       {"levelup", levelUp},
    {"hurt", hurt},   {"jump", jump},      {"land", land},          {"slide", slide},   {"lightning", lightning},
    {"fire", fire},   {"slash", slash},    {"boss_roar", bossRoar}, {"horde", horde},   {"chest", chest},
    {"coin", coin},   {"ui_move", uiMove}, {"ui_select", uiSelect}, {"shrine", shrine}, {"teleport", teleport},
    {"trap", trap},
};

}  // namespace
}  // namespace assetgen::audio

QV_ASSET_GENERATOR(sfx) {
    using namespace assetgen::audio;
    bool ok = true;
    for (const Effect& e : kEffects) {
        // Each function creates its own generators with fixed seeds, so one effect can be changed
        // or moved in the table without altering the sound of the others.
        const Buffer samples = e.make();
        // The write stands before && ok so that it still runs after an earlier failure. With the
        // operands swapped, the first failed file would stop the remaining ones from being
        // written.
        ok = ctx.writeFile(std::string("audio/sfx/") + e.name + ".wav", encodeWav(samples, kSampleRate)) && ok;
    }
    return ok;
}
