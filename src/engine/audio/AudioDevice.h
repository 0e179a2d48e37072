#pragma once
// Where AudioSystem sends its voices: the SDL2_mixer output or the silent device of
// headless runs. A voice is one playing source; its id is never reused. The system
// keeps each voice's position by game time and asks the device when it has ended.
#include <string>

namespace engine {

class AudioClip;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    virtual const char* name() const = 0;
    // Starts a voice at the clip's beginning and returns its id (> 0). Returns 0 with
    // `error` when the device cannot play the clip.
    virtual int start(const AudioClip& clip, bool loop, float volume, std::string& error) = 0;
    virtual void stop(int voice) = 0;
    virtual void setPaused(int voice, bool paused) = 0;
    // 0..1; a muted source is sent volume 0.
    virtual void setVolume(int voice, float volume) = 0;
    // Pauses or resumes the whole output (the game lost or regained focus). Voices
    // paused on their own stay paused when the output resumes.
    virtual void setAllPaused(bool paused) = 0;
    // Whether the voice has run to its end, `elapsed` seconds of playback after it
    // started. A looping voice never ends by itself.
    virtual bool finished(int voice, double elapsed) const = 0;
};

}  // namespace engine
