#pragma once
// The instruments of the music: every note and drum hit is rendered on its own into a buffer
// (the sound of the note including its release), which the sequencer then mixes in. A note
// depends only on its arguments, so equal notes sound equal wherever they fall.
#include <cstdint>

#include "tools/assetgen/audio/synth.h"

namespace assetgen::audio {

enum class Timbre : std::uint8_t {
    // pads and chords
    WarmPad,   // detuned saws under a slowly moving low-pass
    GlassPad,  // soft FM, glassy
    Organ,     // drawbar organ, churchy
    Choir,     // formant-filtered voices singing "ah"
    Strings,   // bowed ensemble
    // basses
    SubBass,    // round sine bass
    SawBass,    // filtered saw with a plucky filter envelope
    DistBass,   // driven, growling
    PluckBass,  // plucked string bass
    // plucked and struck
    Harp,         // clean plucked string
    Harpsichord,  // bright, doubled plucked string
    Lute,         // warm plucked string
    Bell,         // inharmonic FM bell
    Glock,        // glockenspiel
    Marimba,      // wooden bar
    Toll,         // low church bell
    // leads
    SquareLead,       // pulse lead with delayed vibrato
    Flute,            // breathy sine
    Brass,            // saw with a swelling filter
    SawLead,          // bright detuned saws
    Ocarina,          // hollow, soft
    StaccatoStrings,  // short bowed notes for ostinati
};

// One pitched note: midi pitch (fractional allowed), held for gateSamples, velocity 0..1.
Buffer renderNote(Timbre timbre, float midi, int gateSamples, float velocity, std::uint64_t seed);

enum class Drum : std::uint8_t {
    Kick,
    HeavyKick,  // longer, lower, driven
    Snare,
    Clap,
    Rim,
    HatClosed,
    HatOpen,
    Shaker,
    Tambourine,
    TomLow,
    TomMid,
    TomHigh,
    Taiko,  // big low drum
    Crash,
    Ride,
    Gong,
    Timpani,  // tuned low drum (root of the key, set by the pitch argument)
};

// One drum hit; `midi` only matters for the tuned timpani.
Buffer renderDrum(Drum drum, float velocity, std::uint64_t seed, float midi = 40.0f);

}  // namespace assetgen::audio
