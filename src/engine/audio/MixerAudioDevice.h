#pragma once
// Sound output through SDL2_mixer. Every voice gets a mixer channel of its own (more
// channels are allocated when all are busy), looping voices loop on their channel,
// and the clips' samples are read once per file and kept until the device closes.
// Only one mixer device can be open at a time.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioDevice : public AudioDevice {
  public:
    // Opens the default output; nullptr with `error` when there is none.
    static std::unique_ptr<MixerAudioDevice> open(std::string& error);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    const char* name() const override { return "SDL2_mixer"; }
    int start(const AudioClip& clip, bool loop, float volume, std::string& error) override;
    void stop(int voice) override;
    void setPaused(int voice, bool paused) override;
    void setVolume(int voice, float volume) override;
    void setAllPaused(bool paused) override;
    bool finished(int voice, double elapsed) const override;

    // Mixer channels allocated so far.
    int channelCount() const { return static_cast<int>(channelVoice_.size()); }
    // The mixer channel of a voice, or -1 once it has ended or was stopped.
    int channelOf(int voice) const;

  private:
    MixerAudioDevice() = default;
    Mix_Chunk* chunkFor(const AudioClip& clip, std::string& error);
    int freeChannel();

    struct Voice {
        int channel;
        bool paused;
    };
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file
    std::unordered_map<int, Voice> voices_;
    std::vector<int> channelVoice_;  // voice last started on each channel, 0 for none
    int nextId_ = 1;
    bool allPaused_ = false;
};

}  // namespace engine
