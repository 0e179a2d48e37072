/*
 * Keeps a GL texture per bitmap, keyed by the bitmap's address, and uploads it again with its mip
 * levels when the version changes. get() stamps the entry with the current frame number, which
 * endFrame() advances before dropping entries that went unused too long or whose bitmap is gone.
 * Uploading and dropping need a current GL context; clear() also works without one.
 */
#include "engine/render/TextureCache.h"

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"
#include "engine/render/MipLevels.h"

namespace engine {

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    if (GlContext::current()) {
        for (auto& [ptr, e] : entries_) glDeleteTextures(1, &e.texture);
        if (white_) glDeleteTextures(1, &white_);
    }
    entries_.clear();
    // The ids are forgotten even when no context was there to delete them, so later calls make new
    // textures instead of using stale names.
    white_ = 0;
}

unsigned TextureCache::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

unsigned TextureCache::get(const std::shared_ptr<Bitmap>& image) {
    // A picture that is missing, empty or holds fewer than width * height * 4 bytes draws white;
    // uploading a short one would read past its end.
    if (!image || image->width() <= 0 || image->height() <= 0 ||
        image->pixels().size() < size_t(image->width()) * image->height() * 4)
        return white();
    Entry& e = entries_[image.get()];
    e.lastUsed = frame_;
    // A new picture at the address of a freed one is a different picture.
    if (e.texture && e.image.lock() != image) e.version = 0;
    e.image = image;
    if (e.texture && e.version == image->version()) return e.texture;
    // The GL name is kept across uploads, so a changed picture replaces its texture's contents
    // under the same id.
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width(), image->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->pixels().data());
    // The mip levels are made here rather than by glGenerateMipmap (see MipLevels.h).
    MipLevel level{image->width(), image->height(), {}};
    const std::uint8_t* above = image->pixels().data();
    for (int i = 1; level.width > 1 || level.height > 1; ++i) {
        // Each level is made from the one before, down to 1 x 1, which mipmap filtering needs for
        // a complete texture: 8 x 2 gives 4 x 1, 2 x 1, 1 x 1. The assignment replaces the buffer
        // `above` pointed into, so `above` is set again afterwards.
        level = halveForMip(above, level.width, level.height);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.rgba.data());
        above = level.rgba.data();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    e.version = image->version();
    return e.texture;
}

void TextureCache::endFrame(int keepFrames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With keepFrames = 2, a picture last used in frame 10 stays at frame 12 and goes at 13.
        if (frame_ - it->second.lastUsed > keepFrames || it->second.image.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
