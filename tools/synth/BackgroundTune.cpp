/*
 * Renders the looping level music from note tables held in beats. make() writes the melody to a
 * track of its own, gives it an echo and mixes it into the main track, then the chords, bass and
 * drums add themselves straight to that main track before the level is set. The parts share no
 * running state; they stay together because each turns its beats into seconds through at() and the
 * chords and bass read the same chord table.
 */
#include "BackgroundTune.h"

#include <array>
#include <cstdint>

#include "Recipes.h"
#include "Voices.h"

namespace synth {

namespace {

using Tone = Voices::Tone;

// Two chords per bar (root first), so bar 7 can change halfway.
constexpr std::array<std::array<int, 3>, BackgroundTune::kBars * 2> kChords{{
    {60, 64, 67}, {60, 64, 67},  // C
    {55, 59, 62}, {55, 59, 62},  // G
    {57, 60, 64}, {57, 60, 64},  // Am
    {53, 57, 60}, {53, 57, 60},  // F
    {60, 64, 67}, {60, 64, 67},  // C
    {55, 59, 62}, {55, 59, 62},  // G
    {53, 57, 60}, {55, 59, 62},  // F G
    {60, 64, 67}, {60, 64, 67},  // C
    {57, 60, 64}, {57, 60, 64},  // Am
    {53, 57, 60}, {53, 57, 60},  // F
    {50, 53, 57}, {50, 53, 57},  // Dm
    {55, 59, 62}, {55, 59, 62},  // G, leading back to the C at the top
}};

// The tune, bar by bar: (beat within the bar, length in beats, pitch).
struct BarNote {
    // Counted from 0, so 4 means the fifth bar.
    int bar;
    double beat;
    double length;
    int pitch;
};

// One voice only: within a bar each note starts where the one before it ends. The lengths fill
// their bars except in bar index 7, where the last beat is a rest that parts the two halves of the
// tune.
constexpr BarNote kTune[] = {
    {0, 0, 1, 67},     {0, 1, 1, 72},     {0, 2, 1.5, 76},    {0, 3.5, 0.5, 74}, {1, 0, 1, 74},
    {1, 1, 0.5, 71},   {1, 1.5, 0.5, 74}, {1, 2, 2, 79},      {2, 0, 1, 76},     {2, 1, 0.5, 72},
    {2, 1.5, 0.5, 76}, {2, 2, 1.5, 81},   {2, 3.5, 0.5, 79},  {3, 0, 1, 77},     {3, 1, 1, 76},
    {3, 2, 2, 72},     {4, 0, 0.5, 67},   {4, 0.5, 0.5, 72},  {4, 1, 0.5, 76},   {4, 1.5, 0.5, 79},
    {4, 2, 1, 84},     {4, 3, 1, 79},     {5, 0, 1, 83},      {5, 1, 0.5, 81},   {5, 1.5, 0.5, 79},
    {5, 2, 2, 74},     {6, 0, 1, 81},     {6, 1, 1, 77},      {6, 2, 1, 79},     {6, 3, 1, 71},
    {7, 0, 3, 72},     {8, 0, 0.5, 76},   {8, 0.5, 0.5, 76},  {8, 1, 1, 81},     {8, 2, 0.5, 79},
    {8, 2.5, 0.5, 76}, {8, 3, 1, 72},     {9, 0, 0.5, 77},    {9, 0.5, 0.5, 77}, {9, 1, 1, 81},
    {9, 2, 1, 79},     {9, 3, 1, 77},     {10, 0, 1, 74},     {10, 1, 1, 77},    {10, 2, 1, 81},
    {10, 3, 1, 77},    {11, 0, 1.5, 79},  {11, 1.5, 0.5, 77}, {11, 2, 1, 74},    {11, 3, 1, 71},
};

// Beats count from the start of the piece, so beat 3.5 falls at 1.75 s.
double at(double beat) {
    return beat * BackgroundTune::kBeat;
}

}  // namespace

void BackgroundTune::melody(Track& track) {
    // A soft flute-like lead with a mallet attack; bars 5 to 8 add a quiet
    // glockenspiel an octave up for sparkle.
    for (const BarNote& n : kTune) {
        // The note {5, 2, 2, 74} starts on beat 22, which is 11 s.
        const double start = at(n.bar * 4 + n.beat);
        // Held for 85% of its written length, so repeated pitches are heard as separate notes; two
        // beats give 0.85 s.
        const double gate = at(n.length) * 0.85;
        Voices::play(track, start,
                     Tone{.wave = Waveform::Triangle,
                          .frequency = Voices::midi(n.pitch),
                          .vibrato = n.length >= 1.5 ? 0.12 : 0.0,
                          .cutoff = 3000.0,
                          .gain = 0.30,
                          .gate = gate,
                          .envelope = Envelope(0.012, 0.25, 0.55, 0.12)});
        Voices::play(track, start,
                     Voices::Bell{.frequency = Voices::midi(n.pitch),
                                  .decay = 0.12,
                                  .gain = 0.10,
                                  .ratios = {1.0, 4.0, 10.0},
                                  .levels = {1.0, 0.25, 0.06}});
        // Bar indexes 4 to 7 are the fifth to eighth bars.
        if (n.bar >= 4 && n.bar < 8) {
            Voices::play(track, start,
                         Voices::Bell{.frequency = Voices::midi(n.pitch + 12),
                                      .decay = 0.15,
                                      .gain = 0.05,
                                      .ratios = {1.0, 2.0, 3.0},
                                      .levels = {1.0, 0.2, 0.05}});
        }
    }
}

void BackgroundTune::chords(Track& track) {
    // Off-beat plucks, ukulele-like.
    const Envelope pluck(0.004, 0.08, 0.2, 0.08);
    for (int beat = 0; beat < kBars * 4; ++beat) {
        // Two beats share one table entry: beats 24 and 25 read entry 12 (F), beats 26 and 27 read
        // entry 13 (G), which gives the change inside the seventh bar.
        for (int pitch : kChords[beat / 2]) {
            // The half beat puts each pluck between the bass and kick notes that fall on whole
            // beats.
            Voices::play(track, at(beat + 0.5),
                         Tone{.wave = Waveform::Triangle,
                              .frequency = Voices::midi(pitch),
                              .cutoff = 2200.0,
                              .gain = 0.09,
                              .gate = 0.12,
                              .envelope = pluck});
        }
    }
}

// Walks the chord table half a bar at a time, so the bass follows a change in mid-bar. Each step
// is played twice at the same pitch and gate: a filtered triangle for the body and a quieter sine
// for weight.
void BackgroundTune::bass(Track& track) {
    // Root and fifth bouncing on the beats, with a quick octave hop.
    const Envelope pluck(0.006, 0.15, 0.5, 0.06);
    struct Step {
        // Counted from the start of the bar, also for the steps of its second half.
        double beat;
        int offset;
        double gate;
    };
    constexpr Step kPattern[] = {
        {0, 0, 0.35}, {1, 7, 0.3}, {2, 0, 0.2}, {2.5, 12, 0.15}, {3, 7, 0.3}};
    for (int half = 0; half < kBars * 2; ++half) {
        // Roots between F2 and E3: low enough to carry, high enough for phone speakers.
        const int root = 41 + (kChords[half][0] + 7) % 12;
        for (const Step& s : kPattern) {
            // Even halves take the steps at 0 and 1, odd halves those at 2, 2.5 and 3.
            if ((s.beat < 2) != (half % 2 == 0)) continue;  // each half bar plays its steps
            // The integer division gives the bar: half 13 is in bar index 6, so its step at 2.5
            // lands on beat 26.5.
            const double beat = (half / 2) * 4 + s.beat;
            const double f = Voices::midi(root + s.offset);
            Voices::play(track, at(beat),
                         Tone{.wave = Waveform::Triangle,
                              .frequency = f,
                              .cutoff = 1200.0,
                              .gain = 0.24,
                              .gate = s.gate,
                              .envelope = pluck});
            Voices::play(track, at(beat),
                         Tone{.wave = Waveform::Sine,
                              .frequency = f,
                              .gain = 0.12,
                              .gate = s.gate,
                              .envelope = pluck});
        }
    }
}

void BackgroundTune::drums(Track& track) {
    // Soft kick on 1 and 3, a brush on 2 and 4, light shaker eighths.
    std::uint64_t seed = 100;
    for (int beat = 0; beat < kBars * 4; ++beat) {
        const int inBar = beat % 4;
        if (inBar == 0 || inBar == 2) Voices::thump(track, at(beat), 150.0, 60.0, 0.08, 0.35);
        // Every fourth bar gets an extra, softer kick half a beat after its third beat, first at
        // beat 14.5, to lead into the next bar.
        if (inBar == 2 && (beat / 4) % 4 == 3) {
            Voices::thump(track, at(beat + 0.5), 150.0, 60.0, 0.06, 0.25);
        }
        if (inBar == 1 || inBar == 3) {
            Voices::play(track, at(beat),
                         Voices::NoiseHit{.seed = seed++,
                                          .duration = 0.2,
                                          .cutoff = 1800.0,
                                          .q = 0.8,
                                          .attack = 0.003,
                                          .decay = 0.05,
                                          .gain = 0.25});
        }
        for (int half = 0; half < 2; ++half) {
            Voices::play(track, at(beat + 0.5 * half),
                         Voices::NoiseHit{.seed = seed++,
                                          .duration = 0.06,
                                          .cutoff = 7000.0,
                                          .pass = Voices::NoiseHit::Pass::High,
                                          .attack = 0.004,
                                          .decay = 0.015,
                                          .gain = half == 1 ? 0.08 : 0.045});
        }
    }
}

Track BackgroundTune::make() {
    Track mix(kLength, true);
    // Kept apart from the mix so that the echo repeats the melody alone and does not blur the
    // drums and bass.
    Track lead(kLength, true);
    melody(lead);
    lead.echo(at(0.75), 0.22, 2);  // a dotted-eighth echo gives the lead some room
    mix.mix(lead, 1.0);
    chords(mix);
    bass(mix);
    drums(mix);
    // Comes last, so the level is set on the sum of all parts.
    mix.normalise(Recipes::kPeakDb);
    return mix;
}

}  // namespace synth
