#pragma once
// Decides which backdrop items (the canvases drawn under every view, such as the menu's sky) are
// kept in a picture drawn once, instead of being drawn again every frame. An item goes into the
// picture once it has looked the same for a while, and only if nothing drawn before it stays out
// of the picture where it lies: the items left out are then drawn over the picture in their order,
// and what they would have covered is not in it. The picture is drawn again when the set changes.
// CPU-side only; GlUiRenderer keeps the picture.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/RenderFrame.h"
#include "platform/sdl/UiBatcher.h"

namespace platform {

class TextLayouts;

class BackdropCache {
public:
    /// Frames an item must look the same before it is kept (longer than a blinking star rests).
    static constexpr uint32_t kSettleFrames = 120;

    /// Compares this frame's backdrop items with the last frame's and makes up the set.
    void update(std::span<const UiItem> items, const engine::Color& clear, int width, int height,
                TextLayouts* text);
    /// The picture stands in for the kept items (and the clear) this frame.
    bool active() const { return active_; }
    /// The picture must be drawn (again) before it is used this frame; the caller then draws it.
    bool stale() const { return stale_; }
    bool kept(size_t item) const { return active_ && item < kept_.size() && kept_[item]; }
    /// The picture is gone (a lost context, a new target): draw it again when next used.
    void forget() { drawn_ = false; }

private:
    std::vector<UiItem> last_;
    std::vector<uint32_t> same_;      // frames each item has looked as it does
    std::vector<uint8_t> kept_;       // this frame's set
    std::vector<uint8_t> inPicture_;  // the set the picture was drawn with
    std::vector<UiBatcher::Bounds> left_;
    engine::Color clear_{-1, -1, -1, -1};
    int width_ = 0, height_ = 0;
    bool active_ = false, stale_ = false, drawn_ = false;
};

}  // namespace platform
