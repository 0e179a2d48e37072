#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Track.h"

namespace synth {

// Every clip the game plays: its name, where it goes and what a sane file looks like.
class SoundCatalogue {
  public:
    struct Entry {
        std::string name;    // UTF-8, exactly the name the game asks for
        std::string folder;  // below the output folder
        double minSeconds;
        double maxSeconds;
        bool loops;
        Track (*make)();
    };

    static const std::vector<Entry>& entries();

    // `<out>/<folder>/<name>.wav`, built from the UTF-8 name on every platform.
    static std::filesystem::path fileFor(const std::filesystem::path& out, const Entry& entry);
};

}  // namespace synth
