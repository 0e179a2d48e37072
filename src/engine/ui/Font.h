#pragma once
// The bundled font (assets/fonts/ComicNeue-Bold.otf), read with stb_truetype.
// Glyphs are rasterised on first use into an atlas picture per pixel size (a few
// fixed sizes; texts pick the nearest one at or above their size on screen and
// scale it). Atlas pixels are white with the glyph's coverage as alpha, so a text's
// colour tints them. Characters the font lacks are drawn as a hollow box.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/Bitmap.h"
#include "engine/services/Log.h"

struct stbtt_fontinfo;

namespace engine::ui {

class Font {
  public:
    static constexpr std::array<int, 3> kPixelSizes{24, 48, 96};

    // A glyph's place in its atlas (pixels) and its box around the pen position on
    // the baseline, in pixels at the atlas size, y up.
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;
        float left = 0, bottom = 0, right = 0, top = 0;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The bundled font, loaded on first use; nullptr when its file cannot be read
    // (reported once, as an error line, and texts then draw nothing).
    static Font* bundled();
    // Uses another file as the bundled font from the next bundled() on (and reports
    // a failure to read it once again). An empty path returns to the default.
    static void setBundledPath(const std::filesystem::path& file);
    static std::filesystem::path bundledPath();
    static std::unique_ptr<Font> fromFile(const std::filesystem::path& file, std::string& error);

    // Vertical metrics for a font size (canvas units per em); descent is negative.
    float ascent(float size) const;
    float descent(float size) const;
    float lineGap(float size) const;
    bool hasGlyph(char32_t c) const;
    // The pen advance of a character (the box's advance for a missing one).
    float advance(char32_t c, float size);
    float kerning(char32_t a, char32_t b, float size) const;

    // The atlas size to use for text drawn `pixelSize` pixels high on screen.
    static int bucketFor(float pixelSize);
    const Glyph& glyph(char32_t c, int bucket);
    const std::shared_ptr<Bitmap>& atlas(int bucket) const { return atlases_[bucket].image; }

  private:
    Font() = default;
    struct Atlas {
        std::shared_ptr<Bitmap> image;
        int cursorX = 1, cursorY = 1, rowHeight = 0;
        std::unordered_map<char32_t, Glyph> glyphs;
        bool box = false;
        Glyph boxGlyph;
        LogOnce full;  // reported once when it has no room left
    };
    int glyphIndex(char32_t c) const;
    float scaleFor(float size) const;
    bool place(Atlas& a, int w, int h, int& x, int& y);
    const Glyph& boxGlyph(int bucket);

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0, unitsPerEm_ = 1000;
    mutable std::unordered_map<char32_t, int> indices_;
    std::unordered_map<char32_t, int> advances_;  // font units
    std::array<Atlas, kPixelSizes.size()> atlases_;
};

}  // namespace engine::ui
