#pragma once
// Draws a frame's UI with GL ES 3.0: each item with the shader it needs (UiBatcher sorts them into
// draws), every vertex of the frame uploaded once into buffers kept from frame to frame, and the
// backdrop's settled items kept in a picture of their own (BackdropCache decides which).
//
// A frame's UI comes in up to four lists, drawn where GlRenderer puts them: the backdrop's picture
// (drawn into it only when it is stale), the backdrop items left out of it, the canvases, and the
// overlay (touch controls, help).
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/sdl/BackdropCache.h"
#include "platform/sdl/GlTextureCopy.h"
#include "platform/sdl/RenderFrame.h"
#include "platform/sdl/UiBatcher.h"

namespace platform {

class FontAtlas;
class TextLayouts;

class GlUiRenderer {
public:
    enum List : size_t { Picture, Backdrop, Canvases, Overlay, ListCount };

    explicit GlUiRenderer(GlTextureCopy& copy) : copy_(copy) {}

    /// Makes the buffers and the glyph atlas's texture (null: labels draw nothing).
    void build(const FontAtlas* font);
    /// Links every program not linked yet (the first frame links only those it draws with).
    void warmUp();
    void forgetContext();
    void releaseContext();

    /// Sorts the frame's UI into its lists and uploads their vertices; the first call of a frame,
    /// before anything is drawn (an upload then never waits for the frame's own draws).
    void prepare(const RenderFrame& frame, TextLayouts* text);
    /// The backdrop's picture stands in for the frame's clear and its settled items this frame.
    bool pictureCovers() const { return cache_.active(); }
    /// Draws the picture again if it is stale (into its own target: bind yours again after).
    void refreshPicture(const RenderFrame& frame);
    /// Draws a list into `box` of the bound framebuffer (drawable pixels from the bottom left: where
    /// the frame goes). The picture list copies the picture, if it is used this frame.
    void draw(List list, const PixelBox& box);

    int quads() const { return batcher_.quads(); }
    /// Draw calls since prepare().
    int drawCalls() const { return drawCalls_; }

private:
    struct Program {
        unsigned id = 0;
        int uScreen = -1, uTex = -1;
    };
    enum class Shader : uint8_t { Flat, Text, Shape, Count };
    const Program& program(Shader s);
    void ensurePicture(int width, int height);
    void drawBatches(size_t list, const PixelBox& box);

    GlTextureCopy& copy_;
    UiBatcher batcher_;
    BackdropCache cache_;
    std::array<size_t, ListCount> lists_{};
    float screenW_ = 1, screenH_ = 1;
    int drawCalls_ = 0;

    bool built_ = false;
    std::array<Program, static_cast<size_t>(Shader::Count)> programs_{};
    std::array<unsigned, static_cast<size_t>(UiBatcher::Stream::Count)> vaos_{}, vbos_{};
    std::array<size_t, static_cast<size_t>(UiBatcher::Stream::Count)> capacities_{};
    unsigned fontTexture_ = 0;
    unsigned pictureFbo_ = 0, pictureTex_ = 0;
    int pictureW_ = 0, pictureH_ = 0;
};

}  // namespace platform
