/*
 * Produces a waveform one sample per call, reading the value at the current phase before moving
 * the phase on, so a changing frequency bends the pitch without a jump.
 */
#include "Oscillator.h"

#include <cmath>
#include <numbers>

#include "Track.h"

namespace synth {

namespace {

// Smooths the step of a discontinuity that falls within one sample of t.
double polyBlep(double t, double dt) {
    // Just after the wrap the result runs from -1 up to 0, and just before it from 0 up to 1.
    // Subtracted from the saw, it brings both sides of the jump to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Oscillator::Oscillator(Waveform wave, double phase)
    : wave_(wave), phase_(phase - std::floor(phase)) {}

double Oscillator::next(double frequencyHz) {
    const double dt = std::fabs(frequencyHz) / Track::kSampleRate;
    const double t = phase_;
    double value = 0.0;
    switch (wave_) {
        case Waveform::Sine:
            value = std::sin(2.0 * std::numbers::pi * t);
            break;
        case Waveform::Triangle:
            value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            break;
        case Waveform::Square: {
            value = t < 0.5 ? 1.0 : -1.0;
            // Shifts the phase so that the drop at 0.5 also sits at a wrap.
            double falling = t + 0.5;
            falling -= std::floor(falling);
            value += polyBlep(t, dt) - polyBlep(falling, dt);
            break;
        }
        case Waveform::Saw:
            value = 2.0 * t - 1.0 - polyBlep(t, dt);
            break;
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return value;
}

}  // namespace synth
