/*
 * Turns descriptions of notes, noise bursts, bells and thumps into per-sample functions that
 * Track::add calls and mixes in. The lambdas capture by value, so each sound owns its settings and
 * its running state, such as oscillator, filter or phase. That state moves one step per call,
 * which relies on Track calling once per sample and in order.
 */
#include "Voices.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Filter.h"
#include "Noise.h"

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Exponential glide from `from` to `to` over `time` seconds, then steady.
double glide(double from, double to, double time, double t) {
    // An end value of 0 means no glide, and a ratio to zero could not be followed exponentially
    // anyway. Otherwise equal times give equal ratios: 400 to 100 passes 200 at the halfway point.
    if (to <= 0.0 || time <= 0.0) return from;
    const double x = std::min(t / time, 1.0);
    return from * std::pow(to / from, x);
}

}  // namespace

double Voices::midi(double note) {
    // Twelve notes double the frequency, so 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void Voices::play(Track& track, double start, const Tone& tone) {
    Oscillator osc(tone.wave);
    Filter filter;
    const double glideTime = tone.glideTime > 0.0 ? tone.glideTime : tone.gate;
    track.add(start, tone.envelope.length(tone.gate), [=](double t) mutable {
        double f = glide(tone.frequency, tone.endFrequency, glideTime, t);
        if (tone.vibrato > 0.0) {
            // The wobble eases in so short notes stay clean.
            const double depth = tone.vibrato * std::min(t / 0.15, 1.0);
            // Dividing semitones by 12 gives octaves, so the pitch swings by equal musical
            // intervals above and below.
            f *= std::pow(2.0, depth * std::sin(kTwoPi * tone.vibratoRate * t) / 12.0);
        }
        double v = osc.next(f);
        if (tone.cutoff > 0.0) v = filter.lowPass(v, tone.cutoff);
        return v * tone.envelope.at(t, tone.gate) * tone.gain;
    });
}

void Voices::play(Track& track, double start, const NoiseHit& hit) {
    Noise noise(hit.seed);
    Filter filter;
    track.add(start, hit.duration, [=](double t) mutable {
        const double cutoff = glide(hit.cutoff, hit.endCutoff, hit.duration, t);
        const Filter::Output out = filter.process(noise.next(), cutoff, hit.q);
        double v = hit.pass == NoiseHit::Pass::Low    ? out.low
                   : hit.pass == NoiseHit::Pass::High ? out.high
                                                      : out.band;
        // The attack follows an S-curve that is flat at both ends, so the burst starts without a
        // corner. Both attack and decay are divisors and need to be above zero.
        const double x = std::min(t / hit.attack, 1.0);
        double env = x * x * (3.0 - 2.0 * x) * std::exp(-t / hit.decay);
        // Close the tail smoothly in the last 10 % so the burst never ends on a step.
        const double tail = (hit.duration - t) / (0.1 * hit.duration);
        if (tail < 1.0) env *= std::max(tail, 0.0);
        return v * env * hit.gain;
    });
}

void Voices::play(Track& track, double start, const Bell& bell) {
    // After six time constants the fundamental is down to about 0.25 % of its level, and the tail
    // ramp below takes the rest to zero.
    const double length = bell.decay * 6.0;
    track.add(start, length, [=](double t) {
        double sum = 0.0;
        // Stops at the shorter list, so a ratio without a level is ignored.
        for (std::size_t i = 0; i < bell.ratios.size() && i < bell.levels.size(); ++i) {
            // With a decay of 0.4 s, the partial at ratio 2 fades with a time constant of 0.2 s.
            const double decay = bell.decay / bell.ratios[i];
            sum += bell.levels[i] * std::exp(-t / decay) *
                   std::sin(kTwoPi * bell.frequency * bell.ratios[i] * t);
        }
        const double attack = std::min(t / 0.002, 1.0);
        const double tail = std::min((length - t) / (0.1 * length), 1.0);
        return sum * attack * std::max(tail, 0.0) * bell.gain;
    });
}

void Voices::thump(Track& track, double start, double fromHz, double toHz, double decay,
                   double gain) {
    const double length = decay * 6.0;
    double phase = 0.0;
    track.add(start, length, [=](double t) mutable {
        // The pitch settles four times faster than the loudness, so the drop is heard at the very
        // start.
        const double f = toHz + (fromHz - toHz) * std::exp(-t / (decay * 0.25));
        const double v = std::sin(kTwoPi * phase);
        // Phase is summed step by step because the frequency changes; multiplying the current
        // frequency by t would give the wrong pitch. It is kept within one cycle.
        phase += f / Track::kSampleRate;
        phase -= std::floor(phase);
        const double attack = std::min(t / 0.003, 1.0);
        const double tail = std::min((length - t) / (0.1 * length), 1.0);
        return v * attack * std::exp(-t / decay) * std::max(tail, 0.0) * gain;
    });
}

}  // namespace synth
