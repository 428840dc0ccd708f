/*
 * Turns a song description into one buffer of looped audio. Timeline converts ticks to samples,
 * Harmony converts scale steps to pitches, and MelodyWriter composes an eight-bar theme for each
 * of the two chord progressions. Arranger then walks the form bar by bar, and each enabled layer
 * renders its notes into a bus of its own. Only after the last bar does mixdown measure those
 * buses, level them against each other and add reverb and echo. Randomness comes from seeds
 * derived from the song's seed, so the order of the random draws is part of the result.
 */
#include "tools/assetgen/audio/sequencer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "tools/assetgen/audio/loop_effects.h"

namespace assetgen::audio {
namespace {

// ---- harmony -------------------------------------------------------------------------------

const std::array<int, 7>& scaleSteps(ScaleKind kind) {
    // Semitone offsets of the seven scale steps above the tonic. The tables are static because
    // Harmony keeps a reference to the one it is given.
    static const std::array<int, 7> minor{0, 2, 3, 5, 7, 8, 10};
    static const std::array<int, 7> harmonic{0, 2, 3, 5, 7, 8, 11};
    static const std::array<int, 7> phrygian{0, 1, 3, 5, 7, 8, 10};
    static const std::array<int, 7> phrygianDominant{0, 1, 4, 5, 7, 8, 10};
    static const std::array<int, 7> dorian{0, 2, 3, 5, 7, 9, 10};
    static const std::array<int, 7> major{0, 2, 4, 5, 7, 9, 11};
    static const std::array<int, 7> mixolydian{0, 2, 4, 5, 7, 9, 10};
    static const std::array<int, 7> lydian{0, 2, 4, 6, 7, 9, 11};
    switch (kind) {
        case ScaleKind::Minor: return minor;
        case ScaleKind::HarmonicMinor: return harmonic;
        case ScaleKind::Phrygian: return phrygian;
        case ScaleKind::PhrygianDominant: return phrygianDominant;
        case ScaleKind::Dorian: return dorian;
        case ScaleKind::Major: return major;
        case ScaleKind::Mixolydian: return mixolydian;
        case ScaleKind::Lydian: return lydian;
    }
    // Reached only by a value outside the cases above, which is then treated as minor.
    return minor;
}

// Division rounding down instead of toward zero, for a positive b, so steps below the tonic land
// in the octave beneath. For a = -1 and b = 7 the quotient is -1 and floorMod gives 6, the seventh
// step of the lower octave; plain division would give 0 and -1, and -1 is no table index.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int floorMod(int a, int b) { return a - floorDiv(a, b) * b; }

// Pitch arithmetic for one song's key. It holds references only, so the song must outlive it.
// Steps and degrees count scale steps from 0 and may be negative or above 6.
struct Harmony {
    const SongSpec& song;
    const std::array<int, 7>& steps;
    explicit Harmony(const SongSpec& s) : song(s), steps(scaleSteps(s.scale)) {}

    // Midi pitch of a scale step counted from the tonic (step 7 = the tonic an octave up).
    int pitch(int step) const { return song.root + 12 * floorDiv(step, 7) + steps[std::size_t(floorMod(step, 7))]; }
    // Pitch of scale step `step` placed nearest to `center`.
    int near(int step, int center) const {
        // The octave of the step is dropped here and chosen again by the loops. Their window,
        // center - 6 to center + 5, is exactly twelve semitones wide, so one octave copy fits and
        // the result is unique. With center 40, a pitch of 62 drops to 50 and then to 38, inside
        // 34 to 45.
        int p = song.root + steps[std::size_t(floorMod(step, 7))];
        while (p < center - 6) p += 12;
        while (p > center + 5) p -= 12;
        return p;
    }
    // Compares the distance from the chord's root modulo an octave, so any octave of either
    // argument gives the same answer. Step 8 over degree 4 has distance 4 and counts as the fifth.
    bool isChordTone(int step, int degree) const {
        const int d = floorMod(step - degree, 7);
        return d == 0 || d == 2 || d == 4 || (song.sevenths && d == 6);
    }
    // Chord tones of a degree: root, third, fifth (and seventh), as pitches around `center`.
    std::vector<int> chord(int degree, int center) const {
        // Each tone is folded toward the centre on its own, so the chord may come out inverted.
        // After sorting, the front is the lowest tone, not necessarily the root; code that needs
        // the root calls near() with the degree itself.
        std::vector<int> out;
        for (int k : {0, 2, 4}) out.push_back(near(degree + k, center));
        if (song.sevenths) out.push_back(near(degree + 6, center));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// ---- time ----------------------------------------------------------------------------------

struct Timeline {
    int barTicks;
    int slotTicks;
    int totalBars;
    double samplesPerTick;
    explicit Timeline(const SongSpec& s) {
        barTicks = s.beatsPerBar * s.ticksPerBeat;
        // One slot is the span of one chord. The division is whole, so chordsPerBar should divide
        // the bar: 16 ticks with 2 chords gives slots of 8.
        slotTicks = barTicks / std::max(1, s.chordsPerBar);
        totalBars = 0;
        for (const Section& sec : s.form) totalBars += sec.bars;
        // Seconds per beat, divided by ticks per beat, times the sample rate. At 120 bpm and 4
        // ticks per beat a tick lasts 0.125 s. It stays fractional so that rounding happens only
        // once per position.
        samplesPerTick = 60.0 / double(s.bpm) / double(s.ticksPerBeat) * kSampleRate;
    }
    // Rounds the absolute position rather than adding up rounded ticks, so the error never exceeds
    // half a sample however long the song is.
    long sampleAt(double tick) const { return long(std::floor(tick * samplesPerTick + 0.5)); }
    // Rounds to nearest for lengths of zero or more; the cast truncates toward zero, so it is not
    // meant for negative values.
    int samplesFor(double ticks) const { return int(ticks * samplesPerTick + 0.5); }
};

// ---- melody --------------------------------------------------------------------------------

struct Cell {
    int start, len;
};
using Rhythm = std::vector<Cell>;

// Bar rhythms sorted by how busy they are, with a separate set of calmer ones for phrase endings.
struct RhythmBook {
    std::vector<Rhythm> sparse, medium, dense, cadence;
};

// Picks the rhythm set that matches the bar's tick grid. The cells of each rhythm follow one
// another without gaps and fill the bar exactly: 16 ticks in the common set, 12 in the other two.
// A new rhythm has to keep that sum, since walk() copies starts and lengths unchanged.
const RhythmBook& rhythmBook(int beats, int tpb) {
    static const RhythmBook common{
        {{{0, 16}},
         {{0, 8}, {8, 8}},
         {{0, 12}, {12, 4}},
         {{0, 6}, {6, 2}, {8, 8}},
         {{0, 4}, {4, 4}, {8, 8}},
         {{0, 8}, {8, 4}, {12, 4}}},
        {{{0, 4}, {4, 4}, {8, 4}, {12, 4}},
         {{0, 6}, {6, 2}, {8, 4}, {12, 4}},
         {{0, 4}, {4, 2}, {6, 2}, {8, 8}},
         {{0, 3}, {3, 3}, {6, 2}, {8, 8}},
         {{0, 2}, {2, 2}, {4, 4}, {8, 8}},
         {{0, 4}, {4, 4}, {8, 6}, {14, 2}}},
        {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
         {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
         {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
         {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}}},
        {{{0, 4}, {4, 12}}, {{0, 16}}, {{0, 8}, {8, 8}}, {{0, 2}, {2, 2}, {4, 12}}},
    };
    static const RhythmBook waltz{
        {{{0, 12}}, {{0, 8}, {8, 4}}, {{0, 6}, {6, 6}}},
        {{{0, 4}, {4, 4}, {8, 4}}, {{0, 6}, {6, 2}, {8, 4}}, {{0, 4}, {4, 2}, {6, 2}, {8, 4}}},
        {{{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}},
         {{0, 3}, {3, 1}, {4, 4}, {8, 4}},
         {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}},
        {{{0, 12}}, {{0, 4}, {4, 8}}},
    };
    static const RhythmBook compound{
        {{{0, 12}}, {{0, 6}, {6, 6}}, {{0, 9}, {9, 3}}},
        {{{0, 3}, {3, 3}, {6, 6}}, {{0, 2}, {2, 1}, {3, 3}, {6, 3}, {9, 3}}, {{0, 6}, {6, 2}, {8, 1}, {9, 3}}},
        {{{0, 2}, {2, 1}, {3, 2}, {5, 1}, {6, 2}, {8, 1}, {9, 3}}, {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {6, 3}, {9, 3}}},
        {{{0, 12}}, {{0, 3}, {3, 9}}},
    };
    // Tested before the beat count because three ticks per beat need cells on a triplet grid,
    // whatever the number of beats.
    if (tpb == 3) return compound;
    if (beats == 3) return waltz;
    return common;
}

struct MelodyNote {
    int tick;  // from the start of the 8-bar theme
    int len;
    int step;  // scale step from the tonic
};

// Composes one eight-bar theme over a progression as a random walk in scale steps. The state
// carried from bar to bar is the current step, the direction of travel and the count of repeated
// notes, so the bars must be written in order. It keeps references to the caller's song, harmony,
// timeline and progression.
class MelodyWriter {
public:
    MelodyWriter(const SongSpec& song, const Harmony& harmony, const Timeline& time, const std::vector<int>& prog,
                 std::uint64_t seed)
        : song_(song), h_(harmony), t_(time), prog_(prog), rng_(seed) {
        // Scale step nearest to the lead register's centre.
        int best = 0, bestDist = 1000;
        // The search runs from three octaves below the tonic to five above. The strict comparison
        // below keeps the lower step when two are equally near.
        for (int s = -21; s <= 35; ++s) {
            const int d = std::abs(h_.pitch(s) - song.lead.center);
            if (d < bestDist) {
                bestDist = d;
                best = s;
            }
        }
        center_ = best;
    }

    // Bars 0 to 3 form the first phrase and bars 4 to 7 the second. Bars 2 and 6 restate bar 0 on
    // their own chords, and bars 3 and 7 are cadences. Rhythms are drawn before any pitch, so
    // moving a draw changes the rest of the theme.
    std::vector<MelodyNote> write() {
        const RhythmBook& book = rhythmBook(song_.beatsPerBar, song_.ticksPerBeat);
        // The opening figure carries the theme, so it always has a few notes.
        const Rhythm c0 = pick(book, 1), c1 = pick(book, 0), c2 = pick(book, 1), c3 = pick(book, 0);
        const Rhythm& cad1 = book.cadence[std::size_t(rng_.below(int(book.cadence.size())))];
        const Rhythm& cad2 = book.cadence[std::size_t(rng_.below(int(book.cadence.size())))];

        std::vector<MelodyNote> out;
        // Starts on a tone of the first chord as close as possible to the middle of the register.
        cur_ = nearestChordTone(center_, degreeAt(0), 0);
        dir_ = rng_.chance(0.5f) ? 1 : -1;
        const std::vector<MelodyNote> bar0 = walk(c0, 0, false, false);
        append(out, bar0);
        append(out, walk(c1, 1, false, false));
        append(out, transpose(bar0, 2));
        append(out, walk(cad1, 3, true, false));
        // The cap of four steps above the centre leaves one step before bounce() would turn the
        // line back.
        cur_ = std::min(cur_ + 3, center_ + 4);  // the second phrase climbs
        dir_ = 1;
        append(out, walk(c2, 4, false, false));
        append(out, walk(c3, 5, false, false));
        append(out, transpose(bar0, 6));
        append(out, walk(cad2, 7, true, true));
        return out;
    }

private:
    const Rhythm& pick(const RhythmBook& book, int atLeast) {
        // Song density sets the middle and the random part spreads it. A density of 0.5 gives 0.5
        // plus 1.2 times the draw, so a draw of 0.5 yields 1.1 and a medium rhythm. atLeast can
        // lift the level but never lower it.
        const float r = song_.leadDensity * 2.2f + rng_.unit() * 1.2f - 0.6f;
        const int level = std::max(atLeast, r < 0.7f ? 0 : (r < 1.6f ? 1 : 2));
        const std::vector<Rhythm>& set = level == 0 ? book.sparse : (level == 1 ? book.medium : book.dense);
        return set[std::size_t(rng_.below(int(set.size())))];
    }
    // Counts chord slots from the start of the theme and wraps over the progression. With 16-tick
    // slots and four chords, tick 70 is in slot 4 and gets chord 0 again.
    int degreeAt(int tickInTheme) const {
        const int slot = tickInTheme / t_.slotTicks;
        return prog_[std::size_t(slot % int(prog_.size()))];
    }
    // Searches outwards from the given step, trying the preferred side first at each distance; a
    // preference of 0 counts as upward. From step 1 over degree 0 it returns 2 going up and 0
    // going down. Seven distances cover every step of the scale, so a chord tone is found before
    // the loop ends.
    int nearestChordTone(int from, int degree, int preferDir) const {
        for (int d = 0; d < 7; ++d) {
            const int a = from + (preferDir >= 0 ? d : -d);
            const int b = from - (preferDir >= 0 ? d : -d);
            if (h_.isChordTone(a, degree)) return a;
            if (h_.isChordTone(b, degree)) return b;
        }
        return from;
    }
    // Holds the line within five scale steps of the centre and turns it inward, so the next moves
    // lead away from the edge instead of pressing against it.
    void bounce() {
        if (cur_ > center_ + 5) {
            cur_ = center_ + 5;
            dir_ = -1;
        }
        if (cur_ < center_ - 5) {
            cur_ = center_ - 5;
            dir_ = 1;
        }
    }
    // A chord tone for a strong beat: near the current note, rarely the same one, and more
    // likely in the direction the line is moving.
    int chordToneStep(int degree) {
        // Nine places suffice because the loop visits cur_ - 4 to cur_ + 4 and adds each step at
        // most once.
        int candidates[9];
        float weights[9];
        int count = 0;
        float total = 0.0f;
        for (int s = cur_ - 4; s <= cur_ + 4; ++s) {
            if (!h_.isChordTone(s, degree) || s > center_ + 6 || s < center_ - 6) continue;
            const int d = s - cur_;
            // Nearer steps weigh more, staying put is cut to about a third and moving with the
            // line counts double. With cur_ and center_ at 0, direction up and a plain triad on
            // degree 0, the steps -3, 0, 2 and 4 weigh 2, 1.75, 6 and 2, so step 2 wins about half
            // of the draws.
            float w = float(5 - std::abs(d));
            if (d == 0) w *= 0.35f;
            if ((d > 0 && dir_ > 0) || (d < 0 && dir_ < 0)) w *= 2.0f;
            candidates[count] = s;
            weights[count] = w;
            total += w;
            ++count;
        }
        // A guard for an empty window: chord tones lie at most three steps apart, so one is in
        // reach while cur_ is within six steps of the centre.
        if (count == 0) return nearestChordTone(cur_, degree, dir_);
        // Weighted draw: the random share of the total is used up candidate by candidate, and the
        // one that takes it below zero is chosen. The return after the loop catches a rounding
        // remainder.
        float r = rng_.unit() * total;
        for (int i = 0; i < count; ++i) {
            r -= weights[i];
            if (r < 0.0f) return candidates[i];
        }
        return candidates[count - 1];
    }

    // Writes one bar by giving each rhythm cell a pitch. Strong cells land on chord tones and weak
    // ones move by scale steps from the previous note. Range, tritone and direction are settled
    // afterwards, in that order, because each works on the pitch left by the step before.
    std::vector<MelodyNote> walk(const Rhythm& rhythm, int bar, bool cadence, bool finalCadence) {
        std::vector<MelodyNote> notes;
        // In three-beat bars only the first tick is strong; otherwise every second beat is, which
        // means ticks 0 and 8 at four ticks per beat. Notes of two beats or more count as strong
        // anywhere, since a long note off the chord would stand out.
        const int strongEvery = song_.beatsPerBar == 3 ? t_.barTicks : 2 * song_.ticksPerBeat;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            const Cell& c = rhythm[i];
            const int tick = bar * t_.barTicks + c.start;
            const int degree = degreeAt(tick);
            const bool last = i + 1 == rhythm.size();
            const bool strong = c.start % strongEvery == 0 || c.len >= 2 * song_.ticksPerBeat;
            const int prev = cur_;
            if (strong) {
                cur_ = chordToneStep(degree);
            } else {
                // Weak notes: 60% move one step, 22% skip two, 8% repeat and the remaining 10%
                // leap three. A second repeat in a row is refused, and its share goes to the leap.
                const float r = rng_.unit();
                if (r < 0.6f) {
                    cur_ += dir_;
                } else if (r < 0.82f) {
                    cur_ += 2 * dir_;
                } else if (r < 0.9f && repeats_ == 0) {
                    // repeat the note
                } else {
                    cur_ += 3 * dir_;
                    dir_ = -dir_;
                }
                if (rng_.chance(0.22f)) dir_ = -dir_;
            }
            // Only the last note of a cadence bar is redirected; the notes leading to it are left
            // as the walk made them.
            if (cadence && last) {
                // The tonic is sought only when the chord at that moment is the tonic chord.
                // Remainders 4 to 6 go up and 1 to 3 go down, which is the shorter way in each
                // case.
                if (finalCadence && degree == 0) {
                    // Settle on the nearest tonic.
                    while (floorMod(cur_, 7) != 0) cur_ += (floorMod(cur_, 7) >= 4 ? 1 : -1);
                } else {
                    // Passing the opposite direction makes the search look backwards first, so a
                    // phrase ending tends to turn back rather than run on.
                    cur_ = nearestChordTone(cur_, degree, -dir_);
                }
            }
            bounce();
            // No augmented fourths between neighbours: step back towards the previous note.
            if (std::abs(h_.pitch(cur_) - h_.pitch(prev)) == 6) cur_ += cur_ > prev ? -1 : 1;
            // Compared after all corrections, so a note pushed back onto the previous pitch counts
            // as a repeat too.
            repeats_ = cur_ == prev ? repeats_ + 1 : 0;
            // The direction is drawn again from the movement that really took place: it continues
            // with 70% and turns with 30%. A repeated note leaves it unchanged.
            if (cur_ > prev) dir_ = rng_.chance(0.7f) ? 1 : -1;
            if (cur_ < prev) dir_ = rng_.chance(0.7f) ? -1 : 1;
            notes.push_back({tick, c.len, cur_});
        }
        return notes;
    }
    // The first bar's figure again on another bar, moved so it starts on that bar's chord.
    std::vector<MelodyNote> transpose(const std::vector<MelodyNote>& figure, int bar) {
        std::vector<MelodyNote> out;
        if (figure.empty()) return out;
        // The shift is counted in scale steps, so the copy stays in the key although its semitone
        // intervals may change. If the figure starts on step 0 and the new bar has degree 4, the
        // nearest chord tone is step 1, and steps 0, 1, 2 become 1, 2, 3.
        const int start = nearestChordTone(figure.front().step, degreeAt(bar * t_.barTicks), 0);
        const int shift = start - figure.front().step;
        for (const MelodyNote& n : figure) {
            int s = n.step + shift;
            // Each note is limited on its own, so near the edge of the register the copy can
            // flatten out instead of leaving it.
            s = std::clamp(s, center_ - 6, center_ + 6);
            // Takes the tick's offset inside its old bar and adds the start of the new one.
            out.push_back({n.tick - (n.tick / t_.barTicks) * t_.barTicks + bar * t_.barTicks, n.len, s});
        }
        // The next walked bar continues from the last note of the copy, not from where the
        // previous walk stopped.
        cur_ = out.back().step;
        return out;
    }
    static void append(std::vector<MelodyNote>& to, const std::vector<MelodyNote>& from) {
        to.insert(to.end(), from.begin(), from.end());
    }

    const SongSpec& song_;
    const Harmony& h_;
    const Timeline& t_;
    const std::vector<int>& prog_;
    // The writer has its own generator, so the number of draws made here does not disturb other
    // parts of the song.
    Rng rng_;
    int center_ = 0;
    int cur_ = 0;
    int dir_ = 1;
    int repeats_ = 0;
};

// ---- drum patterns -------------------------------------------------------------------------

struct DrumLine {
    Drum drum;
    const char* pattern;  // one bar; X accent, x normal, o ghost, . rest
    bool light;           // still plays in a section that has only the light percussion
};

// Chooses patterns by bar length first and style second, because a pattern only lines up with a
// bar of as many ticks as it has characters. Lines marked light keep playing in hats-only sections
// and underneath fills.
std::vector<DrumLine> drumKit(DrumStyle style, int barTicks) {
    if (barTicks == 12) {
        switch (style) {
            case DrumStyle::Waltz:
                return {{Drum::Kick, "x...........", false},
                        {Drum::Rim, "....x...x...", false},
                        {Drum::Tambourine, "....x...x...", true},
                        {Drum::Shaker, "x.o.x.o.x.o.", true}};
            case DrumStyle::Shuffle:
                return {{Drum::Kick, "x.....x.o...", false},
                        {Drum::Snare, "...x.....x..", false},
                        {Drum::HatClosed, "x.ox.ox.ox.o", true},
                        {Drum::Shaker, "..x..x..x..x", true}};
            case DrumStyle::Soft:
                return {{Drum::Kick, "x.....o.....", false},
                        {Drum::Rim, "......x.....", false},
                        {Drum::Shaker, "..x..x..x..x", true}};
            case DrumStyle::Taiko:
                return {{Drum::Taiko, "X.....x..x..", false},
                        {Drum::TomLow, "...x.....x.o", false},
                        {Drum::Rim, "x.ox.ox.ox.o", true}};
            default:
                return {{Drum::Kick, "x.....x.....", false},
                        {Drum::Snare, "...x.....x..", false},
                        {Drum::HatClosed, "x.xx.xx.xx.x", true}};
        }
    }
    switch (style) {
        case DrumStyle::None: return {};
        case DrumStyle::Soft:
            return {{Drum::Kick, "x.........o.....", false},
                    {Drum::Rim, "........x.......", false},
                    {Drum::Shaker, "..x...x...x...xo", true}};
        case DrumStyle::Rock:
            return {{Drum::Kick, "x.......x.x.....", false},
                    {Drum::Snare, "....x.......x...", false},
                    {Drum::HatClosed, "x.x.x.x.x.x.x.x.", true}};
        case DrumStyle::Driving:
            return {{Drum::Kick, "x.....x.x.....x.", false},
                    {Drum::Snare, "....X.......X..o", false},
                    {Drum::HatClosed, "xoxoxoxoxoxoxoxo", true},
                    {Drum::Shaker, "..x...x...x...x.", true}};
        case DrumStyle::FourFloor:
            return {{Drum::Kick, "x...x...x...x...", false},
                    {Drum::Clap, "....x.......x...", false},
                    {Drum::HatOpen, "..x...x...x...x.", true},
                    {Drum::HatClosed, "o.o.o.o.o.o.o.o.", true}};
        case DrumStyle::Halftime:
            return {{Drum::HeavyKick, "X......x..x.....", false},
                    {Drum::Snare, "........X.......", false},
                    {Drum::TomLow, "..............xo", false},
                    {Drum::Ride, "x...x...x...x...", true}};
        case DrumStyle::Taiko:
            return {{Drum::Taiko, "X.....x...x.x...", false},
                    {Drum::TomLow, "......o.x.....x.", false},
                    {Drum::TomMid, "...x.........x..", false},
                    {Drum::Rim, "x.o.x.o.x.o.x.oo", true}};
        case DrumStyle::Blast:
            return {{Drum::HeavyKick, "x.x.x.x.x.x.x.xx", false},
                    {Drum::Snare, "....X.......X...", false},
                    {Drum::Ride, "x.x.x.x.x.x.x.x.", true},
                    {Drum::HatClosed, ".o.o.o.o.o.o.o.o", true}};
        case DrumStyle::March:
            return {{Drum::Kick, "x.......x.......", false},
                    {Drum::Snare, "x.oox.o.x.oox.oo", false},
                    {Drum::Timpani, "x.......x.......", false},
                    {Drum::Rim, "....x.......x...", true}};
        // These two have their own patterns only for 12-tick bars; on the longer grid they share a
        // plain backbeat.
        case DrumStyle::Waltz:
        case DrumStyle::Shuffle:
            return {{Drum::Kick, "x.......x.......", false},
                    {Drum::Snare, "....x.......x...", false},
                    {Drum::HatClosed, "x.x.x.x.x.x.x.x.", true}};
    }
    return {};
}

// Decides which styles open a section with a crash. Halftime is in the list, but drums() tests for
// it earlier and gives it a gong.
bool intenseStyle(DrumStyle s) {
    return s == DrumStyle::Rock || s == DrumStyle::Driving || s == DrumStyle::FourFloor || s == DrumStyle::Blast ||
           s == DrumStyle::Halftime || s == DrumStyle::March;
}

// Turns a pattern character into a velocity. Anything unknown is a rest, and callers skip values
// of zero. The same characters serve the drum patterns and the pad's stab pattern.
float accent(char c) {
    switch (c) {
        case 'X': return 1.0f;
        case 'x': return 0.78f;
        case 'o': return 0.42f;
        default: return 0.0f;
    }
}

// ---- the arrangement -----------------------------------------------------------------------

enum Bus { kBusDry, kBusReverb, kBusDelay, kBusCount };
enum PartId { kPartPad, kPartBass, kPartArp, kPartLead, kPartCounter, kPartOst, kPartToll, kPartChoir, kPartCount };

// Notes are keyed by everything that shapes their sound; a repeated note is rendered once.
struct NoteKey {
    int timbre, pitch, gate, velocity, variant;
    bool operator<(const NoteKey& o) const {
        if (timbre != o.timbre) return timbre < o.timbre;
        if (pitch != o.pitch) return pitch < o.pitch;
        if (gate != o.gate) return gate < o.gate;
        if (velocity != o.velocity) return velocity < o.velocity;
        return variant < o.variant;
    }
};

// Owns the audio buses and note caches for a single rendering. Bars add to the buses, and
// mixdown() reads them once at the end.
class Arranger {
public:
    Arranger(const SongSpec& song, double calmOpeningSeconds)
        : song_(song), h_(song), t_(song), length_(t_.sampleAt(double(t_.totalBars) * t_.barTicks)) {
        const double barSeconds = t_.samplesPerTick * t_.barTicks / kSampleRate;
        // A bar that is partly inside the calm opening counts as calm. With bars of 2 s, an
        // opening of 5 s gives 3 bars. The tiny subtraction keeps rounding noise from turning an
        // exact 4 s into 3 bars instead of 2.
        calmBars_ = int(std::ceil(calmOpeningSeconds / barSeconds - 1e-9));
        for (auto& b : bus_) b.assign(std::size_t(length_), 0.0f);
        // Parts without gain get no buffer. noteAt() returns early for them and mixdown() skips
        // them, so both must keep testing the gain.
        for (int id = 0; id < kPartCount; ++id)
            if (spec(PartId(id)).gain > 0.0f) partBus_[std::size_t(id)].assign(std::size_t(length_), 0.0f);
        drumBus_.assign(std::size_t(length_), 0.0f);
        drumSend_.assign(std::size_t(length_), 0.0f);
    }

    // Themes and the seeded arpeggio come first because the bars read them. Call it once per
    // arranger: the buses accumulate, so a second call would add the song on top of itself.
    Buffer render() {
        // Each theme and the arpeggio has its own number mixed into the song seed, so a change in
        // one does not alter the random draws of another.
        MelodyWriter melodyA(song_, h_, t_, song_.progA, mixSeed(song_.seed, 101));
        MelodyWriter melodyB(song_, h_, t_, song_.progB, mixSeed(song_.seed, 202));
        themes_[0] = melodyA.write();
        themes_[1] = melodyB.write();
        seededArp();

        int bar = 0;
        for (std::size_t s = 0; s < song_.form.size(); ++s) {
            const Section& sec = song_.form[s];
            // Wraps to the first section, because after the last one the loop starts over. The
            // drum fill depends on it.
            const Section& next = song_.form[(s + 1) % song_.form.size()];
            for (int b = 0; b < sec.bars; ++b) {
                playBar(sec, next, bar, b, b + 1 == sec.bars);
                ++bar;
            }
        }
        return mixdown();
    }

private:
    const std::vector<int>& prog(const Section& sec) const { return sec.prog == 0 ? song_.progA : song_.progB; }
    // Counts chords from the start of the section, so a progression begins afresh with each
    // section. A bar index past the section's end is allowed and wraps over the progression.
    int degreeAt(const Section& sec, int barInSection, int slot) const {
        const std::vector<int>& p = prog(sec);
        const int index = barInSection * song_.chordsPerBar + slot;
        return p[std::size_t(index % int(p.size()))];
    }

    const PartSpec& spec(PartId id) const {
        switch (id) {
            case kPartPad: return song_.pad;
            case kPartBass: return song_.bass;
            case kPartArp: return song_.arp;
            case kPartLead: return song_.lead;
            case kPartCounter: return song_.counter;
            case kPartOst: return song_.ost;
            case kPartToll: return song_.toll;
            case kPartChoir: return song_.choir;
            case kPartCount: break;
        }
        return song_.pad;
    }

    void note(PartId id, long tick, double lenTicks, float midi, float vel, std::uint64_t salt,
              double gateScale = 0.92) {
        noteAt(id, double(tick), lenTicks, midi, vel, salt, gateScale);
    }
    // Renders (or reuses) a note of the part's instrument, or of `timbre` when given, into the
    // part's bus.
    void noteAt(PartId id, double tick, double lenTicks, float midi, float vel, std::uint64_t salt,
                double gateScale = 0.92, const Timbre* timbre = nullptr) {
        const PartSpec& part = spec(id);
        if (part.gain <= 0.0f) return;
        const Timbre instrument = timbre ? *timbre : part.timbre;
        // Scaling the length leaves a short gap before the next note, while callers that want
        // notes to join pass 1.0. At least 32 samples remain, so a very short note never reaches
        // the renderer with an empty gate.
        const int gate = std::max(32, t_.samplesFor(lenTicks * gateScale));
        // Two takes of every plucked note keep repeats from sounding stamped; sustained
        // instruments sound the same every time anyway.
        const bool plucked = instrument == Timbre::Harp || instrument == Timbre::Harpsichord ||
                             instrument == Timbre::Lute || instrument == Timbre::PluckBass;
        // Pitch is rounded to eighths of a semitone and velocity to 1/32. A velocity of 0.7
        // becomes 22, and whichever note arrives first with a key supplies the sound for all later
        // ones.
        const NoteKey key{int(instrument), int(std::lround(midi * 8.0f)), gate, int(std::lround(vel * 32.0f)),
                          plucked ? int(salt & 1) : 0};
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            // The seed is built from the key, not from the position, so a cached note sounds the
            // same whichever bar asked for it first.
            const std::uint64_t seed =
                mixSeed(song_.seed, std::uint64_t(key.timbre) * 1000003u + std::uint64_t(key.pitch) * 7919u +
                                        std::uint64_t(key.gate) * 31u + std::uint64_t(key.velocity) * 5u +
                                        std::uint64_t(key.variant));
            it = notes_.emplace(key, renderNote(instrument, midi, gate, vel, seed)).first;
        }
        long at = t_.sampleAt(tick);
        if (id == kPartLead || id == kPartCounter || id == kPartArp) {
            // Melodic parts breathe a little; bass, pads and drums stay on the grid.
            Rng r(mixSeed(song_.seed, salt ^ 0xA11CE));
            at += long(r.bipolar() * 0.004f * kSampleRate);
        }
        // Mixed at full scale, since the balance between parts is settled later from measured
        // levels.
        mixIntoLoop(partBus_[id], it->second, at, 1.0f);
    }

    // Plays a hit from a cache of five velocity levels and four takes per drum. The takes rotate
    // with a counter shared by all drums, so repeated hits vary without using random numbers.
    void drum(Drum d, long tick, float vel, float midi = 40.0f) {
        // Truncates to quarters: an accent gives 4, a normal hit of 0.78 gives 3 and a ghost of
        // 0.42 gives 1.
        const int level = std::clamp(int(vel * 4.0f), 0, 4);
        const int variant = int(drumCounter_++ % 4);
        // Packs drum, level and take without overlap, as the level stays below 8 and the take
        // below 4. A drum with value 2, level 3 and take 1 gets (16 + 3) * 4 + 1 = 77.
        const int key = (int(d) * 8 + level) * 4 + variant;
        auto it = drumCache_.find(key);
        // The timpani is tuned to the chord and its pitch is not part of the key, so it is
        // rendered afresh for every hit and never stored.
        if (it == drumCache_.end() || d == Drum::Timpani) {
            Buffer b = renderDrum(d, float(level) / 4.0f, mixSeed(song_.seed, std::uint64_t(key) + 7777), midi);
            if (d == Drum::Timpani) {
                playDrum(d, b, tick);
                return;
            }
            it = drumCache_.emplace(key, std::move(b)).first;
        }
        playDrum(d, it->second, tick);
    }
    void playDrum(Drum d, const Buffer& b, long tick) {
        // Sets the balance between the drums of the kit; the level of the kit as a whole is set in
        // mixdown().
        const float g = drumLevel(d);
        const long at = t_.sampleAt(double(tick));
        mixIntoLoop(drumBus_, b, at, g);
        // Snares and big drums get more room than kicks and cymbals.
        const float send = d == Drum::Snare || d == Drum::Clap || d == Drum::Taiko || d == Drum::Gong ? 2.0f : 1.0f;
        // The reverb feed has a bus of its own because each drum's share differs, which one send
        // amount for the finished drum bus could not express.
        mixIntoLoop(drumSend_, b, at, g * send);
    }
    static float drumLevel(Drum d) {
        switch (d) {
            case Drum::Kick: return 1.0f;
            case Drum::HeavyKick: return 0.95f;
            case Drum::Snare: return 0.75f;
            case Drum::Clap: return 0.6f;
            case Drum::Rim: return 0.35f;
            case Drum::HatClosed: return 0.22f;
            case Drum::HatOpen: return 0.16f;
            case Drum::Shaker: return 0.2f;
            case Drum::Tambourine: return 0.18f;
            case Drum::TomLow:
            case Drum::TomMid:
            case Drum::TomHigh: return 0.6f;
            case Drum::Taiko: return 0.95f;
            case Drum::Crash: return 0.22f;
            case Drum::Ride: return 0.16f;
            case Drum::Gong: return 0.5f;
            case Drum::Timpani: return 0.7f;
        }
        return 0.5f;
    }

    // Plays the layers of one bar. Chordal layers run once per chord slot, while toll, melody and
    // drums run once per bar because their figures span the slots.
    void playBar(const Section& section, const Section& next, int bar, int barInSection, bool lastBar) {
        const long barTick = long(bar) * t_.barTicks;
        // Salts are spaced 1000 per bar and 100 per slot, with an offset for each layer. They
        // select the take of plucked notes and the small timing shift of melodic ones, so changing
        // an offset changes the sound.
        const std::uint64_t barSalt = std::uint64_t(bar) * 1000;
        // The calm opening of the loop: only held chords, voices and bells (no bass either,
        // since a low note overlapping a shifted copy of itself can cancel out).
        const bool calm = bar < calmBars_;
        // A copy, so that the calm opening can mask layers without touching the song.
        Section sec = section;
        if (calm) sec.layers &= std::uint16_t(kPad | kChoir | kToll);
        for (int slot = 0; slot < song_.chordsPerBar; ++slot) {
            const int degree = degreeAt(sec, barInSection, slot);
            const long slotTick = barTick + long(slot) * t_.slotTicks;
            const std::uint64_t salt = barSalt + std::uint64_t(slot) * 100;
            if (sec.layers & kPad) {
                if (calm) {
                    heldChord(degree, slotTick, salt + 1);
                } else {
                    padChord(degree, slotTick, salt + 1);
                }
            }
            if (sec.layers & kChoir) {
                const std::vector<int> tones = h_.chord(degree, song_.choir.center);
                for (std::size_t k = 0; k < tones.size(); ++k)
                    note(kPartChoir, slotTick, t_.slotTicks, float(tones[k]), 0.7f, salt + 10 + k, 1.0);
            }
            if (sec.layers & kBass) bassLine(sec, barInSection, slot, degree, slotTick, salt + 20);
            if (sec.layers & kArp) arpeggio(degree, slotTick, salt + 40, song_.arpStep, song_.arpStyle);
            if (sec.layers & kOst) ostinato(degree, slotTick, salt + 60);
        }
        // Counted within the section, so the toll sounds in every section's first bar. The max
        // keeps an interval of zero from dividing by zero.
        if ((sec.layers & kToll) && barInSection % std::max(1, song_.tollEvery) == 0) {
            const int degree = degreeAt(sec, barInSection, 0);
            note(kPartToll, barTick, t_.barTicks, float(h_.near(degree, song_.toll.center)), 0.8f, barSalt + 90);
        }
        if (sec.layers & (kLead | kCounter)) melody(sec, barInSection, barTick, barSalt + 500);
        if (sec.layers & (kDrums | kHats)) drums(sec, next, barInSection, barTick, lastBar);
    }

    // Instruments that can hold a note for a whole slot, used to choose the pad's sound in the
    // calm opening.
    static bool sustains(Timbre t) {
        return t == Timbre::WarmPad || t == Timbre::GlassPad || t == Timbre::Organ || t == Timbre::Choir ||
               t == Timbre::Strings || t == Timbre::Brass;
    }

    // The chord held through its slot whatever the pad's usual figure; a pad that cannot hold a
    // note (plucked or struck) gives way to a soft glassy one.
    void heldChord(int degree, long tick, std::uint64_t salt) {
        const std::vector<int> tones = h_.chord(degree, song_.pad.center);
        const Timbre held = sustains(song_.pad.timbre) ? song_.pad.timbre : Timbre::GlassPad;
        // Goes to noteAt() directly because only that call accepts another timbre. The notes still
        // enter the pad's bus and share its level.
        for (std::size_t k = 0; k < tones.size(); ++k)
            noteAt(kPartPad, double(tick), t_.slotTicks, float(tones[k]), 0.7f, salt + k, 1.0, &held);
    }

    void padChord(int degree, long tick, std::uint64_t salt) {
        const std::vector<int> tones = h_.chord(degree, song_.pad.center);
        // The chord's root about an octave below the pad, used only by the sustained style.
        const int bass = h_.near(degree, song_.pad.center - 12);
        switch (song_.padStyle) {
            case PadStyle::Sustain:
                for (std::size_t k = 0; k < tones.size(); ++k)
                    note(kPartPad, tick, t_.slotTicks, float(tones[k]), 0.75f, salt + k, 1.0);
                note(kPartPad, tick, t_.slotTicks, float(bass), 0.55f, salt + 9, 1.0);
                break;
            case PadStyle::Stabs: {
                const std::string pattern = song_.stabPattern;
                // The pattern starts again with each chord slot. A slot shorter than the pattern
                // cuts it off, and a longer one stays silent after its end.
                for (int i = 0; i < t_.slotTicks && i < int(pattern.size()); ++i) {
                    const float a = accent(pattern[std::size_t(i)]);
                    if (a <= 0.0f) continue;
                    for (std::size_t k = 0; k < tones.size(); ++k)
                        note(kPartPad, tick + i, 1.5, float(tones[k]), a, salt + std::uint64_t(i) * 10 + k);
                }
                break;
            }
            case PadStyle::OffBeat:
                // Starts at beat 1 so that the first beat of every slot stays free. With 4 ticks
                // per beat and slots of 8, only the stab at tick 4 fits before the break.
                for (int beat = 1; beat < song_.beatsPerBar; ++beat) {
                    const long at = tick + long(beat) * song_.ticksPerBeat;
                    if (at >= tick + t_.slotTicks) break;
                    for (std::size_t k = 0; k < tones.size(); ++k)
                        note(kPartPad, at, song_.ticksPerBeat * 0.6, float(tones[k]), 0.6f,
                             salt + std::uint64_t(beat) * 10 + k);
                }
                break;
        }
    }

    void bassLine(const Section& sec, int barInSection, int slot, int degree, long tick, std::uint64_t salt) {
        const PartSpec& b = song_.bass;
        const PartId B = kPartBass;
        const int root = h_.near(degree, b.center);
        // Centring on root + 6 makes the search window run from the root to eleven semitones above
        // it, so the fifth always lies above the root. The third in the walking bass uses root + 4
        // to the same end.
        const int fifth = h_.near(degree + 4, root + 6);
        const int octave = root + 12;
        const int tpb = song_.ticksPerBeat;
        const int len = t_.slotTicks;
        switch (song_.bassStyle) {
            case BassStyle::Held: note(B, tick, len, float(root), 0.8f, salt); break;
            case BassStyle::Pedal: {
                // The tonic is held under the whole bar whatever the chords do, so only the first
                // slot starts it.
                if (slot == 0) note(B, tick, t_.barTicks, float(h_.near(0, b.center)), 0.8f, salt, 1.0);
                break;
            }
            case BassStyle::Pulse8: {
                // Half a beat where the beat divides evenly. Three ticks cannot be halved, so the
                // pulse falls back to whole beats.
                const int step = tpb % 2 == 0 ? tpb / 2 : tpb;
                for (int i = 0, k = 0; i < len; i += step, ++k) {
                    int p = root;
                    // In every second bar the last two pulses of the slot rise to lead onward.
                    // With 16 ticks and a step of 2, tick 12 is the fifth and tick 14 the octave.
                    if (i >= len - 2 * step && (barInSection % 2 == 1)) p = (i >= len - step) ? octave : fifth;
                    note(B, tick + i, step, float(p), k == 0 ? 0.95f : 0.7f, salt + std::uint64_t(k), 0.8);
                }
                break;
            }
            case BassStyle::Octaves: {
                const int step = tpb % 2 == 0 ? tpb / 2 : tpb;
                for (int i = 0, k = 0; i < len; i += step, ++k)
                    note(B, tick + i, step, float(k % 2 ? octave : root), k % 2 ? 0.6f : 0.9f, salt + std::uint64_t(k),
                         0.7);
                break;
            }
            case BassStyle::Walk: {
                // The chord after this slot. From the last slot of a bar the division carries into
                // the next bar and the remainder returns to slot 0.
                const int nextDegree =
                    degreeAt(sec, barInSection + (slot + 1) / song_.chordsPerBar, (slot + 1) % song_.chordsPerBar);
                const int nextRoot = h_.near(nextDegree, b.center);
                const int third = h_.near(degree + 2, root + 4);
                // A semitone beside the next root, from below when the bass rises and from above
                // otherwise. From 36 to 41 it is 40; if the root stays at 36 it is 37. It may lie
                // outside the scale.
                const int approach = nextRoot + (nextRoot > root ? -1 : 1);
                const int walkNotes[4] = {root, third, fifth, approach};
                const int beats = len / tpb;
                for (int k = 0; k < beats; ++k) {
                    // With four beats the notes are root, third, fifth and approach. Shorter slots
                    // keep the root first and the approach last: two beats use just those, and
                    // three put the fifth between them.
                    const int p = beats >= 4 ? walkNotes[k] : (k == 0 ? root : (k + 1 == beats ? approach : fifth));
                    note(B, tick + long(k) * tpb, tpb, float(p), k == 0 ? 0.9f : 0.7f, salt + std::uint64_t(k), 0.85);
                }
                break;
            }
            case BassStyle::Synco: {
                static const char* pattern = "x..x..x...x.x.o.";
                for (int i = 0; i < len && i < 16; ++i) {
                    const char c = pattern[i];
                    if (c == '.') continue;
                    // Here an o means the octave, not a ghost note. In every second bar the hit at
                    // tick 10 becomes the fifth.
                    const int p = c == 'o' ? octave : ((i == 10 && barInSection % 2) ? fifth : root);
                    // The hit at tick 6 is held for four ticks because the next one comes only at
                    // tick 10.
                    note(B, tick + i, i == 6 ? 4 : 2, float(p), i == 0 ? 0.95f : 0.75f, salt + std::uint64_t(i), 0.85);
                }
                break;
            }
            case BassStyle::Gallop: {
                static const char* pattern = "x.xxx.xxx.xxx.xx";
                for (int i = 0; i < len && i < 16; ++i) {
                    if (pattern[i] == '.') continue;
                    // Every second bar moves its last four ticks to the fifth, and the accents
                    // below fall on every fourth tick.
                    const int p = (i >= 12 && barInSection % 2) ? fifth : root;
                    note(B, tick + i, 1, float(p), i % 4 == 0 ? 0.95f : 0.65f, salt + std::uint64_t(i), 0.8);
                }
                break;
            }
            case BassStyle::Waltz: {
                note(B, tick, tpb, float(root), 0.9f, salt, 0.9);
                // Adds the third beat only if the slot reaches it: a 12-tick slot with 4 ticks per
                // beat does, an 8-tick slot does not.
                if (len > 2 * tpb)
                    note(B, tick + 2 * tpb, tpb, float(barInSection % 2 ? fifth : root), 0.55f, salt + 1, 0.6);
                break;
            }
        }
    }

    // Draws one figure of eight tone indexes for the whole song. The range of five matches a triad
    // plus the two octave tones arpeggio() adds.
    void seededArp() {
        Rng r(mixSeed(song_.seed, 303));
        seeded_.clear();
        int last = -1;
        for (int i = 0; i < 8; ++i) {
            int v = r.below(5);
            // Adding 2 modulo 5 always gives a different value, so a drawn index does not repeat
            // its predecessor.
            if (v == last) v = (v + 2) % 5;
            seeded_.push_back(v);
            last = v;
        }
        // Set after the loop so that the figure starts on the lowest chord tone.
        seeded_[0] = 0;
    }

    void arpeggio(int degree, long tick, std::uint64_t salt, int step, ArpStyle style) {
        const PartSpec& part = song_.arp;
        // The step test also protects the loop below, which would not advance with a step of zero.
        if (part.gain <= 0.0f || step <= 0) return;
        std::vector<int> tones = h_.chord(degree, part.center);
        // The two lowest tones are repeated an octave up, giving five tones for a triad and six
        // with sevenths. The list stays in rising order because a chord spans less than an octave.
        tones.push_back(tones.front() + 12);
        tones.push_back(tones[1] + 12);
        static const int up[] = {0, 1, 2, 3};
        static const int upDown[] = {0, 1, 2, 3, 4, 3, 2, 1};
        static const int broken[] = {0, 2, 1, 3, 2, 4, 3, 1};
        for (int i = 0, k = 0; i < t_.slotTicks; i += step, ++k) {
            int idx = 0;
            switch (style) {
                // Every second group of four starts one tone higher: 0, 1, 2, 3 and then 1, 2, 3,
                // 4.
                case ArpStyle::Up: idx = up[k % 4] + ((k / 4) % 2 == 1 ? 1 : 0); break;
                case ArpStyle::UpDown: idx = upDown[k % 8]; break;
                case ArpStyle::Broken: idx = broken[k % 8]; break;
                case ArpStyle::Seeded: idx = seeded_[std::size_t(k % 8)]; break;
            }
            idx = std::clamp(idx, 0, int(tones.size()) - 1);
            const bool onBeat = i % song_.ticksPerBeat == 0;
            // With the default gate of 0.92 a note lasts about 1.47 steps, so neighbouring notes
            // ring into each other.
            note(kPartArp, tick + i, step * 1.6, float(tones[std::size_t(idx)]), onBeat ? 0.8f : 0.6f,
                 salt + std::uint64_t(k));
        }
    }

    void ostinato(int degree, long tick, std::uint64_t salt) {
        const PartSpec& part = song_.ost;
        if (part.gain <= 0.0f) return;
        const int root = h_.near(degree, part.center);
        const int fifth = h_.near(degree + 4, root + 6);
        // An eight-note figure on root, fifth and octave that starts again with each chord slot.
        const int figure[8] = {root, root, fifth, root, root + 12, root, fifth, root};
        for (int i = 0, k = 0; i < t_.slotTicks; i += song_.ostStep, ++k) {
            const int pos = k % 8;
            const bool accentNote = pos == 0 || pos == 3 || pos == 6;  // 3 + 3 + 2
            note(kPartOst, tick + i, song_.ostStep, float(figure[pos]), accentNote ? 0.95f : 0.55f,
                 salt + std::uint64_t(k), 0.7);
        }
    }

    // Plays the part of the stored theme that belongs to this bar. A section longer than eight
    // bars starts the theme again and a shorter one cuts it off.
    void melody(const Section& sec, int barInSection, long barTick, std::uint64_t salt) {
        const std::vector<MelodyNote>& theme = themes_[sec.prog == 0 ? 0 : 1];
        const int themeBar = barInSection % 8;
        int k = 0;
        for (const MelodyNote& n : theme) {
            if (n.tick / t_.barTicks != themeBar) continue;
            // Moves the note from theme time to song time by keeping only its offset within the
            // bar.
            const long at = barTick + (n.tick - themeBar * t_.barTicks);
            const float midi = float(h_.pitch(n.step) + 12 * sec.leadOctave);
            const bool downbeat = n.tick % t_.barTicks == 0;
            const float vel = downbeat ? 0.85f : 0.7f;
            if (sec.layers & kLead) note(kPartLead, at, n.len, midi, vel, salt + std::uint64_t(k));
            // The counter voice sounds two scale steps above the melody, a third that stays in the
            // key, at 80% of its velocity.
            if (sec.layers & kCounter)
                note(kPartCounter, at, n.len, float(h_.pitch(n.step + 2) + 12 * sec.leadOctave), vel * 0.8f,
                     salt + 50 + std::uint64_t(k));
            ++k;
        }
    }

    void drums(const Section& sec, const Section& next, int barInSection, long barTick, bool lastBar) {
        const bool full = (sec.layers & kDrums) != 0;
        const std::vector<DrumLine> kit = drumKit(song_.drums, t_.barTicks);
        // A fill leads into more drums, so it is played only in a full section's last bar and when
        // the following section has the full kit.
        const bool fillBar = full && lastBar && song_.fills && (next.layers & kDrums);
        // The fill takes the second half of the bar: from tick 8 of 16. The main lines stop there,
        // while the light ones go on beneath it.
        const int fillFrom = fillBar ? t_.barTicks / 2 : t_.barTicks;
        for (const DrumLine& line : kit) {
            if (!full && !line.light) continue;
            const std::string p = line.pattern;
            for (int i = 0; i < t_.barTicks && i < int(p.size()); ++i) {
                const float a = accent(p[std::size_t(i)]);
                if (a <= 0.0f) continue;
                if (i >= fillFrom && !line.light) continue;
                if (line.drum == Drum::Timpani) {
                    // Tuned to the root of the bar's first chord, placed between pitches 35 and
                    // 46.
                    drum(line.drum, barTick + i, a, float(h_.near(degreeAt(sec, barInSection, 0), 41)));
                } else {
                    drum(line.drum, barTick + i, a);
                }
            }
        }
        // An extra timpani stroke on the first tick of every second bar, in addition to any the
        // style's own pattern has.
        if (full && song_.timpaniOnRoot && barInSection % 2 == 0)
            drum(Drum::Timpani, barTick, 0.8f, float(h_.near(degreeAt(sec, barInSection, 0), 41)));
        // A new section opens with a cymbal crash, or with a gong in the heavy styles.
        if (full && barInSection == 0) {
            if (song_.drums == DrumStyle::Halftime || song_.drums == DrumStyle::Taiko) {
                drum(Drum::Gong, barTick, 0.8f);
            } else if (intenseStyle(song_.drums)) {
                drum(Drum::Crash, barTick, 0.9f);
            }
        }
        if (fillBar) fill(barTick + fillFrom, t_.barTicks - fillFrom);
    }

    // Fills the given ticks with hits that grow louder toward the next section. The quiet styles
    // get only two tom strokes, three and two ticks before the end.
    void fill(long from, int ticks) {
        const DrumStyle s = song_.drums;
        if (s == DrumStyle::Soft || s == DrumStyle::Waltz) {
            drum(Drum::TomHigh, from + ticks - 3, 0.5f);
            drum(Drum::TomMid, from + ticks - 2, 0.55f);
            return;
        }
        if (s == DrumStyle::Taiko) {
            // Toms for the first half and taikos for the second. Over 8 ticks the four hits have
            // velocities 0.5, 0.625, 0.75 and 0.875.
            for (int i = 0; i < ticks; i += 2)
                drum(i < ticks / 2 ? Drum::TomMid : Drum::Taiko, from + i, 0.5f + 0.5f * float(i) / float(ticks));
            return;
        }
        static const Drum toms[] = {Drum::Snare,  Drum::Snare,  Drum::TomHigh, Drum::TomHigh,
                                    Drum::TomMid, Drum::TomMid, Drum::TomLow,  Drum::TomLow};
        const int step = song_.ticksPerBeat == 3 ? 1 : (s == DrumStyle::Halftime ? 2 : 1);
        int k = 0;
        for (int i = 0; i < ticks; i += step, ++k) {
            // Spreads the eight table entries over however many hits there are. Eight hits use
            // each once; four halftime hits use entries 0, 2, 4 and 6; six hits use 0, 1, 2, 4, 5
            // and 6.
            const Drum d = toms[std::size_t(std::min(7, k * 8 / std::max(1, ticks / step)))];
            drum(d, from + i, 0.45f + 0.5f * float(i) / float(ticks));
        }
        // Falls together with the last hit of the fill, to weight the step into the new section.
        drum(Drum::Kick, from + ticks - step, 0.8f);
    }

    // Level of a part while it plays: the RMS of its louder half of 0.1 s blocks, so the
    // sections where it rests do not count.
    static float activeRms(const Buffer& b) {
        const std::size_t block = kSampleRate / 10;
        std::vector<double> energy;
        // A remainder shorter than a block is ignored. A buffer shorter than one block, or an
        // empty one, therefore measures 0, and mixdown() skips it.
        for (std::size_t i = 0; i + block <= b.size(); i += block) {
            // Every third sample is plenty for a level.
            float e = 0.0f;
            for (std::size_t k = i; k < i + block; k += 3) e += b[k] * b[k];
            energy.push_back(double(e) / double(block / 3));
        }
        if (energy.empty()) return 0.0f;
        std::sort(energy.begin(), energy.end());
        double sum = 0.0;
        std::size_t count = 0;
        // After the ascending sort the upper half starts at size / 2; of five blocks the loudest
        // three count.
        for (std::size_t i = energy.size() / 2; i < energy.size(); ++i, ++count) sum += energy[i];
        return float(std::sqrt(sum / double(std::max<std::size_t>(count, 1))));
    }
    // Usual loudness of each role in the mix, as an RMS level while playing.
    static float roleLevel(PartId id) {
        switch (id) {
            case kPartPad: return 0.065f;      // -24 dB
            case kPartBass: return 0.11f;      // -19 dB
            case kPartArp: return 0.05f;       // -26 dB
            case kPartLead: return 0.115f;     // -19 dB
            case kPartCounter: return 0.045f;  // -27 dB
            case kPartOst: return 0.05f;       // -26 dB
            case kPartToll: return 0.04f;      // -28 dB
            case kPartChoir: return 0.056f;    // -25 dB
            case kPartCount: break;
        }
        return 0.05f;
    }
    static constexpr float kDrumLevel = 0.14f;  // -17 dB

    // Sends are taken after the gain, so the proportion of reverb and echo stays the same when a
    // part's level changes.
    void blend(const Buffer& b, float gain, float reverb, float delay) {
        mixInto(bus_[kBusDry], b, 0, gain);
        if (reverb > 0.0f) mixInto(bus_[kBusReverb], b, 0, gain * reverb);
        if (delay > 0.0f) mixInto(bus_[kBusDelay], b, 0, gain * delay);
    }

    // Levels the parts, sums them and applies the shared effects. It needs the complete buses,
    // because the gains come from measuring the whole song.
    Buffer mixdown() {
        // Every note is already mixed into its bus, so the cached audio can be released before the
        // effects need memory.
        notes_.clear();
        for (int id = 0; id < kPartCount; ++id) {
            const PartSpec& part = spec(PartId(id));
            const Buffer& b = partBus_[std::size_t(id)];
            const float level = activeRms(b);
            if (part.gain <= 0.0f || level <= 0.0f) continue;
            // Dividing by the measured level removes the loudness of the instrument itself, so a
            // part's gain of 1 means the usual level of its role. A lead measured at 0.2 is scaled
            // by 0.115 / 0.2 = 0.575.
            blend(b, roleLevel(PartId(id)) * part.gain / level, part.reverb, part.delay);
        }
        const float drums = activeRms(drumBus_);
        if (drums > 0.0f) {
            const float g = kDrumLevel * song_.drumGain / drums;
            // No sends here: the reverb comes from drumSend_ below, scaled by the same g so that
            // it follows the drum level.
            blend(drumBus_, g, 0.0f, 0.0f);
            for (std::size_t i = 0; i < drumSend_.size(); ++i)
                bus_[kBusReverb][i] += drumSend_[i] * g * song_.drumReverb;
        }
        // A copy of the dry bus, on which the effects are added.
        Buffer out = bus_[kBusDry];
        const double beatSeconds = 60.0 / double(song_.bpm);
        if (song_.reverbMix > 0.0f) {
            const Buffer wet = loopReverb(bus_[kBusReverb], song_.reverbSize);
            for (std::size_t i = 0; i < out.size(); ++i) out[i] += wet[i] * song_.reverbMix;
        }
        // Skips the echo when no part feeds the delay bus.
        if (peakOf(bus_[kBusDelay]) > 0.0f) {
            const Buffer echo =
                loopEcho(bus_[kBusDelay], secondsToSamples(beatSeconds * song_.delayBeats), song_.delayFeedback);
            for (std::size_t i = 0; i < out.size(); ++i) out[i] += echo[i];
        }
        // Filtering comes before normalise() so that the low end it removes does not influence the
        // final level.
        loopHighpass(out, 28.0f);
        normalise(out, 0.17f, 0.85f);
        return out;
    }

    const SongSpec& song_;
    // Members are initialised in the order declared here: length_ is computed from t_, so it has
    // to stay after it.
    Harmony h_;
    Timeline t_;
    long length_;
    std::array<Buffer, kBusCount> bus_;
    std::array<Buffer, kPartCount> partBus_;
    Buffer drumBus_, drumSend_;
    // Inserting into a map leaves existing entries in place, so the iterators used in noteAt() and
    // drum() remain valid.
    std::map<NoteKey, Buffer> notes_;
    std::array<std::vector<MelodyNote>, 2> themes_;
    std::vector<int> seeded_;
    std::map<int, Buffer> drumCache_;
    std::uint64_t drumCounter_ = 0;
    int calmBars_ = 0;
};

}  // namespace

// Uses the same formula and rounding as the arranger's own length, so callers learn the length
// without rendering anything. The two must change together.
long loopLengthSamples(const SongSpec& song) {
    const Timeline t(song);
    return t.sampleAt(double(t.totalBars) * t.barTicks);
}

// Builds a new arranger for each call, so buses and caches start empty and no state passes from
// one song to the next.
Buffer renderSongLoop(const SongSpec& song, double calmOpeningSeconds) {
    Arranger arranger(song, calmOpeningSeconds);
    return arranger.render();
}

}  // namespace assetgen::audio
