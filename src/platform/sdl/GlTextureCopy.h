#pragma once
// Copies a colour texture onto the bound framebuffer with a shader of ours: a quad over the
// box, a texel for each pixel when the sizes match, scaled with bilinear filtering while they
// differ (a resize on its way). The driver's own blit would build shaders that no cache keeps, at
// a cost the first frame of every start would pay again.
#include "platform/sdl/Letterbox.h"

namespace platform {

class GlTextureCopy {
public:
    /// Draws `texture` (width x height texels) over `box` of the bound framebuffer (drawable
    /// pixels from the bottom left), with blending, depth test and culling off.
    void draw(unsigned texture, int width, int height, const PixelBox& box);
    /// Links the program if it is not yet.
    void warmUp();
    /// The context died: its names mean nothing now.
    void forgetContext() { program_ = vao_ = 0; }
    /// Deletes the GL objects while the context is still alive.
    void releaseContext();

private:
    unsigned program_ = 0, vao_ = 0;
    int uTex_ = -1;
};

}  // namespace platform
