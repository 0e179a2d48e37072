/*
 * Mixes sounds into a float buffer by addition, so voices may overlap and sums may pass 1.0 until
 * normalise scales them. In a looping track, add, mix and echo wrap past the end by taking the
 * index modulo the length; in a one-shot they drop what does not fit. The length is fixed at
 * construction.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

namespace synth {

Track::Track(double seconds, bool loops)
    : samples_(static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate)), 0.0f),
      loops_(loops) {}

void Track::add(double start, double duration, const Signal& signal) {
    const auto n = static_cast<long long>(samples_.size());
    if (n == 0 || duration <= 0.0) return;
    const long long first = std::llround(start * kSampleRate);
    const long long count = std::llround(duration * kSampleRate);
    for (long long i = 0; i < count; ++i) {
        // The signal is called even for samples that fall outside the buffer, because voices carry
        // oscillator, filter or phase state that must advance at each step.
        const double value = signal(static_cast<double>(i) / kSampleRate);
        long long index = first + i;
        if (loops_) {
            // The remainder of a negative index is negative in C++, so n is added back: with n =
            // 100, index -3 becomes 97.
            index %= n;
            if (index < 0) index += n;
        } else if (index < 0 || index >= n) {
            continue;
        }
        samples_[static_cast<std::size_t>(index)] += static_cast<float>(value);
    }
}

void Track::mix(const Track& other, double gain) {
    const std::size_t n = samples_.size();
    if (n == 0) return;
    for (std::size_t i = 0; i < other.samples_.size(); ++i) {
        if (i >= n && !loops_) break;
        samples_[i % n] += static_cast<float>(gain * other.samples_[i]);
    }
}

void Track::echo(double delay, double gain, int repeats) {
    const std::size_t n = samples_.size();
    const auto offset = static_cast<std::size_t>(std::llround(delay * kSampleRate));
    if (n == 0 || offset == 0 || repeats <= 0) return;
    // Copies are taken from the untouched track, so echoes do not feed later echoes. A gain of 0.5
    // with three repeats gives levels 0.5, 0.25 and 0.125.
    const std::vector<float> dry = samples_;
    double level = gain;
    for (int r = 1; r <= repeats; ++r, level *= gain) {
        const std::size_t shift = offset * static_cast<std::size_t>(r);
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t target = i + shift;
            if (target >= n) {
                if (!loops_) break;
                target %= n;
            }
            samples_[target] += static_cast<float>(level * dry[i]);
        }
    }
}

void Track::fade(double in, double out) {
    const std::size_t n = samples_.size();
    const auto inCount = std::min(n, static_cast<std::size_t>(in * kSampleRate));
    const auto outCount = std::min(n, static_cast<std::size_t>(out * kSampleRate));
    for (std::size_t i = 0; i < inCount; ++i) {
        samples_[i] *= static_cast<float>(static_cast<double>(i) / inCount);
    }
    for (std::size_t i = 0; i < outCount; ++i) {
        // Counts inwards from the end, so the last sample is multiplied by zero.
        samples_[n - 1 - i] *= static_cast<float>(static_cast<double>(i) / outCount);
    }
}

double Track::peak() const {
    double peak = 0.0;
    for (float s : samples_) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

void Track::normalise(double peakDb) {
    const double current = peak();
    // A silent or empty track has no peak to divide by and stays as it is.
    if (current <= 0.0) return;
    // For -3 dB the target is about 0.708, so a peak of 0.5 gets a gain of about 1.416.
    const double gain = std::pow(10.0, peakDb / 20.0) / current;
    for (float& s : samples_) s = static_cast<float>(s * gain);
}

}  // namespace synth
