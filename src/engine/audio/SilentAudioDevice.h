#pragma once
// The device of headless runs (and of windowed runs without sound): nothing is heard,
// but every voice lasts exactly as long as its clip, measured in game time.
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SilentAudioDevice : public AudioDevice {
  public:
    const char* name() const override { return "silent"; }
    int start(const AudioClip& clip, bool loop, float volume, std::string& error) override;
    void stop(int voice) override;
    void setPaused(int, bool) override {}
    void setVolume(int, float) override {}
    void setAllPaused(bool) override {}
    bool finished(int voice, double elapsed) const override;

  private:
    struct Voice {
        double duration;
        bool loop;
    };
    std::unordered_map<int, Voice> voices_;
    int nextId_ = 1;
};

}  // namespace engine
