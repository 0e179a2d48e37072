#pragma once
// Plays an AudioClip. Any number of sources may play the same clip at once, each
// with its own voice. `loop` is read when Play starts the clip; volume and mute act
// at once on a playing voice. A paused source is not playing (isPlaying is false)
// until UnPause; Play always starts again from the beginning. The source stops when
// it is disabled, its entity deactivated or destroyed; with `playOnAwake` it starts
// its clip each time it becomes enabled (a source without a clip then stays quiet).
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1
    bool mute() const { return mute_; }
    void setMute(bool mute);

    void play();
    void pause();
    void unPause();
    void stop();

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip (wrapped for a looping clip); 0 when stopped.
    float time() const;
    // The device's voice for this source; 0 when not playing (or the device could
    // not take the clip and it plays by time alone).
    int voice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    float effectiveVolume() const { return mute_ ? 0.0f : volume_; }

    float volume_ = 1;
    bool mute_ = false;
    // Playback, kept by AudioSystem.
    std::shared_ptr<AudioClip> playingClip_;
    bool playing_ = false;
    bool paused_ = false;
    bool playingLoop_ = false;
    int voice_ = 0;  // 0 also when the device could not take the clip: it then plays by time alone
    double elapsed_ = 0;
    long startFrame_ = -1;
};

}  // namespace engine
