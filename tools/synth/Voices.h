#pragma once

#include <cstdint>
#include <vector>

#include "Envelope.h"
#include "Oscillator.h"
#include "Track.h"

namespace synth {

// The few instruments every clip is built from.
class Voices {
  public:
    // A pitched note; the pitch may glide and wobble, the tone may be softened.
    struct Tone {
        Waveform wave = Waveform::Sine;
        double frequency = 440.0;
        double endFrequency = 0.0;  // 0 keeps the pitch; otherwise glides there
        double glideTime = 0.0;     // 0 glides over the whole held part
        double vibrato = 0.0;       // depth in semitones
        double vibratoRate = 5.5;   // Hz
        double cutoff = 0.0;        // low-pass in Hz, 0 = none
        double gain = 1.0;
        double gate = 0.2;  // seconds held before the release
        Envelope envelope{0.005, 0.2, 0.6, 0.1};
    };

    // A filtered noise burst (swish, hiss, brush, thud body).
    struct NoiseHit {
        std::uint64_t seed = 1;
        double duration = 0.2;
        double cutoff = 2000.0;  // filter centre at the start
        double endCutoff = 0.0;  // 0 keeps it; otherwise sweeps there (exponentially)
        double q = 0.707;
        enum class Pass { Low, Band, High } pass = Pass::Band;
        double attack = 0.002;
        double decay = 0.05;  // exponential time constant
        double gain = 1.0;
    };

    // A struck metal or glass sound: partials at `ratios`, the higher ones fading faster.
    struct Bell {
        double frequency = 880.0;
        double decay = 0.4;
        double gain = 1.0;
        std::vector<double> ratios{1.0, 2.0, 3.0, 4.2, 5.4};
        std::vector<double> levels{1.0, 0.45, 0.25, 0.14, 0.08};
    };

    static void play(Track& track, double start, const Tone& tone);
    static void play(Track& track, double start, const NoiseHit& hit);
    static void play(Track& track, double start, const Bell& bell);

    // A soft drum-like thump: a sine whose pitch drops quickly.
    static void thump(Track& track, double start, double fromHz, double toHz, double decay,
                      double gain);

    // Frequency of a MIDI note number (69 = A4 = 440 Hz).
    static double midi(double note);
};

}  // namespace synth
