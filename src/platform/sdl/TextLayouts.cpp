/*
 * Caches glyph layouts per label source, with separate records for the best-fit search and for
 * final placement. Both paths copy the label's layout inputs through assign() and run the font
 * again only when those changed or no result is known yet. Labels without a source share scratch
 * storage and are laid out on each call. endFrame() belongs after the frame's last query, since it
 * drops entries no query touched.
 */
#include "platform/sdl/TextLayouts.h"

#include <algorithm>

namespace platform {

bool TextLayouts::assign(Inputs& in, const UiItem& label, float fontSize, float x, float y,
                         TextVAlign valign) {
    const bool same = in.text == label.text && in.fontSize == fontSize && in.bold == label.bold &&
                      in.wrap == label.wrap && in.align == label.align && in.valign == valign && in.x == x &&
                      in.y == y && in.width == label.width && in.height == label.height;
    if (same) return false;
    in.text = label.text;  // keeps its storage when it is long enough
    in.fontSize = fontSize;
    in.bold = label.bold;
    in.wrap = label.wrap;
    in.align = label.align;
    in.valign = valign;
    in.x = x;
    in.y = y;
    in.width = label.width;
    in.height = label.height;
    return true;
}

void TextLayouts::layOut(const Inputs& in, std::vector<GlyphQuad>& out) {
    out.clear();
    ++layouts_;
    font_->layout(in.text, in.fontSize, in.bold, in.wrap, in.align, in.valign, in.x, in.y, in.width,
                  in.height, out);
}

TextLayouts::Entry* TextLayouts::entryOf(const UiItem& label) {
    if (!label.source) return nullptr;
    Entry& e = entries_[label.source];
    e.used = true;
    return &e;
}

float TextLayouts::fittedSize(const UiItem& label, float minSize, float maxSize) {
    if (!font_) return std::max(maxSize, minSize);
    Entry* e = entryOf(label);
    Fit* fit = e ? &e->fit : nullptr;
    // The probes lay the label out at its top-left; only the box's size matters.
    Inputs& in = fit ? fit->inputs : scratchInputs_;
    // Size 0 stands in for the font size, which is the answer sought. The search puts 0 back when
    // it ends, so this comparison can match next time.
    const bool changed = assign(in, label, 0, 0, 0, TextVAlign::Top);
    if (fit && fit->known && !changed && fit->minSize == minSize && fit->maxSize == maxSize) return fit->size;
    float size = maxSize;
    // Never probes minSize itself: from 22.5 down to 20 it tries 22.5, 21.5 and 20.5, then 19.5
    // ends the loop and is raised to 20.
    for (; size > minSize; size -= 1) {
        in.fontSize = size;
        layOut(in, scratch_);
        float bottom = 0, right = 0;
        for (const GlyphQuad& g : scratch_) {
            bottom = std::max(bottom, g.y1);
            right = std::max(right, g.x1);
        }
        if (bottom <= label.height && right <= label.width + 0.5f) break;
    }
    in.fontSize = 0;
    size = std::max(size, minSize);
    if (fit) {
        fit->minSize = minSize;
        fit->maxSize = maxSize;
        fit->size = size;
        fit->known = true;
    }
    return size;
}

std::span<const GlyphQuad> TextLayouts::glyphs(const UiItem& label) {
    if (!font_) return {};
    Entry* e = entryOf(label);
    if (!e) {
        assign(scratchInputs_, label, label.fontSize, label.x, label.y, label.valign);
        layOut(scratchInputs_, scratch_);
        return scratch_;
    }
    Layout& l = e->layout;
    // assign() has to come first because it fills the inputs; the known flag catches a new entry
    // whose label equals the default inputs.
    if (assign(l.inputs, label, label.fontSize, label.x, label.y, label.valign) || !l.known) {
        layOut(l.inputs, l.glyphs);
        l.known = true;
    }
    return l.glyphs;
}

void TextLayouts::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            it = entries_.erase(it);
        } else {
            // The label must be asked for again next frame to keep its entry.
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace platform
