/*
 * Turns a seed into a repeatable run of values.
 */
#include "Noise.h"

namespace synth {

Noise::Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    // Shifts and xors would keep a zero state at zero forever, giving a constant -1.
    if (state_ == 0) state_ = 1;
}

double Noise::next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 11;  // 53 bits
    return static_cast<double>(bits) / static_cast<double>(1ull << 52) - 1.0;
}

}  // namespace synth
