#pragma once
// Haptic feedback as the game sees it: a few named patterns, and a light-impact
// generator that can be prepared ahead of use (to cut its latency) and released.
// A real phone SDK can sit behind this interface; SdlHaptics is the desktop one.
#include <string>

namespace engine {

enum class HapticPattern { Success, Selection, LightImpact };

const char* hapticPatternName(HapticPattern pattern);

class IHaptics {
  public:
    virtual ~IHaptics() = default;
    virtual void play(HapticPattern pattern) = 0;
    virtual void prepare() = 0;
    virtual void release() = 0;

    // The run's haptics service (Services::haptics). Until one is installed, a shared
    // SdlHaptics without a device stands in, so callers never need to check.
    static IHaptics& current();
    static void setCurrent(IHaptics* haptics);
};

}  // namespace engine
