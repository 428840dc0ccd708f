/*
 * Builds fixed descriptions of the soundtrack pieces; no sound is computed here. Each builder
 * starts from song(), which sets name, seed, tempo, root and scale, then fills in parts, playing
 * styles and effect amounts, and ends with a list of sections taken from a shared form or written
 * out in place. A section's bit mask names the parts that take part in it, so parts and form have
 * to change together. soundtrackSongs() calls each builder once and returns the results in table
 * order. The builders share no state, so only the place in that list matters, not the order of the
 * definitions.
 */
#include "tools/assetgen/audio/songs.h"

namespace assetgen::audio {
namespace {

using T = Timbre;

// Level comes before center, and int and float convert to each other silently, so a call with the
// two swapped still compiles. A call with four arguments leaves delay at 0. The values in the
// braces have to follow the order of PartSpec's fields.
PartSpec part(Timbre timbre, float level, int center, float reverb = 0.3f, float delay = 0.0f) {
    return PartSpec{timbre, level, center, reverb, delay};
}

// The seed comes from the name alone: renaming a piece gives it another seed, while building it
// again under the same name repeats the old one. hashName() reads up to the terminating zero, so
// name must not be null. Whatever neither this function nor a builder sets stays as SongSpec sets
// it up.
SongSpec song(const char* name, float bpm, int root, ScaleKind scale) {
    SongSpec s;
    s.name = name;
    s.seed = hashName(name);
    s.bpm = bpm;
    // A MIDI note number. Divided by 12 it leaves the note name counted from C as 0: 50 leaves 2,
    // which is D, and 57 leaves 9, which is A.
    s.root = root;
    s.scale = scale;
    return s;
}

// OR-ing 16-bit masks promotes the result to int, which is why the forms below cast each combined
// mask back to std::uint16_t.
constexpr std::uint16_t kBed = kPad | kBass;

// Stage pieces: a lighter opening that also serves as the breather before the loop returns,
// the main theme, a second theme, then the main theme again at full strength.
std::vector<Section> stageForm(int opening = 4) {
    // The first figure is the section's length, the second picks the theme: 0 for the main one, 1
    // for the second. With the default opening the lengths add up to 4 + 8 + 8 + 8 = 28, with an
    // opening of 2 to 26. A piece using this form needs arp, ost, lead and counter parts; toll and
    // choir have no section here.
    return {{opening, 0, std::uint16_t(kBed | kArp | kHats), 0},
            {8, 0, std::uint16_t(kBed | kArp | kLead | kDrums), 0},
            {8, 1, std::uint16_t(kBed | kOst | kLead | kDrums), 0},
            {8, 0, std::uint16_t(kBed | kArp | kOst | kLead | kCounter | kDrums), 0}};
}

// Calm pieces: a bed, the melody, a second melody with bells, the melody with its second voice.
std::vector<Section> calmForm() {
    // Lengths add up to 2 + 4 + 4 + 4 = 14. The masks hold kHats but not kDrums, and no kOst, so
    // an ost part added to a calm piece would have no section to play in. The third section does
    // need a toll part.
    return {{2, 0, std::uint16_t(kPad | kArp), 0},
            {4, 0, std::uint16_t(kBed | kArp | kLead | kHats), 0},
            {4, 1, std::uint16_t(kBed | kArp | kLead | kToll | kHats), 0},
            {4, 0, std::uint16_t(kBed | kArp | kLead | kCounter | kHats), 0}};
}

// Boss pieces: a menacing build with bells and voices, the theme over the full weight, a
// darker second part and the second theme.
std::vector<Section> bossForm() {
    // Lengths add up to 4 + 8 + 4 + 8 = 24. kArp appears in none of the masks, so the pieces on
    // this form leave arp, arpStyle and arpStep unset. They do have to fill in toll, choir, ost,
    // lead and counter.
    return {{4, 0, std::uint16_t(kBed | kToll | kChoir | kDrums), 0},
            {8, 0, std::uint16_t(kBed | kLead | kOst | kDrums | kChoir), 0},
            {4, 1, std::uint16_t(kBed | kOst | kToll | kDrums), 0},
            {8, 1, std::uint16_t(kBed | kLead | kCounter | kOst | kChoir | kDrums), 0}};
}

// Town pieces: an easy bed, the tune, the second tune, the tune once more with a second voice.
std::vector<Section> townForm(int part = 8) {
    // The parameter hides the function part() inside this body, so a PartSpec can't be built here
    // by that name. It sets three sections at once: 8 gives 4 + 3 * 8 = 28, and 4 would give 4 + 3
    // * 4 = 16.
    return {{4, 0, std::uint16_t(kBed | kArp | kHats), 0},
            {part, 0, std::uint16_t(kBed | kArp | kLead | kDrums), 0},
            {part, 1, std::uint16_t(kBed | kArp | kLead | kDrums), 0},
            {part, 0, std::uint16_t(kBed | kArp | kLead | kCounter | kDrums), 0}};
}

// ---- menu ----------------------------------------------------------------------------------

SongSpec mainTheme() {  // "stage2": the title theme and the scorched frontier's anthem
    // The stored name differs from the function's, and it is the stored one that feeds the seed.
    SongSpec s = song("stage2", 108.0f, 50, ScaleKind::Minor);  // D minor
    // Read as scale degrees counted from 0, this is D, B flat, F, C, and progB is G, D, B flat, A.
    // The scales used here have seven notes, so the figures in both progressions stay within 0 to
    // 6.
    s.progA = {0, 5, 2, 6};
    s.progB = {3, 0, 5, 4};
    s.pad = part(T::Strings, 1.0f, 62, 0.45f);
    // The bass center is twelve below the root, 50 - 12 = 38. The other pieces keep that distance
    // except "menu" and "graveyard_mist1": their root of 57 would give 45, but they use 40. The
    // bass also has the lowest reverb figure of its piece throughout, as reverb quickly blurs low
    // notes.
    s.bass = part(T::SawBass, 1.0f, 38, 0.05f);
    s.arp = part(T::Harp, 1.0f, 69, 0.4f, 0.2f);
    s.lead = part(T::Brass, 1.0f, 72, 0.35f, 0.15f);
    s.counter = part(T::Strings, 1.0f, 76, 0.4f);
    // Wherever a piece has an ost part, its center equals the root. Both are plain numbers, so
    // transposing a piece means changing the root and the centers by hand.
    s.ost = part(T::StaccatoStrings, 1.0f, 50, 0.2f);
    s.bassStyle = BassStyle::Octaves;
    s.arpStyle = ArpStyle::Broken;
    s.drums = DrumStyle::Taiko;
    s.timpaniOnRoot = true;
    s.leadDensity = 0.45f;
    // The shorter opening brings the melody in after 2 instead of 4, and the breather before the
    // loop returns shrinks with it, since they are the same section.
    s.form = stageForm(2);
    s.reverbSize = 0.85f;
    s.reverbMix = 0.35f;
    return s;
}

SongSpec menuTheme() {                                        // "menu"
    SongSpec s = song("menu", 70.0f, 57, ScaleKind::Dorian);  // A dorian
    s.progA = {0, 3, 0, 6};
    s.progB = {5, 3, 2, 4};
    // Asks for four-note chords: on the root of A dorian that is A, C, E, G instead of A, C, E.
    s.sevenths = true;
    s.pad = part(T::GlassPad, 1.0f, 60, 0.6f);
    s.bass = part(T::SubBass, 1.0f, 40, 0.1f);
    s.arp = part(T::Harp, 1.0f, 67, 0.5f, 0.3f);
    s.lead = part(T::Flute, 1.0f, 74, 0.5f, 0.3f);
    s.counter = part(T::Ocarina, 1.0f, 74, 0.5f);
    // Needed because the third section of calmForm() carries kToll.
    s.toll = part(T::Bell, 1.0f, 72, 0.6f);
    s.bassStyle = BassStyle::Held;
    s.arpStyle = ArpStyle::UpDown;
    s.arpStep = 2;
    s.drums = DrumStyle::None;
    s.leadDensity = 0.3f;
    s.form = calmForm();
    s.reverbSize = 0.95f;
    s.reverbMix = 0.45f;
    // Taken in beats, this is 0.75 * 60 / 70 = 0.64 s at the present tempo, so a new bpm moves the
    // echoes too.
    s.delayBeats = 0.75f;
    return s;
}

SongSpec nightTheme1() {                                              // "night_theme1"
    // At 64 bpm the slowest piece of the set, with the lowest lead density and the largest reverb
    // size and mix. It is also the one builder that doesn't choose a bassStyle, so a new default
    // in SongSpec would change this piece and leave the basses of the others alone.
    SongSpec s = song("night_theme1", 64.0f, 52, ScaleKind::Dorian);  // E dorian
    s.progA = {0, 6, 5, 3};
    s.progB = {3, 4, 0, 6};
    s.sevenths = true;
    s.pad = part(T::WarmPad, 1.0f, 59, 0.55f);
    s.bass = part(T::SubBass, 1.0f, 40, 0.1f);
    s.arp = part(T::Bell, 1.0f, 71, 0.6f, 0.35f);
    s.lead = part(T::Ocarina, 1.0f, 71, 0.5f, 0.25f);
    s.counter = part(T::GlassPad, 1.0f, 74, 0.6f);
    s.toll = part(T::Toll, 1.0f, 52, 0.7f);
    s.arpStyle = ArpStyle::Seeded;
    s.arpStep = 4;
    s.drums = DrumStyle::None;
    s.leadDensity = 0.2f;
    s.form = calmForm();
    s.reverbSize = 1.0f;
    s.reverbMix = 0.5f;
    return s;
}

SongSpec nightTheme2() {                                             // "night_theme2"
    SongSpec s = song("night_theme2", 78.0f, 49, ScaleKind::Minor);  // C# minor, three beats
    // Three beats at 78 bpm last 3 * 60 / 78 = 2.31 s. The waltz bass below is picked to fit, so
    // the two should change together.
    s.beatsPerBar = 3;
    s.progA = {0, 5, 3, 4};
    s.progB = {5, 6, 0, 4};
    s.pad = part(T::Choir, 1.0f, 61, 0.6f);
    s.bass = part(T::PluckBass, 1.0f, 37, 0.1f);
    s.arp = part(T::Harp, 1.0f, 68, 0.5f, 0.25f);
    s.lead = part(T::Flute, 1.0f, 73, 0.5f, 0.2f);
    s.counter = part(T::Glock, 1.0f, 80, 0.5f);
    s.toll = part(T::Bell, 1.0f, 73, 0.6f);
    s.bassStyle = BassStyle::Waltz;
    s.arpStyle = ArpStyle::Up;
    s.drums = DrumStyle::Soft;
    s.leadDensity = 0.35f;
    // Written out in place of calmForm(): 2 + 8 + 8 + 4 = 22 long instead of 14, with kDrums in
    // the last two sections where the calm form keeps to kHats. Changes to calmForm() don't reach
    // this piece.
    s.form = {{2, 0, std::uint16_t(kPad | kArp), 0},
              {8, 0, std::uint16_t(kBed | kArp | kLead | kHats), 0},
              {8, 1, std::uint16_t(kBed | kArp | kLead | kToll | kDrums), 0},
              {4, 0, std::uint16_t(kBed | kArp | kLead | kCounter | kDrums), 0}};
    s.reverbSize = 0.95f;
    s.reverbMix = 0.45f;
    return s;
}

// ---- graveyard (stage 1) -------------------------------------------------------------------

SongSpec graveyard() {                                                  // "stage1"
    SongSpec s = song("stage1", 128.0f, 52, ScaleKind::HarmonicMinor);  // E harmonic minor
    s.progA = {0, 5, 3, 4};
    // Both progressions end on 4, which is B in E harmonic minor. The raised seventh of the scale,
    // D sharp, makes the chord on it major (B, D sharp, F sharp), and that gives the strong pull
    // back to E.
    s.progB = {5, 2, 3, 4};
    s.pad = part(T::Organ, 1.0f, 62, 0.35f);
    s.bass = part(T::SawBass, 1.0f, 40, 0.03f);
    s.arp = part(T::Harpsichord, 1.0f, 71, 0.3f, 0.15f);
    s.lead = part(T::SquareLead, 1.0f, 76, 0.3f, 0.2f);
    s.counter = part(T::Organ, 1.0f, 79, 0.3f);
    s.ost = part(T::StaccatoStrings, 1.0f, 52, 0.15f);
    s.bassStyle = BassStyle::Pulse8;
    s.arpStyle = ArpStyle::UpDown;
    s.arpStep = 1;
    s.drums = DrumStyle::Rock;
    s.leadDensity = 0.6f;
    s.form = stageForm();
    s.reverbSize = 0.7f;
    s.reverbMix = 0.25f;
    return s;
}

SongSpec quietGraveyard() {                                               // "stage1_graveyard"
    SongSpec s = song("stage1_graveyard", 108.0f, 55, ScaleKind::Minor);  // G minor, compound
    // Divides each beat into three, the compound feel of the key note above: at 108 bpm one tick
    // lasts 60 / (108 * 3) = 0.185 s.
    s.ticksPerBeat = 3;
    s.progA = {0, 3, 6, 4};
    s.progB = {5, 6, 0, 4};
    s.pad = part(T::Choir, 1.0f, 62, 0.5f);
    s.bass = part(T::PluckBass, 1.0f, 43, 0.05f);
    s.arp = part(T::Lute, 1.0f, 67, 0.35f, 0.15f);
    s.lead = part(T::Ocarina, 1.0f, 74, 0.4f, 0.2f);
    s.counter = part(T::Flute, 1.0f, 74, 0.4f);
    s.ost = part(T::Marimba, 1.0f, 55, 0.2f);
    s.ostStep = 3;
    s.bassStyle = BassStyle::Walk;
    s.arpStyle = ArpStyle::Broken;
    s.arpStep = 1;
    s.drums = DrumStyle::Shuffle;
    s.leadDensity = 0.45f;
    s.form = stageForm(2);
    s.reverbSize = 0.85f;
    s.reverbMix = 0.35f;
    return s;
}

SongSpec mistyGraveyard1() {                                                     // "graveyard_mist1"
    SongSpec s = song("graveyard_mist1", 120.0f, 57, ScaleKind::HarmonicMinor);  // A harmonic minor
    s.progA = {0, 3, 5, 4};
    s.progB = {3, 0, 1, 4};
    s.pad = part(T::Organ, 1.0f, 64, 0.35f);
    s.padStyle = PadStyle::Stabs;
    // Sixteen characters with marks at 0, 6 and 12, so the gaps are 6, 6 and, across the repeat,
    // 4. Pattern and PadStyle::Stabs belong together; no builder sets one without the other.
    s.stabPattern = "x.....x.....x...";
    s.bass = part(T::SubBass, 1.0f, 40, 0.03f);
    s.arp = part(T::Glock, 1.0f, 76, 0.4f, 0.25f);
    s.lead = part(T::SawLead, 1.0f, 72, 0.3f, 0.2f);
    s.counter = part(T::Choir, 1.0f, 72, 0.45f);
    s.ost = part(T::Harpsichord, 1.0f, 57, 0.2f);
    s.bassStyle = BassStyle::Synco;
    s.arpStyle = ArpStyle::Seeded;
    s.arpStep = 2;
    s.drums = DrumStyle::Driving;
    s.leadDensity = 0.5f;
    s.form = stageForm();
    s.reverbSize = 0.8f;
    s.reverbMix = 0.3f;
    return s;
}

SongSpec mistyGraveyard2() {                                             // "graveyard_mist2"
    SongSpec s = song("graveyard_mist2", 134.0f, 50, ScaleKind::Minor);  // D minor
    // Falls step by step from the root: D, C, B flat, A. The last is the fifth degree and leads
    // back to D.
    s.progA = {0, 6, 5, 4};
    s.progB = {3, 5, 6, 4};
    s.pad = part(T::WarmPad, 1.0f, 62, 0.4f);
    s.bass = part(T::SawBass, 1.0f, 38, 0.03f);
    s.arp = part(T::Harpsichord, 1.0f, 69, 0.3f, 0.1f);
    s.lead = part(T::Strings, 1.0f, 74, 0.35f);
    s.counter = part(T::SquareLead, 1.0f, 78, 0.3f);
    s.ost = part(T::StaccatoStrings, 1.0f, 50, 0.15f);
    s.bassStyle = BassStyle::Octaves;
    s.arpStyle = ArpStyle::Up;
    s.arpStep = 1;
    s.drums = DrumStyle::Rock;
    s.leadDensity = 0.55f;
    s.form = stageForm();
    s.reverbSize = 0.75f;
    s.reverbMix = 0.28f;
    return s;
}

// ---- scorched frontier (stage 2) -----------------------------------------------------------

SongSpec villageAshes1() {                                                 // "village_ashes1"
    SongSpec s = song("village_ashes1", 140.0f, 54, ScaleKind::Phrygian);  // F# phrygian
    // Circles the root by one step on either side: F sharp, G, F sharp, E. The G, only a semitone
    // above the root, is what marks the scale as phrygian. progB runs D, E, G, F sharp and so
    // comes home, which progA leaves open.
    s.progA = {0, 1, 0, 6};
    s.progB = {5, 6, 1, 0};
    s.pad = part(T::Brass, 1.0f, 62, 0.3f);
    s.padStyle = PadStyle::Stabs;
    // Marks at 0, 3, 6 and 10 of sixteen, so the gaps are 3, 3, 4 and 6 and the stabs crowd into
    // the first part of the pattern.
    s.stabPattern = "X..x..x...x.....";
    s.bass = part(T::DistBass, 1.0f, 42, 0.03f);
    s.arp = part(T::Harpsichord, 1.0f, 73, 0.3f, 0.15f);
    s.lead = part(T::SawLead, 1.0f, 73, 0.3f, 0.2f);
    s.counter = part(T::Brass, 1.0f, 73, 0.3f);
    s.ost = part(T::StaccatoStrings, 1.0f, 54, 0.15f);
    s.bassStyle = BassStyle::Pulse8;
    s.arpStyle = ArpStyle::Broken;
    s.arpStep = 1;
    s.drums = DrumStyle::Driving;
    s.leadDensity = 0.65f;
    s.form = stageForm();
    s.reverbSize = 0.7f;
    s.reverbMix = 0.22f;
    return s;
}

SongSpec villageAshes2() {                                                         // "village_ashes2"
    SongSpec s = song("village_ashes2", 116.0f, 55, ScaleKind::PhrygianDominant);  // G phrygian dominant
    // Both progressions close on 0, so they settle on G instead of leaning on the fifth degree as
    // the graveyard pieces do. Here 1 is A flat and 6 is F, which approach G from above and below.
    s.progA = {0, 1, 6, 0};
    s.progB = {5, 1, 6, 0};
    s.pad = part(T::Strings, 1.0f, 62, 0.4f);
    s.bass = part(T::PluckBass, 1.0f, 43, 0.05f);
    s.arp = part(T::Lute, 1.0f, 67, 0.3f, 0.2f);
    s.lead = part(T::Flute, 1.0f, 74, 0.35f, 0.25f);
    s.counter = part(T::Ocarina, 1.0f, 74, 0.35f);
    s.ost = part(T::Marimba, 1.0f, 55, 0.2f);
    s.bassStyle = BassStyle::Synco;
    s.arpStyle = ArpStyle::Seeded;
    s.arpStep = 1;
    s.drums = DrumStyle::Taiko;
    s.leadDensity = 0.6f;
    s.form = stageForm();
    s.reverbSize = 0.8f;
    s.reverbMix = 0.3f;
    return s;
}

// ---- deeper stages (stage 3) ---------------------------------------------------------------

SongSpec stage3() {                                             // "stage3"
    SongSpec s = song("stage3", 136.0f, 48, ScaleKind::Minor);  // C minor
    s.progA = {0, 5, 6, 4};
    // Climbs one step at a time, F, G, A flat, B flat, so the C that opens progA follows as the
    // next step up when the main theme returns.
    s.progB = {3, 4, 5, 6};
    s.pad = part(T::WarmPad, 1.0f, 60, 0.4f);
    s.bass = part(T::SawBass, 1.0f, 36, 0.03f);
    s.arp = part(T::Glock, 1.0f, 79, 0.35f, 0.3f);
    s.lead = part(T::SawLead, 1.0f, 72, 0.3f, 0.25f);
    s.counter = part(T::SquareLead, 1.0f, 76, 0.3f);
    s.ost = part(T::StaccatoStrings, 1.0f, 48, 0.15f);
    s.bassStyle = BassStyle::Synco;
    s.arpStyle = ArpStyle::Seeded;
    s.arpStep = 2;
    s.drums = DrumStyle::Driving;
    s.leadDensity = 0.55f;
    s.form = stageForm();
    s.reverbSize = 0.8f;
    s.reverbMix = 0.28f;
    return s;
}

SongSpec abyss1() {                                             // "abyss1"
    SongSpec s = song("abyss1", 126.0f, 46, ScaleKind::Minor);  // Bb minor
    // Repeating a figure is how a chord is held: B flat fills the first two of the four places,
    // then G flat and A flat follow.
    s.progA = {0, 0, 5, 6};
    s.progB = {3, 5, 0, 6};
    s.sevenths = true;
    s.pad = part(T::GlassPad, 1.0f, 60, 0.5f);
    s.bass = part(T::SubBass, 1.0f, 34, 0.02f);
    s.arp = part(T::Bell, 1.0f, 74, 0.5f, 0.35f);
    s.lead = part(T::SquareLead, 1.0f, 70, 0.35f, 0.3f);
    s.counter = part(T::GlassPad, 1.0f, 74, 0.5f);
    // The slot doesn't tie down the timbre: a bass sound plays the ost part here, centred twelve
    // above the bass part's 34.
    s.ost = part(T::SawBass, 1.0f, 46, 0.1f);
    s.bassStyle = BassStyle::Synco;
    s.arpStyle = ArpStyle::Seeded;
    s.arpStep = 2;
    s.drums = DrumStyle::FourFloor;
    s.leadDensity = 0.45f;
    s.form = stageForm();
    s.reverbSize = 0.9f;
    s.reverbMix = 0.35f;
    // The same figure as in "menu", but at 126 bpm it comes to 0.75 * 60 / 126 = 0.36 s, a little
    // over half the time.
    s.delayBeats = 0.75f;
    return s;
}

SongSpec abyss2() {                                                     // "abyss2"
    SongSpec s = song("abyss2", 142.0f, 51, ScaleKind::HarmonicMinor);  // D# harmonic minor
    // Begins and ends on 0, so when it repeats, D sharp fills two places running. progB ends on 4,
    // A sharp, and leads back to it.
    s.progA = {0, 3, 4, 0};
    s.progB = {5, 3, 1, 4};
    s.pad = part(T::Choir, 1.0f, 63, 0.45f);
    s.bass = part(T::DistBass, 1.0f, 39, 0.03f);
    s.arp = part(T::Harpsichord, 1.0f, 75, 0.3f, 0.15f);
    s.lead = part(T::Brass, 1.0f, 75, 0.3f, 0.15f);
    s.counter = part(T::Strings, 1.0f, 75, 0.35f);
    s.ost = part(T::StaccatoStrings, 1.0f, 51, 0.15f);
    s.bassStyle = BassStyle::Gallop;
    s.arpStyle = ArpStyle::UpDown;
    s.arpStep = 1;
    s.drums = DrumStyle::Rock;
    s.leadDensity = 0.5f;
    s.form = stageForm();
    s.reverbSize = 0.75f;
    s.reverbMix = 0.25f;
    return s;
}

// ---- the final lair ------------------------------------------------------------------------

SongSpec finalLair() {                                                 // "final"
    SongSpec s = song("final", 156.0f, 47, ScaleKind::HarmonicMinor);  // B harmonic minor
    s.progA = {0, 5, 1, 4};
    s.progB = {3, 4, 5, 4};
    // Set in no other builder, so changing the default in SongSpec would pass this piece by.
    s.chordsPerBar = 1;
    s.pad = part(T::Organ, 1.0f, 62, 0.35f);
    s.choir = part(T::Choir, 1.0f, 66, 0.45f);
    s.bass = part(T::DistBass, 1.0f, 35, 0.02f);
    s.arp = part(T::Harpsichord, 1.0f, 74, 0.25f, 0.1f);
    s.lead = part(T::Brass, 1.0f, 74, 0.3f, 0.1f);
    s.counter = part(T::SawLead, 1.0f, 78, 0.3f);
    s.ost = part(T::StaccatoStrings, 1.0f, 47, 0.1f);
    s.toll = part(T::Toll, 1.0f, 59, 0.5f);
    s.tollEvery = 2;
    s.bassStyle = BassStyle::Gallop;
    s.arpStyle = ArpStyle::Broken;
    s.arpStep = 1;
    s.drums = DrumStyle::Blast;
    s.leadDensity = 0.6f;
    // Has the lengths of stageForm(), 4 + 8 + 8 + 8 = 28, but adds kToll and kChoir, which is why
    // this piece fills in both of those parts besides the arp that boss pieces go without.
    s.form = {{4, 0, std::uint16_t(kBed | kOst | kToll | kChoir | kHats), 0},
              {8, 0, std::uint16_t(kBed | kArp | kLead | kDrums | kChoir), 0},
              {8, 1, std::uint16_t(kBed | kOst | kLead | kDrums | kToll), 0},
              {8, 0, std::uint16_t(kBed | kArp | kOst | kLead | kCounter | kChoir | kDrums), 0}};
    s.reverbSize = 0.85f;
    s.reverbMix = 0.28f;
    return s;
}

// ---- the Necromancer (boss) ----------------------------------------------------------------

SongSpec necromancer() {                                        // "boss"
    SongSpec s = song("boss", 96.0f, 49, ScaleKind::Phrygian);  // C# phrygian
    s.progA = {0, 1, 0, 6};
    s.progB = {5, 1, 3, 4};
    // No part of this piece passes a delay, so each one stays at 0 and reverb alone gives the
    // space.
    s.pad = part(T::Organ, 1.0f, 61, 0.4f);
    s.choir = part(T::Choir, 1.0f, 61, 0.5f);
    s.bass = part(T::DistBass, 1.0f, 37, 0.02f);
    s.lead = part(T::Brass, 1.0f, 68, 0.35f);
    s.counter = part(T::Choir, 1.0f, 68, 0.4f);
    s.ost = part(T::StaccatoStrings, 1.0f, 49, 0.15f);
    s.ostStep = 1;
    s.toll = part(T::Toll, 1.0f, 49, 0.6f);
    s.tollEvery = 2;
    s.bassStyle = BassStyle::Held;
    s.drums = DrumStyle::Halftime;
    s.timpaniOnRoot = true;
    s.leadDensity = 0.35f;
    s.form = bossForm();
    s.reverbSize = 0.9f;
    s.reverbMix = 0.32f;
    return s;
}

SongSpec necromancerDuel1() {                                                // "necromancer_duel1"
    SongSpec s = song("necromancer_duel1", 86.0f, 50, ScaleKind::Phrygian);  // D phrygian
    s.progA = {0, 6, 5, 1};
    s.progB = {3, 1, 0, 4};
    s.pad = part(T::Choir, 1.0f, 62, 0.5f);
    // Slot and timbre are crossed here: the pad is a choir and the choir slot an organ. The kChoir
    // bit in the form below therefore stands for an organ in this piece.
    s.choir = part(T::Organ, 1.0f, 57, 0.4f);
    s.bass = part(T::SubBass, 1.0f, 38, 0.02f);
    s.lead = part(T::Organ, 1.0f, 69, 0.4f);
    s.counter = part(T::Brass, 1.0f, 69, 0.35f);
    s.ost = part(T::PluckBass, 1.0f, 50, 0.1f);
    s.ostStep = 2;
    s.toll = part(T::Toll, 1.0f, 50, 0.6f);
    s.tollEvery = 2;
    s.bassStyle = BassStyle::Pedal;
    s.drums = DrumStyle::March;
    s.leadDensity = 0.3f;
    // Close to bossForm(), but the opening has no kChoir and the last section is 4 long instead of
    // 8, which makes 20 in all instead of 24. A change to bossForm() has to be repeated here if it
    // is meant for this piece too.
    s.form = {{4, 0, std::uint16_t(kBed | kToll | kDrums), 0},
              {8, 0, std::uint16_t(kBed | kLead | kOst | kDrums | kChoir), 0},
              {4, 1, std::uint16_t(kBed | kOst | kToll | kDrums), 0},
              {4, 1, std::uint16_t(kBed | kLead | kCounter | kOst | kChoir | kDrums), 0}};
    s.reverbSize = 0.95f;
    s.reverbMix = 0.35f;
    return s;
}

SongSpec necromancerDuel2() {                                                      // "necromancer_duel2"
    SongSpec s = song("necromancer_duel2", 104.0f, 45, ScaleKind::HarmonicMinor);  // A harmonic minor, low
    s.progA = {0, 1, 4, 0};
    s.progB = {5, 3, 1, 4};
    s.pad = part(T::WarmPad, 1.0f, 57, 0.45f);
    s.choir = part(T::Choir, 1.0f, 64, 0.5f);
    // The lowest center in the set. By midiToHz() it is 440 * 2^((33 - 69) / 12) = 440 / 8 = 55
    // Hz.
    s.bass = part(T::DistBass, 1.0f, 33, 0.02f);
    s.lead = part(T::SawLead, 1.0f, 69, 0.3f, 0.2f);
    s.counter = part(T::Strings, 1.0f, 69, 0.4f);
    s.ost = part(T::StaccatoStrings, 1.0f, 45, 0.15f);
    s.ostStep = 1;
    s.toll = part(T::Bell, 1.0f, 57, 0.6f);
    s.bassStyle = BassStyle::Gallop;
    s.drums = DrumStyle::Halftime;
    s.leadDensity = 0.45f;
    s.form = bossForm();
    s.reverbSize = 0.85f;
    s.reverbMix = 0.3f;
    return s;
}

// ---- the Lord of Ashes (boss of stage 2) ---------------------------------------------------

SongSpec lordOfAshes() {                                                  // "boss2"
    SongSpec s = song("boss2", 100.0f, 52, ScaleKind::PhrygianDominant);  // E phrygian dominant
    // The same figures as progA of "boss", but phrygian dominant raises the third, so the chord on
    // 0 is the major E, G sharp, B, where the boss piece has a minor one.
    s.progA = {0, 1, 0, 6};
    s.progB = {3, 1, 5, 0};
    s.pad = part(T::Strings, 1.0f, 60, 0.4f);
    s.choir = part(T::Choir, 1.0f, 64, 0.5f);
    s.bass = part(T::DistBass, 1.0f, 40, 0.02f);
    s.lead = part(T::Brass, 1.0f, 69, 0.3f, 0.1f);
    s.counter = part(T::SawLead, 1.0f, 72, 0.3f);
    s.ost = part(T::StaccatoStrings, 1.0f, 52, 0.12f);
    s.toll = part(T::Toll, 1.0f, 52, 0.5f);
    s.bassStyle = BassStyle::Synco;
    s.drums = DrumStyle::Taiko;
    s.leadDensity = 0.45f;
    s.form = bossForm();
    s.reverbSize = 0.8f;
    s.reverbMix = 0.28f;
    return s;
}

SongSpec ashLordWrath1() {                                                          // "ash_lord_wrath1"
    SongSpec s = song("ash_lord_wrath1", 112.0f, 53, ScaleKind::PhrygianDominant);  // F phrygian dominant
    s.progA = {0, 1, 6, 1};
    s.progB = {5, 6, 1, 0};
    s.pad = part(T::Brass, 1.0f, 60, 0.3f);
    s.padStyle = PadStyle::Stabs;
    // Marks at 0, 6, 10 and 12 of sixteen: the gaps shrink from 6 to 4 to 2, so the stabs press
    // forward before the pattern starts again.
    s.stabPattern = "X.....x...x.x...";
    s.choir = part(T::Choir, 1.0f, 65, 0.5f);
    s.bass = part(T::DistBass, 1.0f, 41, 0.02f);
    s.lead = part(T::SawLead, 1.0f, 72, 0.3f, 0.2f);
    s.counter = part(T::Brass, 1.0f, 72, 0.3f);
    s.ost = part(T::Marimba, 1.0f, 53, 0.15f);
    s.ostStep = 1;
    s.toll = part(T::Toll, 1.0f, 53, 0.5f);
    s.bassStyle = BassStyle::Pulse8;
    s.drums = DrumStyle::Taiko;
    s.leadDensity = 0.55f;
    s.form = bossForm();
    s.reverbSize = 0.8f;
    s.reverbMix = 0.26f;
    return s;
}

SongSpec ashLordWrath2() {                                                         // "ash_lord_wrath2"
    SongSpec s = song("ash_lord_wrath2", 96.0f, 49, ScaleKind::PhrygianDominant);  // C# phrygian dominant, compound
    // One tick lasts 60 / (96 * 3) = 0.208 s. The other two pieces of this boss leave ticksPerBeat
    // alone, so this is what sets its rhythm apart although all three use the Taiko drums.
    s.ticksPerBeat = 3;
    s.progA = {0, 1, 0, 3};
    s.progB = {5, 1, 6, 0};
    s.pad = part(T::Organ, 1.0f, 61, 0.4f);
    s.choir = part(T::Choir, 1.0f, 61, 0.5f);
    s.bass = part(T::DistBass, 1.0f, 37, 0.02f);
    s.lead = part(T::Brass, 1.0f, 68, 0.35f);
    s.counter = part(T::Strings, 1.0f, 68, 0.4f);
    s.ost = part(T::StaccatoStrings, 1.0f, 49, 0.15f);
    s.ostStep = 1;
    s.toll = part(T::Toll, 1.0f, 49, 0.6f);
    s.bassStyle = BassStyle::Pulse8;
    s.drums = DrumStyle::Taiko;
    s.leadDensity = 0.4f;
    s.form = bossForm();
    s.reverbSize = 0.85f;
    s.reverbMix = 0.3f;
    return s;
}

// ---- town ----------------------------------------------------------------------------------

SongSpec shop() {                                             // "shop"
    SongSpec s = song("shop", 132.0f, 53, ScaleKind::Major);  // F major, three beats
    // The bass and drum styles below are both Waltz to fit these three beats, which last 3 * 60 /
    // 132 = 1.36 s. Changing the metre means changing all three settings.
    s.beatsPerBar = 3;
    s.progA = {0, 3, 4, 0};
    // D, G, C, C: each new root lies a fifth below the last, and the C is held for two places so
    // that the F of progA completes the chain.
    s.progB = {5, 1, 4, 4};
    s.pad = part(T::Lute, 1.0f, 62, 0.2f);
    s.padStyle = PadStyle::OffBeat;
    s.bass = part(T::PluckBass, 1.0f, 41, 0.05f);
    s.arp = part(T::Marimba, 1.0f, 72, 0.25f, 0.1f);
    s.lead = part(T::Flute, 1.0f, 77, 0.3f, 0.15f);
    s.counter = part(T::Glock, 1.0f, 84, 0.3f);
    s.bassStyle = BassStyle::Waltz;
    s.arpStyle = ArpStyle::UpDown;
    s.arpStep = 4;
    s.drums = DrumStyle::Waltz;
    s.leadDensity = 0.55f;
    s.form = townForm(8);
    s.reverbSize = 0.6f;
    s.reverbMix = 0.22f;
    return s;
}

SongSpec merchantCamp1() {                                                   // "merchant_camp1"
    SongSpec s = song("merchant_camp1", 112.0f, 50, ScaleKind::Mixolydian);  // D mixolydian
    // D, C, G, D. Degree 6 is C natural because mixolydian lowers the seventh; under
    // ScaleKind::Major the same figure would mean C sharp.
    s.progA = {0, 6, 3, 0};
    s.progB = {3, 4, 6, 0};
    s.pad = part(T::WarmPad, 1.0f, 62, 0.3f);
    s.bass = part(T::PluckBass, 1.0f, 38, 0.05f);
    s.arp = part(T::Lute, 1.0f, 66, 0.3f, 0.15f);
    s.lead = part(T::Ocarina, 1.0f, 74, 0.3f, 0.2f);
    s.counter = part(T::Marimba, 1.0f, 74, 0.3f);
    s.bassStyle = BassStyle::Walk;
    s.arpStyle = ArpStyle::Broken;
    s.arpStep = 2;
    s.drums = DrumStyle::Soft;
    s.leadDensity = 0.5f;
    s.form = townForm(8);
    s.reverbSize = 0.6f;
    s.reverbMix = 0.22f;
    return s;
}

SongSpec merchantCamp2() {                                              // "merchant_camp2"
    SongSpec s = song("merchant_camp2", 112.0f, 55, ScaleKind::Major);  // G major, compound jig
    // Same tempo as "merchant_camp1", but with each beat split into three ticks of 60 / (112 * 3)
    // = 0.179 s.
    s.ticksPerBeat = 3;
    s.progA = {0, 4, 5, 3};
    s.progB = {3, 0, 1, 4};
    s.pad = part(T::Strings, 1.0f, 62, 0.3f);
    s.bass = part(T::PluckBass, 1.0f, 43, 0.05f);
    s.arp = part(T::Harp, 1.0f, 71, 0.3f, 0.1f);
    s.lead = part(T::Flute, 1.0f, 79, 0.3f, 0.15f);
    s.counter = part(T::Marimba, 1.0f, 76, 0.25f);
    s.bassStyle = BassStyle::Octaves;
    s.arpStyle = ArpStyle::Up;
    s.arpStep = 1;
    s.drums = DrumStyle::Shuffle;
    s.leadDensity = 0.6f;
    s.form = townForm(8);
    s.reverbSize = 0.6f;
    s.reverbMix = 0.22f;
    return s;
}

}  // namespace

// Position is what identifies a piece to the game's table. Inserting one after shop() would move
// mistyGraveyard1() from 9 to 10 and shift everything behind it, so additions belong at the end
// unless the table changes as well. Each call builds the whole list afresh with the same contents.
std::vector<SongSpec> soundtrackSongs() {
    return {
        mainTheme(),         // 0  "stage2"            menu, scorched frontier
        menuTheme(),         // 1  "menu"              menu
        graveyard(),         // 2  "stage1"            graveyard
        quietGraveyard(),    // 3  "stage1_graveyard"  graveyard
        stage3(),            // 4  "stage3"            stage 3
        finalLair(),         // 5  "final"             the lair
        necromancer(),       // 6  "boss"              the Necromancer
        lordOfAshes(),       // 7  "boss2"             the Lord of Ashes
        shop(),              // 8  "shop"              town
        mistyGraveyard1(),   // 9  graveyard
        mistyGraveyard2(),   // 10 graveyard
        villageAshes1(),     // 11 scorched frontier
        villageAshes2(),     // 12 scorched frontier
        abyss1(),            // 13 stage 3
        abyss2(),            // 14 stage 3
        necromancerDuel1(),  // 15 the Necromancer
        necromancerDuel2(),  // 16 the Necromancer
        ashLordWrath1(),     // 17 the Lord of Ashes
        ashLordWrath2(),     // 18 the Lord of Ashes
        merchantCamp1(),     // 19 town
        merchantCamp2(),     // 20 town
        nightTheme1(),       // 21 menu
        nightTheme2(),       // 22 menu
    };
}

}  // namespace assetgen::audio
