#pragma once
// One looping background music and any number of sound effects. The music's entity
// and the "Sound" entity that carries the effects' sources survive scene loads, so
// the music goes on without a break from one level to the next. Clips are loaded
// over later frames from "Music/BK/<name>" and "Music/Sound/<name>"; every frame the
// effects that have stopped playing are removed.
//
// Asking again for the music last asked for does nothing, also while its clip is
// still loading, and also after PauseBKMusic or StopBKMusic (it stays paused or
// stopped). Of several requests made while clips load, the last one plays. A missing
// clip gives the loader's one warning: the music stays silent, and an effect gets a
// quiet source that the next frame's sweep removes.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/audio/AudioSource.h"
#include "framework/BaseManager.h"

class MusicMgr : public BaseManager<MusicMgr> {
  public:
    using SoundCallback = std::function<void(engine::Ref<engine::AudioSource>)>;

    static constexpr const char* kMusicFolder = "Music/BK/";
    static constexpr const char* kSoundFolder = "Music/Sound/";

    void PlayBkMusic(const std::string& name);
    void PauseBKMusic();
    void StopBKMusic();
    void ChangeBKValue(float v);

    // `callBack` gets the effect's new source once it has started; keep it to stop a
    // looping effect with StopSound.
    void PlaySound(const std::string& name, bool isLoop, SoundCallback callBack = {});
    void ChangeSoundValue(float value);
    // Stops and removes an effect of soundList; any other source is left alone.
    void StopSound(const engine::Ref<engine::AudioSource>& source);

    engine::Ref<engine::AudioSource> bkMusic;
    float bkValue = 1;
    engine::Ref<engine::Entity> soundObj;
    std::vector<engine::Ref<engine::AudioSource>> soundList;  // in start order
    float soundValue = 1;

  private:
    friend class BaseManager<MusicMgr>;
    MusicMgr();
    void Update();
    engine::Entity& SoundHolder();

    std::string bkName_;  // the music last asked for
    long bkRequest_ = 0;  // counts music requests; only the latest one's clip plays
};
