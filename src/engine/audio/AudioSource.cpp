/*
 * Turns requests on a source into calls on the world's AudioSystem, which keeps the playback
 * state. play creates that system when needed; the other methods only look it up, since without it
 * nothing can be playing. Enabling and disabling the component start and stop playback, and the
 * type registration at the end exposes the same methods as operations.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioSource::setVolume(float volume) {
    // NaN is caught first because clamp would hand it back unchanged.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem* s = world().system<AudioSystem>()) s->volumeChanged(*this);
}

void AudioSource::setMute(bool mute) {
    // volume_ keeps its value, so unmuting brings the old level back.
    mute_ = mute;
    if (AudioSystem* s = world().system<AudioSystem>()) s->volumeChanged(*this);
}

void AudioSource::play() {
    if (!clip) {
        Log::warn("audio: Play on \"" + entity().path() + "\" without a clip");
        return;
    }
    // Stopping relies on OnDisable, so a source that is already disabled must not start.
    if (!isActiveAndEnabled()) {
        Log::warn("audio: cannot play \"" + clip->path() + "\" on the disabled source of \"" +
                  entity().path() + "\"");
        return;
    }
    world().systemOrAdd<AudioSystem>().play(*this);
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    if (AudioSystem* s = world().system<AudioSystem>()) s->setSourcePaused(*this, true);
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    if (AudioSystem* s = world().system<AudioSystem>()) s->setSourcePaused(*this, false);
}

void AudioSource::stop() {
    if (!playing_) return;
    if (AudioSystem* s = world().system<AudioSystem>()) s->stop(*this);
}

// Works from the clip and loop flag captured by play, as the public fields may have changed since.
// With a 2 s clip and 5 s elapsed, a looping source reports 1 and any other 2.
float AudioSource::time() const {
    if (!playing_ || !playingClip_) return 0;
    double duration = playingClip_->duration();
    if (duration <= 0) return 0;
    double t = playingLoop_ ? std::fmod(elapsed_, duration) : std::min(elapsed_, duration);
    return static_cast<float>(t);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() {
    stop();
}

// Does nothing if OnDisable has already stopped playback; otherwise it takes this source out of
// the system's list of raw pointers before the object goes away.
void AudioSource::OnDestroy() {
    stop();
}

}  // namespace engine

// Volume and mute are registered as properties so that writes pass through the setters, which
// update a playing voice.
TIPTOE_TYPE_NAMED(engine::AudioSource, "AudioSource") {
    t.base<engine::Component>()
        .field("clip", &engine::AudioSource::clip)
        .field("loop", &engine::AudioSource::loop)
        .field("playOnAwake", &engine::AudioSource::playOnAwake)
        .property("volume", &engine::AudioSource::volume, &engine::AudioSource::setVolume)
        .range(0, 1)
        .property("mute", &engine::AudioSource::mute, &engine::AudioSource::setMute)
        .readOnly("isPlaying", &engine::AudioSource::isPlaying)
        .op("Play", &engine::AudioSource::play)
        .op("Pause", &engine::AudioSource::pause)
        .op("UnPause", &engine::AudioSource::unPause)
        .op("Stop", &engine::AudioSource::stop);
}
