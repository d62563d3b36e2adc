#pragma once
// Labels laid out once and kept: a label is laid out again only when its text, size, style,
// alignment or box changed, into storage it keeps, so a screen of unchanged labels lays out
// nothing and allocates nothing. Labels are told apart by what drew them (UiItem::source).
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/Font.h"
#include "platform/sdl/RenderFrame.h"

namespace platform {

class TextLayouts {
public:
    /// `font` may be null: then there is nothing to lay out.
    explicit TextLayouts(const FontAtlas* font) : font_(font) {}

    const FontAtlas* font() const { return font_; }
    /// The largest size, in whole steps from `maxSize` down to `minSize`, at which the label's
    /// lines fit its box (best-fit labels). Ignores the label's own font size and placement.
    float fittedSize(const UiItem& label, float minSize, float maxSize);
    /// The label's glyphs, placed in its box (pixels, top-left origin). Valid until the next call.
    std::span<const GlyphQuad> glyphs(const UiItem& label);
    /// Forgets the labels that were not asked for since the last call (gone from the screen).
    void endFrame();
    /// Layouts made so far; a frame whose labels did not change adds none.
    uint64_t layoutCount() const { return layouts_; }

private:
    /// What a layout depends on.
    struct Inputs {
        std::string text;
        float fontSize = 0;
        bool bold = false, wrap = false;
        TextAlign align = TextAlign::Left;
        TextVAlign valign = TextVAlign::Top;
        float x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Inputs&) const = default;
    };
    struct Fit {
        Inputs inputs;
        float minSize = 0, maxSize = 0;
        float size = 0;
        bool known = false;
    };
    struct Layout {
        Inputs inputs;
        std::vector<GlyphQuad> glyphs;
        bool known = false;
    };
    struct Entry {
        Fit fit;
        Layout layout;
        bool used = false;
    };
    /// Lays `in` out into `out` (emptied first).
    void layOut(const Inputs& in, std::vector<GlyphQuad>& out);
    Entry* entryOf(const UiItem& label);
    /// `in` = the label's inputs; false if they already were (no allocation either way once warm).
    static bool assign(Inputs& in, const UiItem& label, float fontSize, float x, float y, TextVAlign valign);

    const FontAtlas* font_;
    std::unordered_map<const void*, Entry> entries_;
    Inputs scratchInputs_;
    std::vector<GlyphQuad> scratch_;  // labels with no source, and best-fit probes
    uint64_t layouts_ = 0;
};

}  // namespace platform
