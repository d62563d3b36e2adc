#pragma once
// Where the game's picture goes in a window's drawable. A scene keeps its declared orientation:
// when the drawable (inside its safe area) has the other one, the game is drawn in a centred box
// of the scene's orientation and the rest are bars; notches and rounded corners (the safe-area
// insets) are always bars, so nothing the player must see or touch lies under them.
#include "engine/core/Screen.h"

namespace platform {

/// Pixels of the drawable that cut-outs cover, from each edge.
struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

/// A box in drawable pixels, from the bottom-left corner (as GL and the engine's input count).
struct PixelBox {
    int x = 0, y = 0, width = 1, height = 1;
    bool operator==(const PixelBox&) const = default;
};

class Letterbox {
public:
    /// The game's box in a drawable of `width` x `height`: the safe area, or in the other
    /// orientation the largest box of the shape the scenes are designed at (16:9 or 9:16) in it.
    static PixelBox fit(int width, int height, engine::Orientation orientation, const SafeInsets& safe = {});
};

}  // namespace platform
