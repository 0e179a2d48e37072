#pragma once

#include <filesystem>
#include <string>

#include "Track.h"

namespace synth {

// Writes a track as a 16-bit mono PCM RIFF/WAVE file.
class WavWriter {
  public:
    // Writes through a temporary file renamed into place, so a failed run never
    // leaves a half-written clip. Returns false and fills `error` on failure.
    static bool write(const std::filesystem::path& path, const Track& track, std::string& error);
};

}  // namespace synth
