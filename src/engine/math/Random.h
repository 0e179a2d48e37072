#pragma once
// The seedable random source of the game; headless runs seed it for repeatable runs.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void seed(std::uint32_t s) { engine().seed(s); }
    // Float in [min, max].
    static float range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(engine());
    }
    // Integer in [min, max) — max exclusive, as level scripts expect of integer ranges.
    static int range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine());
    }
    static float value() { return range(0.0f, 1.0f); }

  private:
    static std::mt19937& engine() {
        static std::mt19937 e(0);
        return e;
    }
};

}  // namespace engine
