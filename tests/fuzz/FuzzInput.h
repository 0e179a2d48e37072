#pragma once
// What the fuzz targets share: the shipped assets as the resource folder (so that
// inputs may name real templates, materials and clips), and a scratch resource
// folder where an input is written as a file for the loaders that read files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/services/Log.h"

namespace fuzz {

// The folder goes when the run ends, so fuzzing leaves nothing behind.
class ScratchFolder {
  public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("tiptoe-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_ / "Fuzz");
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& scratch() {
    static const ScratchFolder folder;
    return folder.path();
}

// Once per run: the shipped assets with the generated sounds and icons, their
// settings, no log echo.
inline void setUp() {
    static const bool done = [] {
        engine::Log::setEchoToStderr(false);
        engine::Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        engine::Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
        engine::Resources::addResourceRoot(scratch());
        engine::ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes the input as the resource "Fuzz/Input" and forgets what was loaded before.
inline std::filesystem::path asResource(const uint8_t* data, size_t size) {
    auto file = scratch() / "Fuzz" / "Input.yaml";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Resources::clearCache();
    return file;
}

}  // namespace fuzz
