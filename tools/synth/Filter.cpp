/*
 * Filters one sample at a time, keeping its memory in s1_ and s2_, so each signal needs its own
 * Filter.
 */
#include "Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Track.h"

namespace synth {

Filter::Output Filter::process(double input, double cutoffHz, double q) {
    const double nyquistSafe = Track::kSampleRate * 0.45;
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short.
    const double fc = std::clamp(cutoffHz, 10.0, nyquistSafe);
    const double g = std::tan(std::numbers::pi * fc / Track::kSampleRate);
    const double k = 1.0 / std::max(q, 0.05);
    const double high = (input - (k + g) * s1_ - s2_) / (1.0 + g * (k + g));
    const double band = g * high + s1_;
    s1_ = g * high + band;
    const double low = g * band + s2_;
    s2_ = g * band + low;
    return {low, band, high};
}

}  // namespace synth
