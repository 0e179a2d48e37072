/*
 * Builds bitmaps whose alpha fades out at rounded corners, either plain white or copied from a
 * picture. Both makers take the alpha from coverage() and look in a cache of weak pointers first,
 * so equal requests share one bitmap for as long as a caller holds it.
 */
#include "engine/ui/RoundedRectPicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine::ui {

namespace {

constexpr int kMaxSide = 256;

using FlatKey = std::tuple<int, int, int>;
using MaskKey = std::tuple<const engine::Bitmap*, unsigned, int, int>;

std::map<FlatKey, std::weak_ptr<engine::Bitmap>>& flatCache() {
    static std::map<FlatKey, std::weak_ptr<engine::Bitmap>> cache;
    return cache;
}
std::map<MaskKey, std::weak_ptr<engine::Bitmap>>& maskCache() {
    static std::map<MaskKey, std::weak_ptr<engine::Bitmap>> cache;
    return cache;
}

template <typename Map>
void dropExpired(Map& m) {
    // Expired entries hold no bitmap but still take up a key, so they are swept out whenever a new
    // picture is about to be made.
    std::erase_if(m, [](const auto& kv) { return kv.second.expired(); });
}

}  // namespace

float RoundedRectPicture::coverage(int x, int y, int w, int h, float rx, float ry) {
    rx = std::clamp(rx, 0.0f, w * 0.5f);
    ry = std::clamp(ry, 0.0f, h * 0.5f);
    // Radii under half a pixel count as square corners, which also keeps the divisions below away
    // from zero.
    if (rx < 0.5f || ry < 0.5f) return 1.0f;
    float px = x + 0.5f, py = y + 0.5f;
    // The nearest point of the inner rectangle left after taking the radii off each side. Away
    // from the corners and edges it is the pixel itself, so the distance is 0 and the coverage 1.
    float cx = std::clamp(px, rx, w - rx), cy = std::clamp(py, ry, h - ry);
    float u = (px - cx) / rx, v = (py - cy) / ry;
    float d = std::sqrt(u * u + v * v);
    // Turns the distance into pixels, with half coverage exactly on the arc. For radius 8, pixel
    // (0, 0) has d of about 1.33 and gets 0, while the middle of a straight edge has d = 0.9375
    // and gets 1.
    return std::clamp((1.0f - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<engine::Bitmap> RoundedRectPicture::flat(float width, float height, float radius) {
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
    // Shrinks but never enlarges: 512 x 128 with radius 32 gives k = 0.5, so 256 x 64 with radius
    // 16.
    float k = std::min(1.0f, kMaxSide / std::max(width, height));
    int w = std::max(4, int(std::lround(width * k)));
    int h = std::max(4, int(std::lround(height * k)));
    int r = std::max(0, int(std::lround(std::min(radius, std::min(width, height) * 0.5f) * k)));
    FlatKey key{w, h, r};
    auto& cache = flatCache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto img = it->second.lock()) return img;
    dropExpired(cache);
    auto img = std::make_shared<engine::Bitmap>(w, h);
    auto& px = img->editPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(std::lround(coverage(x, y, w, h, float(r), float(r)) * 255));
        }
    cache[key] = img;
    return img;
}

std::shared_ptr<engine::Bitmap> RoundedRectPicture::masked(
    const std::shared_ptr<engine::Bitmap>& picture, float radiusX, float radiusY) {
    // Null or empty pictures come back as they are.
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return picture;
    int w = picture->width(), h = picture->height();
    // The version is part of the key, so a picture whose version has changed gets a new copy.
    MaskKey key{picture.get(), picture->version(), int(std::lround(radiusX)),
                int(std::lround(radiusY))};
    auto& cache = maskCache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto img = it->second.lock()) return img;
    dropExpired(cache);
    auto img = std::make_shared<engine::Bitmap>(w, h);
    auto& out = img->editPixels();
    const auto& in = picture->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = (size_t(y) * w + x) * 4;
            out[i] = in[i];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i + 2];
            // Multiplies the picture's own alpha, so parts already transparent stay so.
            out[i + 3] =
                std::uint8_t(std::lround(in[i + 3] * coverage(x, y, w, h, radiusX, radiusY)));
        }
    cache[key] = img;
    return img;
}

}  // namespace engine::ui
