#include "engine/audio/SilentAudioDevice.h"

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// Game time is summed frame by frame in floats; allow for the rounding.
constexpr double kEndTolerance = 1e-6;
}  // namespace

int SilentAudioDevice::start(const AudioClip& clip, bool loop, float, std::string&) {
    int id = nextId_++;
    voices_[id] = {clip.duration(), loop};
    return id;
}

void SilentAudioDevice::stop(int voice) {
    voices_.erase(voice);
}

bool SilentAudioDevice::finished(int voice, double elapsed) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return true;
    return !it->second.loop && elapsed + kEndTolerance >= it->second.duration;
}

}  // namespace engine
