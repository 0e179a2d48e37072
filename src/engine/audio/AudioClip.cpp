/*
 * Reads a WAV file to learn its format and length and builds an AudioClip from the path and those
 * figures. A static initialiser registers the same reader with Resources for .wav files, so a load
 * by resource path ends in fromFile.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include "engine/data/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::filesystem::path& file,
                                               std::string& error) {
    // SDL's WAV reader needs no audio device and checks the chunks thoroughly; the
    // decoded samples are dropped again, only the format and length are kept.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        error = "sound clip " + file.string() + " could not be opened: " + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    // The 1 tells SDL to close rw itself, on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &bytes)) {
        error = "sound clip " + file.string() + " is not a readable WAV file: " + SDL_GetError();
        return nullptr;
    }
    SDL_FreeWAV(samples);
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    // Both values are divisors below. 16-bit stereo has 16 / 8 * 2 = 4 bytes per frame, so 176400
    // bytes at 44100 Hz are 44100 frames, or 1 second.
    if (spec.freq <= 0 || bytesPerFrame <= 0) {
        error = "sound clip " + file.string() + " has an unusable format";
        return nullptr;
    }
    double duration = double(bytes / bytesPerFrame) / spec.freq;
    return std::make_shared<AudioClip>(file, duration, spec.freq, spec.channels);
}

namespace {
// The variable exists only so that its initialiser runs.
[[maybe_unused]] const bool registered = [] {
    Resources::registerLoader<AudioClip>(
        {".wav"}, [](const std::filesystem::path& file, const std::string&, std::string& error) {
            return std::static_pointer_cast<Asset>(AudioClip::fromFile(file, error));
        });
    return true;
}();
}  // namespace

}  // namespace engine
