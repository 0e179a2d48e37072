#pragma once
// A picture in memory: 8-bit RGBA pixels, rows from the top. Loaded from PNG
// files by resource path ("UI/Icons/heart") or made by code (font atlases).
// `version` grows whenever the pixels change, so the renderer knows to re-upload.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

class Bitmap : public Asset {
  public:
    Bitmap() = default;
    Bitmap(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * height * 4, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& editPixels() {
        ++version_;
        return pixels_;
    }
    unsigned version() const { return version_; }

    // Decodes a PNG/JPEG file; nullptr with `error` on failure.
    static std::shared_ptr<Bitmap> fromFile(const std::string& file, std::string& error);

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    unsigned version_ = 1;
};

}  // namespace engine
