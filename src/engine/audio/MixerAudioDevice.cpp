/*
 * Maps voice ids to SDL2_mixer channels. voices_ leads from an id to its channel and channelVoice_
 * from a channel to the voice last started on it; start and stop update both together. A sound
 * that ends by itself keeps its entries until stop is called or its channel is reused. Pausing has
 * two levels, one flag per voice and one for the whole output, and a channel sounds only when
 * neither is set.
 */
#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// Mixer channels are global to the process, so two devices would hand out the same ones.
bool g_open = false;
constexpr int kFirstChannels = 16;

// Scales 0..1 to the mixer's 0..128, so 0.5 becomes 64. The clamp matters because Mix_Volume
// treats a negative value as a query and changes nothing.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(std::string& error) {
    if (g_open) {
        error = "the sound device is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("cannot open the sound device: ") + Mix_GetError();
        // No device object exists yet whose destructor would undo the initialisation.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    g_open = true;
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
    // Sized by what the mixer actually granted, since channelCount reads this vector's length.
    device->channelVoice_.assign(Mix_AllocateChannels(kFirstChannels), 0);
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels are halted before their chunks are freed, and the chunks are freed while the mixer
    // is still open.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

Mix_Chunk* MixerAudioDevice::chunkFor(const AudioClip& clip, std::string& error) {
    const std::string file = clip.file().string();
    // Keyed by path, so voices of one file share its samples. A failed load is not stored and is
    // tried again next time.
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = "cannot play " + file + ": " + Mix_GetError();
        return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
}

int MixerAudioDevice::freeChannel() {
    // A paused channel still counts as playing, so it is never taken away.
    for (int c = 0; c < channelCount(); ++c)
        if (!Mix_Playing(c)) return c;
    // With all channels busy the number is doubled, say from 16 to 32. The old count is then the
    // index of the first new channel; -1 means the mixer granted no more.
    int before = channelCount();
    int now = Mix_AllocateChannels(before * 2);
    channelVoice_.resize(now, 0);
    return now > before ? before : -1;
}

int MixerAudioDevice::start(const AudioClip& clip, bool loop, float volume, std::string& error) {
    Mix_Chunk* chunk = chunkFor(clip, error);
    if (!chunk) return 0;
    int channel = freeChannel();
    if (channel < 0) {
        error = "no free mixer channel";
        return 0;
    }
    // The channel is free, so the voice last started on it has ended.
    voices_.erase(channelVoice_[channel]);
    // Started silent when the output is paused, so nothing slips out before the pause.
    Mix_Volume(channel, allPaused_ ? 0 : mixVolume(volume));
    // The last argument counts extra repeats: 0 plays once, -1 repeats without end.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        error = std::string("cannot play ") + clip.file().string() + ": " + Mix_GetError();
        // The previous voice was erased above, so the channel must forget its id too.
        channelVoice_[channel] = 0;
        return 0;
    }
    // Once paused, the channel can take its real volume, ready for the resume. The voice's own
    // flag stays false, so setAllPaused(false) will start it.
    if (allPaused_) {
        Mix_Pause(channel);
        Mix_Volume(channel, mixVolume(volume));
    }
    int id = nextId_++;
    voices_[id] = {channel, false};
    channelVoice_[channel] = id;
    return id;
}

int MixerAudioDevice::channelOf(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1 : it->second.channel;
}

void MixerAudioDevice::stop(int voice) {
    auto it = voices_.find(voice);
    // A voice whose channel has passed to another sound is no longer in the map, so a late stop
    // cannot cut off the newer one.
    if (it == voices_.end()) return;
    int channel = it->second.channel;
    Mix_HaltChannel(channel);
    channelVoice_[channel] = 0;
    voices_.erase(it);
}

void MixerAudioDevice::setPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Recorded even while the whole output is paused; a voice resumed then stays silent until
    // setAllPaused(false) reads the flag.
    it->second.paused = paused;
    if (paused)
        Mix_Pause(it->second.channel);
    else if (!allPaused_)
        Mix_Resume(it->second.channel);
}

void MixerAudioDevice::setVolume(int voice, float volume) {
    int channel = channelOf(voice);
    if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

void MixerAudioDevice::setAllPaused(bool paused) {
    if (paused == allPaused_) return;
    allPaused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    // Going voice by voice, where Mix_Resume(-1) would also wake those paused on their own.
    for (auto& [id, v] : voices_)
        if (!v.paused) Mix_Resume(v.channel);
}

bool MixerAudioDevice::finished(int voice, double) const {
    // The mixer knows best when a sound has stopped sounding.
    int channel = channelOf(voice);
    // An unknown voice counts as finished. A paused channel still counts as playing, so a pause
    // does not end its voice.
    return channel < 0 || !Mix_Playing(channel);
}

}  // namespace engine
