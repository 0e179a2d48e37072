/*
 * Builds the one-shot sound effects by adding layers to a Track of fixed length and passing it
 * through finish(). Most layers are notes, bells, noise bursts or thumps from Voices; sounds that
 * change in ways of their own are computed sample by sample in a callback. The oscillators, noises
 * and filters a callback captures move on by one sample per call, so it has to run once per sample
 * in time order, and no two signals may share a filter. As the finished sum is levelled, the gains
 * within a recipe matter only relative to each other.
 */
#include "Recipes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "Filter.h"
#include "Noise.h"
#include "Oscillator.h"
#include "Voices.h"

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Tone = Voices::Tone;
using NoiseHit = Voices::NoiseHit;
using Bell = Voices::Bell;

// Every effect ends the same way: level, then short fades against clicks.
Track finish(Track track) {
    // Levelling comes before the fades, which pull the two ends down to silence.
    track.normalise(Recipes::kPeakDb);
    track.fade(0.003, 0.015);
    return track;
}

// A smooth 0..1..0 hump over `length` seconds.
double hump(double t, double length) {
    // The sine would turn negative past the end, which the fractional power in hit() could not
    // take.
    if (t <= 0.0 || t >= length) return 0.0;
    return std::sin(std::numbers::pi * t / length);
}

}  // namespace

// Both oscillators follow one swept frequency, the second at exactly twice the first, so the
// octave stays locked while the pitch moves.
Track Recipes::alarm() {
    // Two gentle "wee-oo" sweeps; triangle wave with a quiet octave, low-passed.
    constexpr double kLength = 1.6;
    Track track(kLength);
    Oscillator body(Waveform::Triangle);
    Oscillator octave(Waveform::Sine);
    Filter filter;
    track.add(0.0, kLength, [&](double t) {
        // Runs from 0 to 1 and back every 0.8 s, which makes two sweeps in 1.6 s.
        const double sweep = 0.5 - 0.5 * std::cos(kTwoPi * t / (kLength / 2.0));
        // A power rather than a straight line makes the pitch move evenly to the ear: 620 Hz at
        // sweep 0, about 739 Hz at 0.5 and 880 Hz at 1.
        const double f = 620.0 * std::pow(880.0 / 620.0, sweep);
        const double v = body.next(f) + 0.2 * octave.next(2.0 * f);
        // Rises over the first 0.06 s and falls over the last 0.2 s, reaching zero just at the
        // end.
        const double env = std::min(t / 0.06, 1.0) * std::min((kLength - t) / 0.2, 1.0);
        const double swell = 0.7 + 0.3 * sweep;  // softer at the low end of each sweep
        return filter.lowPass(v, 2400.0) * env * swell;
    });
    return finish(std::move(track));
}

Track Recipes::collect() {
    // A quick rising pair of glassy bell notes.
    Track track(0.7);
    const Bell first{.frequency = Voices::midi(88),
                     .decay = 0.12,
                     .gain = 0.8,
                     .ratios = {1.0, 2.0, 3.0, 4.0},
                     .levels = {1.0, 0.3, 0.12, 0.05}};
    // Copied so that both notes keep the same partials and differ only in pitch, decay and
    // loudness.
    Bell second = first;
    // Seven semitones above the first, a fifth.
    second.frequency = Voices::midi(95);
    second.decay = 0.14;
    second.gain = 1.0;
    Voices::play(track, 0.0, first);
    Voices::play(track, 0.07, second);
    return finish(std::move(track));
}

// Two layers slide together for 1.1 s with the same wobble and envelope. They start seven
// semitones apart and end at 110 and 73 Hz, again about a fifth, so they sound like one voice;
// change their glides as a pair. Gate and release add up to 1.35 s, which fits the 1.4 s track.
Track Recipes::dead() {
    // A slow sliding "bwooo" downwards with a sad wobble.
    Track track(1.4);
    const Envelope env(0.02, 0.8, 0.75, 0.25);
    Voices::play(track, 0.0,
                 Tone{.wave = Waveform::Triangle,
                      .frequency = Voices::midi(67),
                      .endFrequency = 110.0,
                      .glideTime = 1.1,
                      .vibrato = 0.6,
                      .vibratoRate = 6.0,
                      .cutoff = 1800.0,
                      .gain = 1.0,
                      .gate = 1.1,
                      .envelope = env});
    Voices::play(track, 0.0,
                 Tone{.wave = Waveform::Square,
                      .frequency = Voices::midi(60),
                      .endFrequency = 73.0,
                      .glideTime = 1.1,
                      .vibrato = 0.6,
                      .vibratoRate = 6.0,
                      .cutoff = 700.0,
                      .gain = 0.25,
                      .gate = 1.1,
                      .envelope = env});
    return finish(std::move(track));
}

Track Recipes::door2() {
    // Stone sliding: a low rumble and a softer scrape that swell and settle, then a thunk.
    constexpr double kSlide = 0.85;
    Track track(1.2);
    // Different seeds keep the rumble and the scrape from being the same noise filtered twice.
    Noise rumbleNoise(21);
    Noise scrapeNoise(22);
    Filter rumbleFilter;
    Filter scrapeFilter;
    track.add(0.0, kSlide, [&](double t) {
        const double swell = hump(t, kSlide);
        // Little of the noise lies below 260 Hz, so what remains is raised to be heard.
        const double rumble = rumbleFilter.lowPass(rumbleNoise.next(), 260.0) * 2.5;
        // Swings the scrape between 0.65 and 1.35 of its level 13 times a second, for a rough,
        // gritty drag.
        const double grain = 1.0 + 0.35 * std::sin(kTwoPi * 13.0 * t);
        const double scrape =
            scrapeFilter.process(scrapeNoise.next(), 900.0 - 300.0 * t / kSlide, 1.5).band;
        return (rumble + 0.5 * scrape * grain) * swell;
    });
    // Starts 0.02 s before the slide ends, so the thunk grows out of the scrape with no gap.
    Voices::thump(track, kSlide - 0.02, 120.0, 60.0, 0.07, 0.9);
    Voices::play(track, kSlide - 0.02,
                 NoiseHit{.seed = 23,
                          .duration = 0.12,
                          .cutoff = 500.0,
                          .pass = NoiseHit::Pass::Low,
                          .decay = 0.03,
                          .gain = 0.8});
    return finish(std::move(track));
}

// The parts overlap on purpose: the whoop lasts 0.1 s with its release, but the first note enters
// at 0.05 s, and the second at 0.13 s while the first still fades. The second note is five
// semitones higher, and the bell doubles its pitch and start, so those two must move together.
Track Recipes::findPlayer() {
    // "Ba-ding!": a quick whoop up, then two bright notes with a bell on top.
    Track track(0.6);
    Voices::play(track, 0.0,
                 Tone{.wave = Waveform::Sine,
                      .frequency = 400.0,
                      .endFrequency = 1200.0,
                      .gain = 0.35,
                      .gate = 0.07,
                      .envelope = Envelope(0.01, 0.1, 0.8, 0.03)});
    const Envelope pluck(0.004, 0.12, 0.5, 0.08);
    Voices::play(track, 0.05,
                 Tone{.wave = Waveform::Square,
                      .frequency = Voices::midi(83),
                      .cutoff = 2600.0,
                      .gain = 0.35,
                      .gate = 0.06,
                      .envelope = pluck});
    Voices::play(track, 0.13,
                 Tone{.wave = Waveform::Square,
                      .frequency = Voices::midi(88),
                      .vibrato = 0.3,
                      .vibratoRate = 9.0,
                      .cutoff = 3000.0,
                      .gain = 0.4,
                      .gate = 0.22,
                      .envelope = pluck});
    Voices::play(track, 0.13, Bell{.frequency = Voices::midi(88), .decay = 0.07, .gain = 0.4});
    return finish(std::move(track));
}

Track Recipes::hit() {
    // A blade swish (noise whose band sweeps up) ending in a light chop.
    constexpr double kSwish = 0.18;
    Track track(0.32);
    Noise noise(31);
    Filter filter;
    track.add(0.0, kSwish, [&](double t) {
        // Rises by equal ratios from 600 to 4000 Hz, passing about 1549 Hz halfway.
        const double cutoff = 600.0 * std::pow(4000.0 / 600.0, t / kSwish);
        const double v = filter.process(noise.next(), cutoff, 1.3).band;
        // The power narrows the hump: a quarter of the way in it gives about 0.59 instead of 0.71,
        // so the swish is more sharply centred.
        const double shape = std::pow(hump(t, kSwish), 1.5);
        return v * shape * 2.0;
    });
    // The chop and its thump share one start, 0.02 s before the swish runs out, and so are heard
    // as a single blow.
    Voices::play(track, kSwish - 0.02,
                 NoiseHit{.seed = 32,
                          .duration = 0.08,
                          .cutoff = 1500.0,
                          .pass = NoiseHit::Pass::Low,
                          .decay = 0.02,
                          .gain = 1.2});
    Voices::thump(track, kSwish - 0.02, 220.0, 120.0, 0.03, 0.6);
    return finish(std::move(track));
}

Track Recipes::lose3() {
    // Three falling steps and a long wobbly last note, like a soft trombone.
    Track track(2.3);
    const Envelope env(0.03, 0.3, 0.7, 0.12);
    const double notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        // Starts are 0.35 s apart, while gate and release take 0.38 s, so each step runs slightly
        // into the next.
        Voices::play(track, 0.35 * i,
                     Tone{.wave = Waveform::Saw,
                          .frequency = Voices::midi(notes[i]),
                          .cutoff = 1100.0,
                          .gain = 0.5,
                          .gate = 0.26,
                          .envelope = env});
    }
    // 1.05 s is where a fourth step would fall, so the rhythm carries on. The glide of one
    // semitone lasts as long as the gate, and the release ends at 2.25 s, inside the track.
    Voices::play(track, 1.05,
                 Tone{.wave = Waveform::Saw,
                      .frequency = Voices::midi(64),
                      .endFrequency = Voices::midi(63),
                      .glideTime = 0.9,
                      .vibrato = 0.5,
                      .vibratoRate = 5.0,
                      .cutoff = 1000.0,
                      .gain = 0.5,
                      .gate = 0.9,
                      .envelope = Envelope(0.03, 0.6, 0.6, 0.3)});
    return finish(std::move(track));
}

Track Recipes::openDoor() {
    // A creaking hinge (slow irregular pulses through a ringing band) and a metal clank.
    constexpr double kCreak = 0.7;
    Track track(1.4);
    Oscillator pulses(Waveform::Saw);
    Noise jitter(41);
    Filter ring;
    Filter ring2;
    double wander = 0.0;
    track.add(0.05, kCreak, [&](double t) {
        // A random walk with a weak pull back to zero, so the pulse rate drifts irregularly but
        // does not run away.
        wander += 0.002 * (jitter.next() - 0.02 * wander);
        // Without the drift the rate swings between 30 and 80 Hz, slow enough to be heard as
        // separate creaks.
        const double rate = 55.0 + 25.0 * std::sin(kTwoPi * 1.7 * t) + 20.0 * wander;
        const double p = pulses.next(rate);
        // The same pulses excite two narrow bands, one moving between 1100 and 1500 Hz and one
        // fixed; each needs its own filter state.
        const double v = ring.process(p, 1300.0 + 200.0 * std::sin(kTwoPi * 0.9 * t), 6.0).band +
                         0.6 * ring2.process(p, 2100.0, 5.0).band;
        return v * hump(t, kCreak);
    });
    constexpr double kClank = 0.8;
    Voices::play(track, kClank,
                 Bell{.frequency = 420.0,
                      .decay = 0.14,
                      .gain = 0.7,
                      .ratios = {1.0, 2.76, 5.4, 8.93},
                      .levels = {1.0, 0.6, 0.35, 0.2}});
    Voices::thump(track, kClank, 170.0, 90.0, 0.05, 0.6);
    Voices::play(track, kClank,
                 NoiseHit{.seed = 42,
                          .duration = 0.05,
                          .cutoff = 3000.0,
                          .pass = NoiseHit::Pass::High,
                          .decay = 0.008,
                          .gain = 0.5});
    return finish(std::move(track));
}

Track Recipes::stoneDrop() {
    // A heavy, dull landing: falling sine thump, a shorter knock that small speakers
    // can still play, a muffled noise body and a hint of grit.
    Track track(0.7);
    // This thump and the next start together and must stay so: a gap between them would be heard
    // as two landings.
    Voices::thump(track, 0.0, 120.0, 45.0, 0.12, 1.0);
    Voices::thump(track, 0.0, 260.0, 150.0, 0.04, 0.6);
    Voices::play(track, 0.0,
                 NoiseHit{.seed = 51,
                          .duration = 0.3,
                          .cutoff = 900.0,
                          .endCutoff = 200.0,
                          .pass = NoiseHit::Pass::Low,
                          .decay = 0.05,
                          .gain = 1.2});
    // Enters 0.01 s late and much quieter than the muffled body, so the grit colours the landing
    // without leading it.
    Voices::play(track, 0.01,
                 NoiseHit{.seed = 52,
                          .duration = 0.08,
                          .cutoff = 2000.0,
                          .q = 1.0,
                          .decay = 0.015,
                          .gain = 0.15});
    return finish(std::move(track));
}

Track Recipes::win() {
    // A rising brassy arpeggio into a held major chord, with sparkles on top.
    Track track(2.2);
    const Envelope brass(0.02, 0.25, 0.75, 0.1);
    // Plays one note as a saw with a square beneath it at 0.4 of the gain, for example 0.35 and
    // 0.14; only the saw has vibrato, so the two drift slightly against each other.
    auto horn = [&](double start, double note, double gate, double gain) {
        Voices::play(track, start,
                     Tone{.wave = Waveform::Saw,
                          .frequency = Voices::midi(note),
                          .vibrato = 0.15,
                          .cutoff = 2200.0,
                          .gain = gain,
                          .gate = gate,
                          .envelope = brass});
        Voices::play(track, start,
                     Tone{.wave = Waveform::Square,
                          .frequency = Voices::midi(note),
                          .cutoff = 1400.0,
                          .gain = gain * 0.4,
                          .gate = gate,
                          .envelope = brass});
    };
    // Steps come every 0.14 s, which puts the held chord at 0.42 s exactly on the fourth. Each
    // lasts 0.2 s with its release and so overlaps the next.
    horn(0.00, 72, 0.1, 0.35);
    horn(0.14, 76, 0.1, 0.35);
    horn(0.28, 79, 0.1, 0.35);
    const Envelope held(0.03, 0.5, 0.7, 0.5);
    // The chord holds the three arpeggio notes, and the louder 84 below completes the climb an
    // octave above the first.
    for (double note : {72.0, 76.0, 79.0}) {
        Voices::play(track, 0.42,
                     Tone{.wave = Waveform::Saw,
                          .frequency = Voices::midi(note),
                          .vibrato = 0.2,
                          .cutoff = 1800.0,
                          .gain = 0.22,
                          .gate = 1.3,
                          .envelope = held});
    }
    Voices::play(track, 0.42,
                 Tone{.wave = Waveform::Saw,
                      .frequency = Voices::midi(84),
                      .vibrato = 0.25,
                      .cutoff = 2600.0,
                      .gain = 0.35,
                      .gate = 1.3,
                      .envelope = held});
    Voices::thump(track, 0.42, 150.0, 70.0, 0.1, 0.5);
    // The chord's four notes, each two octaves up, entering 0.08 s apart from 0.45 s.
    const double sparkle[] = {96, 100, 103, 108};
    for (int i = 0; i < 4; ++i) {
        Voices::play(track, 0.45 + 0.08 * i,
                     Bell{.frequency = Voices::midi(sparkle[i]),
                          .decay = 0.09,
                          .gain = 0.18,
                          .ratios = {1.0, 2.0},
                          .levels = {1.0, 0.2}});
    }
    return finish(std::move(track));
}

Track Recipes::slotClick() {
    // A tiny high tick and, just after, the lower clack of something seating home.
    Track track(0.25);
    // The attack is an eighth of the decay; a slower one would swallow so short a tick.
    Voices::play(track, 0.0,
                 NoiseHit{.seed = 61,
                          .duration = 0.02,
                          .cutoff = 3000.0,
                          .pass = NoiseHit::Pass::High,
                          .attack = 0.0005,
                          .decay = 0.004,
                          .gain = 0.8});
    Voices::play(track, 0.0,
                 Bell{.frequency = 2600.0,
                      .decay = 0.015,
                      .gain = 0.4,
                      .ratios = {1.0, 1.5, 2.3},
                      .levels = {1.0, 0.5, 0.3}});
    // The lower clack is this noise and the thump below, both at 0.045 s; move them together, or
    // the one clack splits in two.
    Voices::play(track, 0.045,
                 NoiseHit{.seed = 62,
                          .duration = 0.05,
                          .cutoff = 1500.0,
                          .q = 2.0,
                          .attack = 0.0005,
                          .decay = 0.008,
                          .gain = 1.5});
    Voices::thump(track, 0.045, 320.0, 200.0, 0.02, 0.6);
    return finish(std::move(track));
}

}  // namespace synth
