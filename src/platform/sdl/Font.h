#pragma once
// Text for the UI: DejaVu faces baked once into one 8-bit glyph atlas with stb_truetype, and a
// layout that turns a label (size, box, alignment, wrapping) into textured quads. Everything here is
// CPU-side; the renderer uploads the atlas and can upload it again after a lost context.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/RenderFrame.h"

namespace platform {

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, top-left origin
    float s0, t0, s1, t1;  // atlas coordinates
};

class FontAtlas {
public:
    /// What a bake has to say (an unreadable font is an error, a full atlas a warning).
    struct Problem {
        bool error;
        std::string text;
    };
    /// Bakes DejaVuSans and DejaVuSans-Bold from `fontDir`; null if unreadable. Logs nothing, so
    /// that it can run on a worker thread: the problems are handed back.
    static std::unique_ptr<FontAtlas> bake(const std::string& fontDir, std::vector<Problem>& problems);
    /// bake() with its problems logged.
    static std::unique_ptr<FontAtlas> load(const std::string& fontDir);
    ~FontAtlas();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// The atlas halved down to 1 x 1 (level 1 first). Made here rather than by the driver: the
    /// driver's mipmap pass costs a software rasteriser far more than this loop, and the values
    /// are the ones it would make (each texel the rounded mean of the rounded means of two rows).
    const std::vector<std::vector<uint8_t>>& mipLevels() const { return mipLevels_; }

    /// Lays out `text` inside the box; appends quads. Lines wrap at spaces when `wrap` is set.
    void layout(std::string_view text, float fontSize, bool bold, bool wrap, TextAlign align,
                TextVAlign valign, float boxX, float boxY, float boxW, float boxH,
                std::vector<GlyphQuad>& out) const;
    /// Width in pixels of one line of text at `fontSize` (no wrapping).
    float measure(std::string_view text, float fontSize, bool bold) const;
    /// Line advance in pixels at `fontSize`.
    float lineHeight(float fontSize) const;

private:
    struct Face;
    FontAtlas() = default;
    const Face& face(bool bold) const;
    float advanceOf(const Face& f, uint32_t cp) const;

    void makeMipLevels();

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<std::vector<uint8_t>> mipLevels_;
    // The lines of the label being laid out, kept between calls so that a frame of labels
    // allocates nothing.
    mutable std::vector<std::string_view> lines_;
    std::unique_ptr<Face> faces_[2];
};

/// Decodes one UTF-8 code point and moves `i` past it (invalid bytes read as '?').
uint32_t nextCodePoint(std::string_view s, size_t& i);

}  // namespace platform
