#pragma once
// A small deterministic composer and sequencer for looping music. A song is described by its
// tempo, key, chord progressions, form (sections with the layers that play in them) and the
// instruments of each layer; the melody, arpeggios, bass lines and drum parts are written from
// those by seeded rules, and the whole piece is rendered as one period of a loop: notes and
// effect tails that run past the end ring on into the start, so the last sample leads straight
// back into the first.
#include <cstdint>
#include <vector>

#include "tools/assetgen/audio/instruments.h"
#include "tools/assetgen/audio/synth.h"

namespace assetgen::audio {

enum class ScaleKind : std::uint8_t {
    Minor,
    HarmonicMinor,
    Phrygian,
    PhrygianDominant,
    Dorian,
    Major,
    Mixolydian,
    Lydian,
};

enum class PadStyle : std::uint8_t { Sustain, Stabs, OffBeat };
enum class BassStyle : std::uint8_t { Held, Pedal, Pulse8, Octaves, Walk, Synco, Gallop, Waltz };
enum class ArpStyle : std::uint8_t { Up, UpDown, Broken, Seeded };
enum class DrumStyle : std::uint8_t {
    None,
    Soft,       // brushed kick and rim, shaker
    Rock,       // kick 1 and 3, snare 2 and 4, eighth hats
    Driving,    // syncopated kick, sixteenth hats
    FourFloor,  // kick on every beat, clap on 2 and 4, open hats off the beat
    Halftime,   // heavy kick, snare on 3 only, toms
    Taiko,      // big drums and toms, no cymbals
    Blast,      // double kick, fast and intense
    Waltz,      // three beats: kick, then tambourine and rim
    Shuffle,    // compound (triplet) feel
    March,      // snare rudiments over a steady kick
};

// Layers that a section switches on.
enum Layer : std::uint16_t {
    kPad = 1 << 0,
    kBass = 1 << 1,
    kArp = 1 << 2,
    kLead = 1 << 3,
    kDrums = 1 << 4,    // the full kit
    kHats = 1 << 5,     // only the light percussion of the kit
    kOst = 1 << 6,      // a low staccato ostinato
    kToll = 1 << 7,     // a bell toll at the start of every few bars
    kCounter = 1 << 8,  // a second voice a third above the melody
    kChoir = 1 << 9,    // sustained choir chords
};

struct Section {
    int bars = 8;
    int prog = 0;  // 0 = progression A with melody A, 1 = progression B with melody B
    std::uint16_t layers = 0;
    int leadOctave = 0;  // melody moved by whole octaves
};

struct PartSpec {
    Timbre timbre = Timbre::WarmPad;
    // Loudness relative to the usual level of the layer's role in the mix (1 = as usual);
    // 0 = the layer is not used.
    float gain = 0.0f;
    int center = 60;      // middle of the register, midi
    float reverb = 0.3f;  // reverb send
    float delay = 0.0f;   // echo send
};

struct SongSpec {
    const char* name = "";
    std::uint64_t seed = 1;
    float bpm = 120.0f;
    int beatsPerBar = 4;
    int ticksPerBeat = 4;  // 4 = sixteenths, 3 = triplets (compound metre)
    int root = 57;         // tonic, midi
    ScaleKind scale = ScaleKind::Minor;
    int chordsPerBar = 1;
    std::vector<int> progA{0, 5, 3, 4};  // scale degree of each chord, cycled
    std::vector<int> progB{5, 3, 0, 4};
    bool sevenths = false;
    std::vector<Section> form;

    PartSpec pad, bass, arp, lead, counter, ost, toll, choir;
    PadStyle padStyle = PadStyle::Sustain;
    const char* stabPattern = "x..x..x...x.x...";
    BassStyle bassStyle = BassStyle::Held;
    ArpStyle arpStyle = ArpStyle::Up;
    int arpStep = 2;  // ticks between arpeggio notes
    int ostStep = 2;
    int tollEvery = 4;         // bars
    float leadDensity = 0.5f;  // 0 = long notes .. 1 = busy
    DrumStyle drums = DrumStyle::None;
    float drumGain = 1.0f;  // relative to the usual drum level
    float drumReverb = 0.12f;
    bool fills = true;
    bool timpaniOnRoot = false;  // tuned timpani on the chord roots in drum sections

    float reverbSize = 0.8f;  // 0 .. 1
    float reverbMix = 0.3f;
    float delayBeats = 0.75f;
    float delayFeedback = 0.35f;
};

// Length of one period of the loop in samples.
long loopLengthSamples(const SongSpec& song);
// Composes and renders one period of the loop, mastered (DC-free, normalised, peaks limited).
// The first bars, at least `calmOpeningSeconds` long, hold only sustained chords, voices and
// bells: two copies of the loop overlapping there slightly out of step blend smoothly, where
// drums or a melody would stutter and a bass line could cancel itself out.
Buffer renderSongLoop(const SongSpec& song, double calmOpeningSeconds);

}  // namespace assetgen::audio
