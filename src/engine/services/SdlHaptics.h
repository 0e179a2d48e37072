#pragma once
// Haptics on SDL's haptic devices (rumble). Until open() finds a device that can
// rumble, every pattern played only writes one log line, "haptics: Success".
// Prepare and Release only matter to a phone's impact generator; here a light impact
// plays whether or not it was prepared.
#include <string>

#include "engine/services/IHaptics.h"

struct _SDL_Haptic;

namespace engine {

class SdlHaptics : public IHaptics {
  public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // Opens the first haptic device that can rumble. False (and one log line) when
    // there is none; the patterns are then logged only.
    bool open();
    bool hasDevice() const { return device_ != nullptr; }
    bool prepared() const { return prepared_; }

    void play(HapticPattern pattern) override;
    void prepare() override { prepared_ = true; }
    void release() override { prepared_ = false; }

  private:
    void close();

    _SDL_Haptic* device_ = nullptr;
    bool subsystemUp_ = false;
    bool prepared_ = false;
};

}  // namespace engine
