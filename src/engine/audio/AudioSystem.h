#pragma once
// Plays the world's audio sources on a device: silent by default (headless runs,
// tests, `--mute`), SDL2_mixer once the program calls useMixer. Either way every
// playing source's position advances by the frame time in step 6 of the frame
// (from the frame after it was started), so a clip stops playing when it would have
// ended; on the mixer the mixer's own end of the sound is what counts. setPaused
// holds every sound (the game lost focus). Each Play is traced as
// {"kind":"sound","name":"Music/Sound/collect","loop":false}.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
  public:
    AudioSystem();
    ~AudioSystem() override;

    // Switches to SDL2_mixer output. Without a sound device: false with `error`, one
    // warning in the log, and the sound stays silent. Sources already playing carry
    // on on the mixer from the start of their clips.
    bool useMixer(std::string& error);
    bool usingMixer() const { return usingMixer_; }
    AudioDevice& device() { return *device_; }

    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Sources playing or paused, in start order.
    const std::vector<AudioSource*>& activeSources() const { return sources_; }

    void onTweens(float dt) override;

    // Reached through AudioSource.
    void play(AudioSource& source);
    void stop(AudioSource& source);
    void setSourcePaused(AudioSource& source, bool paused);
    void volumeChanged(AudioSource& source);

  private:
    void startVoice(AudioSource& source);
    void release(AudioSource& source);

    std::unique_ptr<AudioDevice> device_;
    bool usingMixer_ = false;
    bool paused_ = false;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
