#pragma once

#include <cstdint>

namespace synth {

// Seeded white noise, so every generated file is the same on every build.
class Noise {
  public:
    explicit Noise(std::uint64_t seed);

    // Next value, uniform in [-1, 1).
    double next();

  private:
    std::uint64_t state_;
};

}  // namespace synth
