/*
 * Names the haptic patterns and hands out the installed service, or a shared fallback while none
 * is installed.
 */
#include "engine/services/IHaptics.h"

#include "engine/services/Services.h"
#include "engine/services/SdlHaptics.h"

namespace engine {

const char* hapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success:
            return "Success";
        case HapticPattern::Selection:
            return "Selection";
        case HapticPattern::LightImpact:
            return "LightImpact";
    }
    return "Success";
}

IHaptics& IHaptics::current() {
    if (Services::haptics) return *Services::haptics;
    // Built by the first call that finds no service, then reused.
    static SdlHaptics fallback;
    return fallback;
}

void IHaptics::setCurrent(IHaptics* haptics) {
    // Passing nullptr brings the fallback back.
    Services::haptics = haptics;
}

}  // namespace engine
