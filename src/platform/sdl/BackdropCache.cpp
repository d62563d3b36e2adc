/*
 * Compares each frame's items with the last frame's by position, picks the settled ones that
 * nothing left out lies beneath, and decides whether a picture of them pays. An item inserted
 * early shifts those after it, which usually restarts their counts.
 */
#include "platform/sdl/BackdropCache.h"

#include <algorithm>

namespace platform {
namespace {

// Below this many screens of kept pixels, drawing the picture costs about what it saves.
constexpr float kWorthScreens = 1.5f;

float visibleArea(const UiBatcher::Bounds& b, int width, int height) {
    const float w = std::min(b.x1, static_cast<float>(width)) - std::max(b.x0, 0.0f);
    const float h = std::min(b.y1, static_cast<float>(height)) - std::max(b.y0, 0.0f);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

void BackdropCache::update(std::span<const UiItem> items, const engine::Color& clear, int width, int height,
                           TextLayouts* text) {
    if (!(clear == clear_) || width != width_ || height != height_) {
        clear_ = clear;
        width_ = width;
        height_ = height;
        drawn_ = false;
    }
    const size_t n = items.size(), seen = std::min(n, last_.size());
    last_.resize(n);
    same_.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (i < seen && items[i] == last_[i]) {
            // Capped, so the count cannot wrap; an item qualifies on its 120th unchanged
            // comparison.
            same_[i] = std::min(same_[i] + 1, kSettleFrames);
        } else {
            same_[i] = 0;
            last_[i] = items[i];
        }
    }
    kept_.assign(n, 0);
    left_.clear();
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const UiBatcher::Bounds b = UiBatcher::boundsOf(items[i], text);
        // Only earlier items that stay out matter: the picture is drawn first, so they would
        // wrongly cover this one.
        const bool under = std::any_of(left_.begin(), left_.end(),
                                       [&](const UiBatcher::Bounds& o) { return o.overlaps(b); });
        if (same_[i] >= kSettleFrames && !under) {
            kept_[i] = 1;
            area += visibleArea(b, width, height);
        } else {
            left_.push_back(b);
        }
    }
    // Overlapping items each count: 1280 x 720 needs 1,382,400 pixels in total.
    active_ = area >= kWorthScreens * static_cast<float>(width) * static_cast<float>(height);
    // While inactive, the drawn set is remembered, so the same set can return without a redraw.
    stale_ = active_ && (!drawn_ || kept_ != inPicture_);
    if (stale_) {
        inPicture_ = kept_;
        drawn_ = true;
    }
}

}  // namespace platform
