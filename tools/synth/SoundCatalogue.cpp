/*
 * Holds the one table that both generation and checking walk, so a clip is made, stored and
 * verified from the same row. A row ties a name and folder to length limits in seconds, a loop
 * flag and the function that builds the track.
 */
#include "SoundCatalogue.h"

#include "BackgroundTune.h"
#include "Recipes.h"

namespace synth {

namespace {

// Going through u8string makes the path treat the bytes as UTF-8. A plain char string would be
// read in the platform's native encoding, which on Windows can garble non-ASCII names.
std::filesystem::path utf8Path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

const char* const kMusic = "Music/BK";
const char* const kSound = "Music/Sound";

}  // namespace

const std::vector<SoundCatalogue::Entry>& SoundCatalogue::entries() {
    static const std::vector<Entry> list = {
        {"Bg", kMusic, 16.0, 30.0, true, &BackgroundTune::make},
        {"alarm", kSound, 0.5, 3.0, false, &Recipes::alarm},
        {"collect", kSound, 0.2, 1.5, false, &Recipes::collect},
        {"dead", kSound, 0.5, 3.0, false, &Recipes::dead},
        {"door2", kSound, 0.5, 3.0, false, &Recipes::door2},
        {"findPlayer", kSound, 0.2, 1.5, false, &Recipes::findPlayer},
        {"hit", kSound, 0.1, 1.0, false, &Recipes::hit},
        {"lose_3", kSound, 1.0, 4.0, false, &Recipes::lose3},
        {"openDoor", kSound, 0.5, 3.0, false, &Recipes::openDoor},
        {"stone drop", kSound, 0.2, 2.0, false, &Recipes::stoneDrop},
        {"win", kSound, 1.0, 4.0, false, &Recipes::win},
        {reinterpret_cast<const char*>(u8"插槽"), kSound, 0.05, 1.0, false, &Recipes::slotClick},
    };
    return list;
}

std::filesystem::path SoundCatalogue::fileFor(const std::filesystem::path& out,
                                              const Entry& entry) {
    return out / utf8Path(entry.folder) / utf8Path(entry.name + ".wav");
}

}  // namespace synth
