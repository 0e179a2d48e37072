/*
 * Plays clips that arrive later through ResMgr callbacks. Music reuses one kept source, and a
 * request number lets only the newest load take effect. Effects each get their own source on a
 * shared entity and are tracked in soundList, which the per-frame Update sweeps and StopSound
 * shortens early.
 */
#include "framework/MusicMgr.h"

#include "engine/core/World.h"
#include "engine/audio/AudioClip.h"
#include "framework/MonoMgr.h"
#include "framework/ResMgr.h"

using engine::AudioClip;
using engine::AudioSource;

MusicMgr::MusicMgr() {
    MonoMgr::GetInstance().AddUpdateListener(Handler<>::Of(this, &MusicMgr::Update));
}

void MusicMgr::PlayBkMusic(const std::string& name) {
    // The name alone is not enough: if the source has been destroyed, the same music must be
    // requested again on a new one.
    if (bkMusic && bkName_ == name) return;
    bkName_ = name;
    if (!bkMusic) {
        engine::World& world = engine::World::current();
        engine::Entity* e = world.createEntity(name);
        world.dontDestroyOnLoad(e);
        bkMusic = e->addComponent<AudioSource>();
        bkMusic->playOnAwake = false;
    }
    // Asking for A and then B gives requests 1 and 2; if A's clip arrives last, 1 no longer equals
    // bkRequest_ and the clip is dropped.
    const long request = ++bkRequest_;
    ResMgr::GetInstance().LoadAsync<AudioClip>(kMusicFolder + name,
                                               [this, request](std::shared_ptr<AudioClip> clip) {
                                                   if (request != bkRequest_ || !clip || !bkMusic)
                                                       return;
                                                   bkMusic->clip = std::move(clip);
                                                   bkMusic->loop = true;
                                                   // Read when the clip arrives, so a ChangeBKValue
                                                   // made during the load counts.
                                                   bkMusic->setVolume(bkValue);
                                                   bkMusic->play();
                                               });
}

void MusicMgr::PauseBKMusic() {
    if (bkMusic) bkMusic->pause();
}

void MusicMgr::StopBKMusic() {
    if (bkMusic) bkMusic->stop();
}

void MusicMgr::ChangeBKValue(float v) {
    bkValue = v;
    if (bkMusic) bkMusic->setVolume(v);
}

engine::Entity& MusicMgr::SoundHolder() {
    if (!soundObj) {
        engine::World& world = engine::World::current();
        soundObj = world.createEntity("Sound");
        world.dontDestroyOnLoad(soundObj.get());
    }
    return *soundObj;
}

void MusicMgr::PlaySound(const std::string& name, bool isLoop, SoundCallback callBack) {
    SoundHolder();
    ResMgr::GetInstance().LoadAsync<AudioClip>(
        kSoundFolder + name,
        [this, isLoop, callBack = std::move(callBack)](std::shared_ptr<AudioClip> clip) {
            // Asks for the holder again, since the entity may have been destroyed while the clip
            // was loading.
            auto* source = SoundHolder().addComponent<AudioSource>();
            source->playOnAwake = false;
            source->loop = isLoop;
            source->setVolume(soundValue);
            source->clip = std::move(clip);
            if (source->clip) source->play();
            // Listed before the callback runs, so the callback can already hand the source to
            // StopSound.
            soundList.emplace_back(source);
            if (callBack) callBack(source);
        });
}

void MusicMgr::ChangeSoundValue(float value) {
    soundValue = value;
    for (auto& s : soundList)
        if (s) s->setVolume(value);
}

void MusicMgr::StopSound(const engine::Ref<AudioSource>& source) {
    // Taken before the erase, because `source` may refer to the very element of soundList that is
    // removed.
    AudioSource* target = source.get();
    if (!target) return;
    for (auto it = soundList.begin(); it != soundList.end(); ++it) {
        if (it->get() != target) continue;
        soundList.erase(it);
        target->stop();
        target->world().destroy(target);
        return;
    }
}

void MusicMgr::Update() {
    // Runs backwards so that an erase does not shift the entries still to be visited.
    for (size_t i = soundList.size(); i-- > 0;) {
        AudioSource* s = soundList[i].get();
        if (s && s->isPlaying()) continue;
        if (s) s->world().destroy(s);
        soundList.erase(soundList.begin() + static_cast<long>(i));
    }
}
