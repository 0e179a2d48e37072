#pragma once
// A UTF-8 text in the bundled font, laid out inside the element's rectangle:
// `fontSize` canvas units per em, one of nine alignments, wrapped at spaces to the
// rectangle's width (when `wrap` is set; explicit "\n" always breaks), with an
// optional outline or drop shadow. Invalid UTF-8 shows as U+FFFD; characters the
// font lacks are drawn as boxes. Without a readable font a text draws nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection/EnumNames.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class TextEffect { None, Outline, Shadow };

class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    TextEffect effect = TextEffect::None;
    Rgba effectColour{0, 0, 0, 0.5f};
    Vec2 effectDistance{2, -2};

    // Width and height of the text unwrapped, in canvas units (0 without a font).
    float preferredWidth();
    float preferredHeight();
    // Lines of the last layout (after wrapping).
    int lineCount() const { return int(lines_); }
    // Glyph quads of the last layout (characters with ink; spaces have none).
    int glyphCount() const { return int(placed_.size()); }
    // A thin bar after the last character (an input field's caret).
    void setCaretVisible(bool visible) { caret_ = visible; }

    static std::u32string DecodeUtf8(std::string_view utf8);

    void populate(const DrawContext& context, CanvasDrawList& out) override;
    // Lays the text out for a rectangle and a glyph pixel size now (done by populate).
    void layoutFor(const Rect& rect, float pixelsPerUnit);

  private:
    struct Placed {
        Rect box;      // local units
        Rect texture;  // atlas pixels
    };
    struct Key {
        std::string text;
        float fontSize = -1, lineSpacing = 0, width = -1, height = -1;
        TextAnchor alignment{};
        bool wrap = false;
        int bucket = -1;
        bool operator==(const Key&) const = default;
    };
    float measure(Font& font, const std::u32string& s, size_t begin, size_t end);

    Key key_;
    std::vector<Placed> placed_;
    size_t lines_ = 0;
    Vec2 caretPos_{};
    float caretHeight_ = 0, caretDescent_ = 0;
    bool caret_ = false;
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct engine::EnumNames<engine::ui::TextEffect> {
    static constexpr std::array names{"None", "Outline", "Shadow"};
};
