/*
 * Loads a font file and packs its glyphs into growing atlas pictures, one for each fixed pixel
 * size. Metrics and advances are kept in font units and scaled to the size asked for, so they need
 * no atlas. glyph() goes from character to glyph index to a cached atlas place, rasterising on the
 * first request; a character that is missing or finds no room gets the atlas's shared box. The
 * lookups fill caches even in const methods, with no locking, so use a font from one thread at a
 * time.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/services/Log.h"
#include "engine/data/Resources.h"

namespace engine::ui {

namespace {

constexpr const char* kBundledFile = "fonts/ComicNeue-Bold.otf";
// One width for each entry of kPixelSizes, in the same order. A size added there needs a width
// here, since a missing entry would be 0.
constexpr std::array<int, Font::kPixelSizes.size()> kAtlasWidths{512, 1024, 1024};
constexpr int kAtlasStartHeight = 256;
// Heights double from 256, so an atlas can grow four times: 512, 1024, 2048, 4096.
constexpr int kAtlasMaxHeight = 4096;
constexpr char32_t kBoxKey = 0xFFFFFFFF;

// `tried` is kept apart from `font` so that a failed load is remembered too and not repeated on
// each call.
struct BundledState {
    std::filesystem::path override;
    std::unique_ptr<Font> font;
    bool tried = false;
};
BundledState& bundledState() {
    static BundledState s;
    return s;
}

}  // namespace

// Defined here because the header only declares stbtt_fontinfo, and its unique_ptr needs the full
// type to delete it.
Font::~Font() = default;

// ---------------------------------------------------------------- loading

std::filesystem::path Font::bundledPath() {
    auto& s = bundledState();
    if (!s.override.empty()) return s.override;
    std::filesystem::path preferred = Resources::assetsRoot() / kBundledFile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(preferred, ec)) return preferred;
    // Tests point the assets root at small fixture folders; the font stays bundled.
    std::filesystem::path shipped = std::filesystem::path(TIPTOE_ASSETS_DIR) / kBundledFile;
    if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
    // With neither file present, the preferred path is returned all the same, so the error in
    // bundled() names the place where the font is expected.
    return preferred;
}

void Font::setBundledPath(const std::filesystem::path& file) {
    auto& s = bundledState();
    s.override = file;
    // This destroys the loaded font, so pointers that bundled() returned earlier must not be used
    // afterwards.
    s.font.reset();
    s.tried = false;
}

Font* Font::bundled() {
    auto& s = bundledState();
    if (!s.tried) {
        s.tried = true;
        std::string error;
        std::filesystem::path file = bundledPath();
        s.font = fromFile(file, error);
        if (!s.font)
            Log::error("Font " + file.string() + " could not be read (" + error +
                       "); texts draw nothing");
    }
    return s.font.get();
}

std::unique_ptr<Font> Font::fromFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no such file";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    // stb keeps a pointer into these bytes instead of a copy, so data_ must stay unchanged for as
    // long as info_ is in use.
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f->data_.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    f->info_ = std::make_unique<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(f->info_.get(), f->data_.data(), offset)) {
        error = "not a TrueType or OpenType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(f->info_.get(), &f->ascent_, &f->descent_, &f->lineGap_);
    float perEm = stbtt_ScaleForMappingEmToPixels(f->info_.get(), 1.0f);
    // The scale for an em of one pixel is the inverse of the units per em: 0.001 gives 1000.
    // Rounding removes the float error.
    f->unitsPerEm_ = perEm > 0 ? int(std::lround(1.0f / perEm)) : 1000;
    for (size_t i = 0; i < f->atlases_.size(); ++i)
        f->atlases_[i].image = std::make_shared<Bitmap>(kAtlasWidths[i], kAtlasStartHeight);
    return f;
}

// ---------------------------------------------------------------- metrics

float Font::scaleFor(float size) const {
    // With 1000 units per em, size 20 gives 0.02, so an ascent of 900 units becomes 18.
    return size / float(unitsPerEm_);
}
float Font::ascent(float size) const {
    return ascent_ * scaleFor(size);
}
float Font::descent(float size) const {
    return descent_ * scaleFor(size);
}
float Font::lineGap(float size) const {
    return lineGap_ * scaleFor(size);
}

int Font::glyphIndex(char32_t c) const {
    auto it = indices_.find(c);
    if (it != indices_.end()) return it->second;
    // Index 0 is the font's missing glyph. Values past the last Unicode code point get it without
    // asking stb, and misses are cached like hits.
    int index = c > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(info_.get(), int(c));
    indices_[c] = index;
    return index;
}

bool Font::hasGlyph(char32_t c) const {
    return glyphIndex(c) != 0;
}

float Font::advance(char32_t c, float size) {
    auto it = advances_.find(c);
    if (it == advances_.end()) {
        int g = glyphIndex(c);
        int adv = 0, lsb = 0;
        if (g)
            stbtt_GetGlyphHMetrics(info_.get(), g, &adv, &lsb);
        else
            adv = unitsPerEm_ * 6 / 10;  // the box of a missing character
        it = advances_.emplace(c, adv).first;
    }
    return it->second * scaleFor(size);
}

float Font::kerning(char32_t a, char32_t b, float size) const {
    int ga = glyphIndex(a), gb = glyphIndex(b);
    if (!ga || !gb) return 0;
    return stbtt_GetGlyphKernAdvance(info_.get(), ga, gb) * scaleFor(size);
}

int Font::bucketFor(float pixelSize) {
    // Up to 5 percent of enlargement is accepted before the next size is taken: 25 still uses the
    // 24 pixel atlas, since its limit is 25.2, and 26 uses the 48 one. Text above the largest size
    // uses the last atlas and is scaled up.
    for (size_t i = 0; i < kPixelSizes.size(); ++i)
        if (pixelSize <= kPixelSizes[i] * 1.05f) return int(i);
    return int(kPixelSizes.size()) - 1;
}

// ---------------------------------------------------------------- atlas

bool Font::place(Atlas& a, int w, int h, int& x, int& y) {
    Bitmap& img = *a.image;
    if (w + 2 > img.width()) return false;
    if (a.cursorX + w + 1 > img.width()) {
        a.cursorX = 1;
        a.cursorY += a.rowHeight + 1;
        a.rowHeight = 0;
    }
    // Growing replaces a.image, so `img` is not to be used from here on. Callers likewise have to
    // fetch the pixels after place() returns.
    while (a.cursorY + h + 1 > a.image->height()) {
        int newHeight = a.image->height() * 2;
        if (newHeight > kAtlasMaxHeight) return false;
        // Rows keep their place, so the glyphs already packed keep their coordinates;
        // quads already made keep the old picture.
        auto grown = std::make_shared<Bitmap>(a.image->width(), newHeight);
        const auto& old = a.image->pixels();
        std::copy(old.begin(), old.end(), grown->editPixels().begin());
        a.image = std::move(grown);
    }
    x = a.cursorX;
    y = a.cursorY;
    a.cursorX += w + 1;
    a.rowHeight = std::max(a.rowHeight, h);
    return true;
}

const Font::Glyph& Font::boxGlyph(int bucket) {
    Atlas& a = atlases_[bucket];
    if (a.box) return a.boxGlyph;
    // Set before the attempt, so a box that finds no room is not tried again and stays a glyph of
    // zero size.
    a.box = true;
    int px = kPixelSizes[bucket];
    // At 24 pixels the box is 12 wide and 16 high with a stroke of 1; at 96 it is 48 by 67 with a
    // stroke of 6.
    int w = std::max(4, px / 2), h = std::max(6, px * 7 / 10);
    int stroke = std::max(1, px / 16);
    Glyph g;
    if (place(a, w, h, g.x, g.y)) {
        g.w = w;
        g.h = h;
        auto& pixels = a.image->editPixels();
        int stride = a.image->width();
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                bool edge = xx < stroke || yy < stroke || xx >= w - stroke || yy >= h - stroke;
                std::uint8_t* p = &pixels[(size_t(g.y + yy) * stride + g.x + xx) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = edge ? 255 : 0;
            }
        float margin = px * 0.05f;
        g.left = margin;
        g.right = margin + w;
        g.bottom = 0;
        g.top = float(h);
    }
    a.boxGlyph = g;
    return a.boxGlyph;
}

const Font::Glyph& Font::glyph(char32_t c, int bucket) {
    bucket = std::clamp(bucket, 0, int(kPixelSizes.size()) - 1);
    Atlas& a = atlases_[bucket];
    if (auto it = a.glyphs.find(c); it != a.glyphs.end()) return it->second;
    int index = glyphIndex(c);
    if (!index) return boxGlyph(bucket);
    float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), float(kPixelSizes[bucket]));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    int w = x1 - x0, h = y1 - y0;
    // A character without ink, such as a space, takes no atlas room but is still cached, with zero
    // size.
    if (w > 0 && h > 0) {
        if (!place(a, w, h, g.x, g.y)) {
            a.full.warn([&] {
                return "Font atlas of " + std::to_string(kPixelSizes[bucket]) +
                       " px is full; further characters are drawn as boxes";
            });
            return boxGlyph(bucket);
        }
        std::vector<unsigned char> coverage(size_t(w) * h);
        // stb writes one coverage byte per pixel in rows of `w`; the loop below spreads them into
        // the atlas's four bytes per pixel.
        stbtt_MakeGlyphBitmap(info_.get(), coverage.data(), w, h, w, scale, scale, index);
        auto& pixels = a.image->editPixels();
        int stride = a.image->width();
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                std::uint8_t* p = &pixels[(size_t(g.y + yy) * stride + g.x + xx) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = coverage[size_t(yy) * w + xx];
            }
        g.w = w;
        g.h = h;
        // stb's boxes grow downwards from the baseline; ours grow upwards.
        g.left = float(x0);
        // A glyph reaching from 17 pixels above the baseline to 4 below has y0 -17 and y1 4, which
        // gives top 17 and bottom -4.
        g.right = float(x1);
        g.top = float(-y0);
        g.bottom = float(-y1);
    }
    // The returned reference stays valid as more glyphs are added, since an unordered_map does not
    // move its elements when it grows.
    return a.glyphs.emplace(c, g).first->second;
}

}  // namespace engine::ui
