#include "platform/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelBox Letterbox::fit(int width, int height, engine::Orientation orientation, const SafeInsets& safe) {
    // Insets that would leave nothing are a page still laying itself out: ignore them.
    const int left = std::max(0, safe.left), right = std::max(0, safe.right);
    const int top = std::max(0, safe.top), bottom = std::max(0, safe.bottom);
    PixelBox box{left, bottom, width - left - right, height - top - bottom};
    if (box.width < 2 || box.height < 2) box = {0, 0, std::max(1, width), std::max(1, height)};
    if (orientation == engine::Orientation::Any) return box;
    const bool wide = box.width >= box.height;
    if ((orientation == engine::Orientation::Landscape) == wide) return box;
    // The other orientation: a box of the designed shape, as large as fits, centred.
    constexpr double kLong = 16.0, kShort = 9.0;
    const double aspect = orientation == engine::Orientation::Landscape ? kLong / kShort : kShort / kLong;
    int w = box.width, h = static_cast<int>(std::lround(box.width / aspect));
    if (h > box.height) {
        h = box.height;
        w = static_cast<int>(std::lround(box.height * aspect));
    }
    w = std::max(1, w);
    h = std::max(1, h);
    return {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h};
}

}  // namespace platform
