/*
 * Stores the content and style of a label and reports real changes to them. Each setter compares
 * first and calls markChanged only when something differs, so game code can write the same score
 * every frame without marking a change. Scene data goes through these setters too, and so gets the
 * same limits on font sizes.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Writes a value as its name, or as a plain integer when it has none.
ENGINE_UI_NAMED_ENUM_CODEC(TextAlignment)

Text::Text() = default;

void Text::setText(std::string_view s) {
    if (s == text_) return;
    text_.assign(s);
    markChanged();
}

void Text::setFontSize(int size) {
    // A negative size becomes 0.
    size = std::max(0, size);
    if (size == fontSize_) return;
    fontSize_ = size;
    markChanged();
}

void Text::setAlignment(TextAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    markChanged();
}

void Text::setBold(bool on) {
    if (on == bold_) return;
    bold_ = on;
    markChanged();
}

void Text::setWrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    markChanged();
}

void Text::setBestFit(bool on) {
    if (on == bestFit_) return;
    bestFit_ = on;
    markChanged();
}

void Text::setFontSizeRange(int minSize, int maxSize) {
    // The minimum wins a conflict: 20 and 12 become 20..20, and -5 and 30 become 0..30.
    minSize = std::max(0, minSize);
    maxSize = std::max(minSize, maxSize);
    if (minSize == minFontSize_ && maxSize == maxFontSize_) return;
    minFontSize_ = minSize;
    maxFontSize_ = maxSize;
    markChanged();
}

ENGINE_REGISTER(Text, "Text") {
    t.base<Graphic>();
    t.property<std::string>(
        "text", [](const Text& x) { return x.text(); }, [](Text& x, std::string v) { x.setText(v); });
    t.property<int>(
        "fontSize", [](const Text& x) { return x.fontSize(); }, [](Text& x, int v) { x.setFontSize(v); });
    t.property<TextAlignment>(
        "alignment", [](const Text& x) { return x.alignment(); },
        [](Text& x, TextAlignment v) { x.setAlignment(v); });
    t.property<bool>(
        "bold", [](const Text& x) { return x.bold(); }, [](Text& x, bool v) { x.setBold(v); });
    t.property<bool>(
        "wrap", [](const Text& x) { return x.wrap(); }, [](Text& x, bool v) { x.setWrap(v); });
    t.property<bool>(
        "bestFit", [](const Text& x) { return x.bestFit(); }, [](Text& x, bool v) { x.setBestFit(v); });
    // Written one at a time in data: each end pushes the other along rather than failing.
    t.property<int>(
        "minFontSize", [](const Text& x) { return x.minFontSize(); },
        [](Text& x, int v) { x.setFontSizeRange(v, std::max(v, x.maxFontSize())); });
    // Starting from 10..40, writing a maximum of 8 gives 8..8, while writing a minimum of 50 gives
    // 50..50.
    t.property<int>(
        "maxFontSize", [](const Text& x) { return x.maxFontSize(); },
        [](Text& x, int v) { x.setFontSizeRange(std::min(v, x.minFontSize()), v); });
    t.op("SetText", &Text::setText);
}

}  // namespace engine
