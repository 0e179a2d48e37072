#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace synth {

Envelope::Envelope(double attack, double decay, double sustain, double release)
    : attack_(std::max(attack, 1e-4)),
      decay_(std::max(decay, 1e-4)),
      sustain_(std::clamp(sustain, 0.0, 1.0)),
      release_(std::max(release, 1e-4)) {}

double Envelope::held(double t) const {
    if (t < attack_) {
        const double x = t / attack_;
        return x * x * (3.0 - 2.0 * x);  // smooth start, no corner
    }
    // Exponential fall towards the sustain level, time constant `decay`.
    return sustain_ + (1.0 - sustain_) * std::exp(-(t - attack_) / decay_);
}

double Envelope::at(double t, double gate) const {
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    const double x = (t - gate) / release_;
    if (x >= 1.0) return 0.0;
    const double rest = 1.0 - x;
    return held(gate) * rest * rest * rest;  // reaches exactly zero at the end
}

}  // namespace synth
