#pragma once
// Turns UI items into vertices for the shader each one needs, grouped into as few draws as the
// list's order allows. A plain rectangle takes a flat fill (opaque ones without blending), a label
// samples the glyph atlas, and only corners, discs, fills and clips take the shape shader, which
// works out an anti-aliased outline per pixel.
//
// Items are drawn in list order, so an item may join an earlier draw of its kind only when no draw
// of another kind since then overlaps it: what it would jump over then does not touch it.
// CPU-side only; GlUiRenderer uploads the streams and issues the draws.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/RenderFrame.h"

namespace platform {

class TextLayouts;

class UiBatcher {
public:
    enum class Material : uint8_t {
        Opaque,  // plain rectangle, alpha 1: flat fill, no blending
        Blend,   // plain rectangle seen through: flat fill, blended
        Text,    // glyphs from the atlas, blended
        Shape,   // rounded corners, discs, rings, fills, clips: the outline worked out per pixel
    };
    /// The vertex streams: Opaque and Blend share the flat one.
    enum class Stream : uint8_t { Flat, Text, Shape, Count };
    static constexpr int kFlatFloats = 6;    // x, y, r, g, b, a
    static constexpr int kTextFloats = 8;    // x, y, u, v, r, g, b, a
    static constexpr int kShapeFloats = 20;  // x, y, u, v, colour, shape, extra, clip

    struct Draw {
        Material material;
        uint32_t firstVertex;  // in the material's stream
        uint32_t vertexCount;
    };
    struct Bounds {
        float x0, y0, x1, y1;  // pixels, top-left origin
        bool overlaps(const Bounds& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };

    static Material materialOf(const UiItem& item);
    static Stream streamOf(Material m) {
        return m == Material::Text ? Stream::Text : m == Material::Shape ? Stream::Shape : Stream::Flat;
    }
    /// The pixels the item's quads reach (rotation and the anti-aliasing margin included).
    static Bounds boundsOf(const UiItem& item, TextLayouts* text);

    /// Forgets the last frame's lists; `text` lays labels out (null: labels draw nothing).
    void begin(TextLayouts* text);
    /// Adds an item to the list being made.
    void add(const UiItem& item);
    /// Ends the list being made; returns its number (from 0 each frame).
    size_t endList();

    std::span<const Draw> draws(size_t list) const;
    const std::vector<float>& vertices(Stream s) const { return streams_[static_cast<size_t>(s)]; }
    /// Quads made since begin().
    int quads() const { return quads_; }

private:
    struct Pending {
        Material material;
        uint32_t batch;                // index into batches_
        uint32_t stagedFirst, floats;  // its vertices in the staging stream
    };
    struct Batch {
        Material material;
        Bounds bounds;
        uint32_t floats = 0;
        uint32_t cursor = 0;  // where its next item goes in the final stream
    };
    /// Where a new item of `m` within `b` may go: the batch it joins, or batches_.size() for a new one.
    uint32_t batchFor(Material m, const Bounds& b) const;
    /// Puts the vertices staged for `m` from `first` on into a batch; `b` is where they reach.
    void place(Material m, size_t first, const Bounds& b);
    /// A rounded rectangle as a flat inside and a rim for the shape shader; false if not worth it.
    bool addInParts(const UiItem& item);
    static void shapeOf(const UiItem& item, float (&shape)[4], float (&extra)[4]);
    void quad(std::vector<float>& out, Stream s, const float (&px)[4], const float (&py)[4],
              const float (&u)[4], const float (&v)[4], const UiItem& it, const float* shape,
              const float* extra);

    TextLayouts* text_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Batch> batches_;
    std::vector<float> staging_[static_cast<size_t>(Stream::Count)];
    std::vector<float> streams_[static_cast<size_t>(Stream::Count)];
    std::vector<Draw> draws_;
    std::vector<size_t> listEnds_;  // end of each list in draws_
    int quads_ = 0;
};

}  // namespace platform
