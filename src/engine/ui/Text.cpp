/*
 * Decodes a UTF-8 string, breaks it into lines, places a box for each glyph that has ink and emits
 * the boxes as textured quads. populate drives this: it calls layoutFor, which reuses the stored
 * boxes while its key is unchanged, then tints and shifts them for the effect and the text and
 * adds the caret. Wrapping, alignment and the preferred width go through measure, whose steps
 * match the pen movement in layoutFor, so a change to one needs the same change in the other. y
 * grows upwards, so lines begin at the top and each baseline lies below the last.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Font.h"

namespace engine::ui {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A no-break space is not in the list, so a line is not wrapped at one. Newlines are handled
// apart, as forced breaks.
bool isBreakingSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}
// Characters without ink or advance in a line.
bool isControl(char32_t c) {
    // Tab is left out because measure and layoutFor turn it into a space.
    return c < 0x20 && c != U'\t';
}

}  // namespace

// Example: the bytes E2 82 AC start with c = 0x02, become 0x82 after the second byte and 0x20AC,
// the euro sign, after the third.
std::u32string Text::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t c;
        if (b < 0x80) {
            extra = 0;
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the string is not
            // read past it.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // Here the bytes are well formed, so the whole sequence turns into one U+FFFD: C0 80 gives
        // 0, which is below the minimum 0x80 for two bytes.
        if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// Width of the characters in [begin, end), 0 for an empty range. Control characters are skipped
// without touching prev, so kerning applies across them.
float Text::measure(Font& font, const std::u32string& s, size_t begin, size_t end) {
    float w = 0;
    char32_t prev = 0;
    for (size_t k = begin; k < end; ++k) {
        char32_t c = s[k];
        if (isControl(c)) continue;
        if (c == U'\t') c = U' ';
        if (prev) w += font.kerning(prev, c, fontSize);
        w += font.advance(c, fontSize);
        prev = c;
    }
    return w;
}

float Text::preferredWidth() {
    Font* font = Font::bundled();
    if (!font) return 0;
    std::u32string s = DecodeUtf8(text);
    float best = 0;
    size_t start = 0;
    // The loop runs one step past the last character so that the final line, which has no newline
    // after it, is measured too.
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == U'\n') {
            best = std::max(best, measure(*font, s, start, i));
            start = i + 1;
        }
    return best;
}

float Text::preferredHeight() {
    Font* font = Font::bundled();
    if (!font) return 0;
    // Counting bytes is enough, since the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above. A trailing newline counts as one more line.
    size_t lines = 1 + std::count(text.begin(), text.end(), '\n');
    float lineHeight =
        (font->ascent(fontSize) - font->descent(fontSize) + font->lineGap(fontSize)) * lineSpacing;
    // The line gap and spacing apply between lines only. With ascent 30, descent -8, gap 2 and
    // spacing 1, three lines take 38 + 2 * 40 = 118.
    return font->ascent(fontSize) - font->descent(fontSize) + float(lines - 1) * lineHeight;
}

void Text::layoutFor(const Rect& rect, float pixelsPerUnit) {
    Font* font = Font::bundled();
    if (!font) {
        placed_.clear();
        lines_ = 0;
        return;
    }
    int bucket = Font::bucketFor(fontSize * pixelsPerUnit);
    Key key{text, fontSize, lineSpacing, rect.width, rect.height, alignment, wrap, bucket};
    // Colour, effect and caret are not in the key because populate applies them afterwards. A new
    // member that moves glyphs must be added to it, or the old layout stays.
    if (key == key_) return;
    key_ = std::move(key);
    placed_.clear();

    const std::u32string s = DecodeUtf8(text);
    // Lines as [begin, end) ranges of characters.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t lineStart = 0;
    float maxWidth = rect.width;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\n') {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            continue;
        }
        // The first character of a line is kept however narrow the rectangle is, so each line
        // takes at least one. Spaces don't start a break and may hang over the edge.
        if (!wrap || maxWidth <= 0 || i == lineStart || isBreakingSpace(s[i])) continue;
        if (measure(*font, s, lineStart, i + 1) <= maxWidth) continue;
        // Break at the last space of the line, or inside a word too long for a line.
        size_t space = i;
        while (space > lineStart && !isBreakingSpace(s[space - 1])) --space;
        if (space > lineStart) {
            // The space at the break belongs to neither line. If "d" in "ab cd" overflows, space
            // ends at 3: the line is [0, 2) and the next starts at 3.
            lines.push_back({lineStart, space - 1});
            lineStart = space;
        } else {
            lines.push_back({lineStart, i});
            lineStart = i;
        }
    }
    // Added even when empty, so an empty text has one line and lines.size() - 1 below can't wrap
    // around.
    lines.push_back({lineStart, s.size()});
    lines_ = lines.size();

    const float ascent = font->ascent(fontSize), descent = font->descent(fontSize);
    const float lineHeight = (ascent - descent + font->lineGap(fontSize)) * lineSpacing;
    const float blockHeight = ascent - descent + float(lines.size() - 1) * lineHeight;
    // Relies on the order of TextAnchor, three columns for each row: MiddleRight is 5, giving
    // column 2 and row 1.
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    float top = row == 0   ? rect.yMax()
                : row == 1 ? rect.center().y + blockHeight * 0.5f
                           : rect.yMin() + blockHeight;
    // Glyph bounds are in pixels of the bucket's size. A font size of 36 with a 72 pixel bucket
    // would scale them by 0.5.
    const float glyphScale = fontSize / float(Font::kPixelSizes[bucket]);

    float baseline = top - ascent;
    for (auto [begin, end] : lines) {
        size_t inkEnd = end;  // trailing spaces do not count for alignment
        while (inkEnd > begin && isBreakingSpace(s[inkEnd - 1])) --inkEnd;
        float width = measure(*font, s, begin, inkEnd);
        float pen = column == 0   ? rect.xMin()
                    : column == 1 ? rect.center().x - width * 0.5f
                                  : rect.xMax() - width;
        char32_t prev = 0;
        // Runs to end, not inkEnd, so trailing spaces still move the pen and the caret stands
        // after them.
        for (size_t k = begin; k < end; ++k) {
            char32_t c = s[k];
            if (isControl(c)) continue;
            if (c == U'\t') c = U' ';
            if (prev) pen += font->kerning(prev, c, fontSize);
            const Font::Glyph& g = font->glyph(c, bucket);
            if (g.w > 0 && g.h > 0) {
                Rect box =
                    Rect::fromMinMax({pen + g.left * glyphScale, baseline + g.bottom * glyphScale},
                                     {pen + g.right * glyphScale, baseline + g.top * glyphScale});
                placed_.push_back({box, {float(g.x), float(g.y), float(g.w), float(g.h)}});
            }
            pen += font->advance(c, fontSize);
            prev = c;
        }
        // Overwritten for each line, which leaves the end of the last one for the caret.
        caretPos_ = {pen, baseline};
        baseline -= lineHeight;
    }
    caretHeight_ = ascent;
    caretDescent_ = descent;
}

void Text::populate(const DrawContext& context, CanvasDrawList& out) {
    Rgba c = drawnColour();
    if (c.a <= 0) return;
    Font* font = Font::bundled();
    if (!font) return;
    layoutFor(context.rect, context.pixelsPerUnit);
    // layoutFor has just stored or matched this key, so the bucket is the one the placed texture
    // boxes were made for.
    const int bucket = key_.bucket;
    const std::shared_ptr<engine::Bitmap>& atlas = font->atlas(bucket);
    const float aw = float(atlas->width()), ah = float(atlas->height());

    auto pass = [&](Vec2 offset, Rgba colour) {
        for (const Placed& p : placed_) {
            Rect box{p.box.x + offset.x, p.box.y + offset.y, p.box.width, p.box.height};
            CanvasQuad q = quadFor(context, box, {p.texture.x / aw, p.texture.y / ah},
                                   {p.texture.xMax() / aw, p.texture.yMax() / ah});
            q.image = atlas;
            q.colour = colour;
            out.quads.push_back(std::move(q));
        }
    };
    // The effect fades along with the text: alpha 0.5 on both gives 0.25.
    Rgba fx = effectColour.withAlpha(effectColour.a * c.a);
    if (effect == TextEffect::Shadow) {
        pass(effectDistance, fx);
    } else if (effect == TextEffect::Outline) {
        // The outline is four copies of the text, one towards each diagonal.
        Vec2 d = effectDistance;
        for (Vec2 o : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
            pass(o, fx);
    }
    pass({0, 0}, c);

    // The caret blinks twice a second.
    if (caret_ && std::fmod(Time::time, 1.0) < 0.5) {
        // The width of 2 takes over for font sizes below 25; size 36 gives 2.88.
        float w = std::max(2.0f, fontSize * 0.08f);
        CanvasQuad q =
            quadFor(context, Rect::fromMinMax({caretPos_.x, caretPos_.y + caretDescent_},
                                              {caretPos_.x + w, caretPos_.y + caretHeight_}));
        q.colour = c;
        out.quads.push_back(std::move(q));
    }
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Text, "Text") {
    using engine::ui::Text;
    t.base<engine::ui::Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize).range(1, 1000)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing).range(0, 100)
        .field("effect", &Text::effect)
        .field("effectColour", &Text::effectColour)
        .field("effectDistance", &Text::effectDistance).range(-100, 100);
}
