/*
 * Plays haptic patterns as timed rumbles on an SDL device, or logs their names while no device is
 * held. open() brings up the haptic subsystem and keeps the first device whose rumble initialises,
 * which play() then uses. close(), also run by the destructor, undoes both steps.
 */
#include "engine/services/SdlHaptics.h"

#include <SDL.h>

#include "engine/services/Log.h"

namespace engine {

namespace {
struct Rumble {
    float strength;  // 0..1
    Uint32 ms;
};

Rumble rumbleOf(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success:
            return {0.7f, 180};
        case HapticPattern::Selection:
            return {0.25f, 25};
        case HapticPattern::LightImpact:
            return {0.4f, 40};
    }
    // Reached by a pattern without a case above: half strength for 50 ms.
    return {0.5f, 50};
}
}  // namespace

SdlHaptics::~SdlHaptics() {
    close();
}

bool SdlHaptics::open() {
    if (device_) return true;
    if (!subsystemUp_) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::info(std::string("haptics: no haptic support (") + SDL_GetError() +
                      "); patterns are only logged");
            return false;
        }
        // Stays set even when no device is found, so a later open() searches again without a
        // second init, which the single quit in close() would not balance.
        subsystemUp_ = true;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            device_ = h;
            const char* name = SDL_HapticName(i);
            Log::info(std::string("haptics: rumble on ") + (name ? name : "a haptic device"));
            return true;
        }
        SDL_HapticClose(h);
    }
    Log::info("haptics: no haptic device; patterns are only logged");
    return false;
}

void SdlHaptics::close() {
    // The device is closed before the subsystem it depends on. Clearing both members makes a
    // repeated close() do nothing and lets open() start afresh.
    if (device_) SDL_HapticClose(device_);
    device_ = nullptr;
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    subsystemUp_ = false;
}

void SdlHaptics::play(HapticPattern pattern) {
    if (!device_) {
        Log::info(std::string("haptics: ") + hapticPatternName(pattern));
        return;
    }
    Rumble r = rumbleOf(pattern);
    if (SDL_HapticRumblePlay(device_, r.strength, r.ms) != 0)
        Log::info(std::string("haptics: ") + hapticPatternName(pattern) +
                  " (rumble failed: " + SDL_GetError() + ")");
}

}  // namespace engine
