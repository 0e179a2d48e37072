/*
 * Keeps the list of started sources, gives each a device voice where possible and advances their
 * positions by game time. play and useMixer both obtain voices through startVoice; stopping,
 * restarting and reaching the end all go through release, which keeps sources_ in step with each
 * source's playing_ flag. The device begins as the silent one and can be replaced once by the
 * mixer. A source that got no voice stays in the list and ends by its clip's length.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

namespace engine {

namespace {
// Slack in seconds for rounding in the summed frame times, so a clip does not last a frame too
// long.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioSystem::AudioSystem() : device_(std::make_unique<SilentAudioDevice>()) {}

AudioSystem::~AudioSystem() {
    // Sources outliving the system (never in a running world) forget their voices.
    for (AudioSource* s : sources_) {
        s->playing_ = s->paused_ = false;
        s->voice_ = 0;
    }
}

bool AudioSystem::useMixer(std::string& error) {
    if (usingMixer_) return true;
    auto mixer = MixerAudioDevice::open(error);
    if (!mixer) {
        Log::warn("audio: " + error + "; the game plays without sound");
        return false;
    }
    // Voice ids belong to the device that issued them, so the old voices are stopped before that
    // device is destroyed; startVoice then overwrites each id.
    for (AudioSource* s : sources_)
        if (s->voice_) device_->stop(s->voice_);
    device_ = std::move(mixer);
    usingMixer_ = true;
    // The new device starts unpaused. The overall pause comes before any voice starts so that none
    // is heard, and sources paused on their own are paused again one by one.
    device_->setAllPaused(paused_);
    for (AudioSource* s : sources_) {
        startVoice(*s);
        if (s->paused_ && s->voice_) device_->setPaused(s->voice_, true);
    }
    Log::info("audio: playing through SDL2_mixer");
    return true;
}

void AudioSystem::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    device_->setAllPaused(paused);
}

void AudioSystem::startVoice(AudioSource& source) {
    std::string error;
    source.voice_ =
        device_->start(*source.playingClip_, source.playingLoop_, source.effectiveVolume(), error);
    if (source.voice_ == 0) {
        // The game goes on as if it were heard; one line per clip is enough.
        static LogOncePerKey reported;
        reported.error(source.playingClip_->path(), [&] {
            return "audio: " + error + "; \"" + source.playingClip_->path() + "\" plays silently";
        });
    }
}

void AudioSystem::play(AudioSource& source) {
    // Release also takes the source off the list, so the push_back below cannot enter it twice; a
    // restarted source moves to the end.
    if (source.playing_) release(source);
    // Clip and loop flag are copied so that later changes to the public fields leave the running
    // sound alone.
    source.playingClip_ = source.clip;
    source.playingLoop_ = source.loop;
    source.playing_ = true;
    source.paused_ = false;
    source.elapsed_ = 0;
    source.startFrame_ = Time::frameCount;
    Trace::record("sound", {{"name", source.playingClip_->path()}, {"loop", source.playingLoop_}});
    startVoice(source);
    sources_.push_back(&source);
}

void AudioSystem::release(AudioSource& source) {
    if (source.voice_) device_->stop(source.voice_);
    source.voice_ = 0;
    source.playing_ = source.paused_ = false;
    source.elapsed_ = 0;
    source.playingClip_.reset();
    std::erase(sources_, &source);
}

void AudioSystem::stop(AudioSource& source) {
    release(source);
}

void AudioSystem::setSourcePaused(AudioSource& source, bool paused) {
    // Set even without a voice, because onTweens reads the flag to hold the position still.
    source.paused_ = paused;
    if (source.voice_) device_->setPaused(source.voice_, paused);
}

void AudioSystem::volumeChanged(AudioSource& source) {
    if (source.voice_) device_->setVolume(source.voice_, source.effectiveVolume());
}

void AudioSystem::onTweens(float dt) {
    if (paused_) return;
    // Ended sources are collected first, since release erases from sources_ and would invalidate
    // the loop over it.
    std::vector<AudioSource*> ended;
    for (AudioSource* s : sources_) {
        if (s->paused_) continue;
        // A clip started during this frame begins sounding now; it advances from the next.
        if (s->startFrame_ == Time::frameCount) continue;
        s->elapsed_ += dt;
        // With a voice the device decides. Without one a looping source never ends, and any other
        // ends on reaching its duration: a 0.5 s clip at 0.25 s a frame ends on its second
        // advance.
        bool done = s->voice_ ? device_->finished(s->voice_, s->elapsed_)
                              : !s->playingLoop_ &&
                                    s->elapsed_ + kEndTolerance >= s->playingClip_->duration();
        if (done) ended.push_back(s);
    }
    for (AudioSource* s : ended) release(*s);
}

}  // namespace engine
