#pragma once
// GL textures of pictures: uploaded on first use, uploaded again when the
// picture's version changes (font atlases grow), freed when not used for a while.
// Pictures are uploaded row by row from the top, so texture coordinate (0, 0) is
// the top-left of the picture.
#include <memory>
#include <unordered_map>

#include "engine/data/Bitmap.h"

namespace engine {

class TextureCache {
  public:
    ~TextureCache();
    // The texture of a picture; the 1 × 1 white texture for nullptr or an empty picture.
    unsigned get(const std::shared_ptr<Bitmap>& image);
    unsigned white();
    void endFrame(int keepFrames = 300);
    void clear();

  private:
    struct Entry {
        std::weak_ptr<Bitmap> image;
        unsigned texture = 0;
        unsigned version = 0;
        long lastUsed = 0;
    };
    std::unordered_map<const Bitmap*, Entry> entries_;
    unsigned white_ = 0;
    long frame_ = 0;
};

}  // namespace engine
