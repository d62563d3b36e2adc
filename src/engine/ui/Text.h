#pragma once
// A text label. The front end lays the glyphs out; this holds what to draw and how.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnums.h"

namespace engine {

/// Vertical × horizontal placement of the text inside its rect; named "UpperLeft" ... "LowerRight"
/// in data (or 0..8 in this order).
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// 0 left, 1 centre, 2 right / 0 upper, 1 middle, 2 lower.
inline int horizontalIndex(TextAlignment a) { return static_cast<int>(a) % 3; }
inline int verticalIndex(TextAlignment a) { return static_cast<int>(a) / 3; }

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    void setText(std::string_view s);
    /// Font size in canvas units (the canvas scale turns it into pixels).
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a);
    bool bold() const { return bold_; }
    void setBold(bool on);
    /// Wrap long lines at the rect's width (otherwise they overflow).
    bool wrap() const { return wrap_; }
    void setWrap(bool on);
    /// Shrink the font (down to minFontSize, up to maxFontSize) so the text fits its rect.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on);
    int minFontSize() const { return minFontSize_; }
    int maxFontSize() const { return maxFontSize_; }
    void setFontSizeRange(int minSize, int maxSize);

private:
    friend struct TextAccess;
    std::string text_;
    int fontSize_ = 14;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
    bool bestFit_ = false;
    int minFontSize_ = 10;
    int maxFontSize_ = 40;
};

}  // namespace engine

ENGINE_UI_NAMED_ENUM(TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
