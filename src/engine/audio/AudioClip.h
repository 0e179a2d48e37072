#pragma once
// A sound clip loaded from a WAV file by resource path ("Music/Sound/collect",
// "Music/BK/Bg"). The clip knows its length without any sound device, so the silent
// back end can play it by game time; the mixer back end reads the file itself.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/Asset.h"

namespace engine {

class AudioClip : public Asset {
  public:
    AudioClip(std::filesystem::path file, double duration, int sampleRate, int channels)
        : file_(std::move(file)),
          duration_(duration),
          sampleRate_(sampleRate),
          channels_(channels) {}

    // Length in seconds.
    double duration() const { return duration_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // The WAV file the clip was read from.
    const std::filesystem::path& file() const { return file_; }

    // Reads a WAV file's format and length; nullptr with `error` (naming the file) when
    // the file is missing, not a WAV file, or damaged.
    static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file,
                                               std::string& error);

  private:
    std::filesystem::path file_;
    double duration_;
    int sampleRate_;
    int channels_;
};

}  // namespace engine
