#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace synth {

// Reads a PCM RIFF/WAVE file back, for checking what was generated.
class WavReader {
  public:
    struct Clip {
        int channels = 0;
        int sampleRate = 0;
        int bitsPerSample = 0;
        std::vector<std::int16_t> samples;  // only filled for 16-bit PCM

        double seconds() const;
    };

    // Returns the clip, or nothing with `error` saying what is wrong with the file.
    static std::optional<Clip> read(const std::filesystem::path& path, std::string& error);
};

}  // namespace synth
