/*
 * Stages vertices for UI items according to the shader they need, then lays the staged runs out so
 * that each batch becomes one contiguous draw. For an item, add() picks a material and writes
 * quads to that material's staging stream, and place() books the run to a batch. The final streams
 * stay untouched until endList(), which reserves a range per batch and copies the runs in. A frame
 * is begin(), then for each list its add() calls and one endList(), after which draws() and
 * vertices() hold the result. The lists of a frame share the streams, so vertex offsets count from
 * the frame's start.
 */
#include "platform/sdl/UiBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/trigonometric.hpp>
#include <limits>

#include "platform/sdl/TextLayouts.h"

namespace platform {
namespace {

constexpr int floatsOf(UiBatcher::Stream s) {
    return s == UiBatcher::Stream::Flat   ? UiBatcher::kFlatFloats
           : s == UiBatcher::Stream::Text ? UiBatcher::kTextFloats
                                          : UiBatcher::kShapeFloats;
}

void extend(UiBatcher::Bounds& b, const UiBatcher::Bounds& o) {
    b.x0 = std::min(b.x0, o.x0);
    b.y0 = std::min(b.y0, o.y0);
    b.x1 = std::max(b.x1, o.x1);
    b.y1 = std::max(b.y1, o.y1);
}

// An inside-out box: extending it by a point gives just that point, and left as it is it overlaps
// nothing. An item without quads therefore has these bounds.
constexpr UiBatcher::Bounds kEmpty{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::lowest(),
                                   std::numeric_limits<float>::lowest()};

/// Calls fn(px, py, u, v) for each quad of the item, its corners turned about the pivot.
template <typename Fn>
void forEachQuad(const UiItem& it, TextLayouts* text, Fn&& fn) {
    const float r = glm::radians(it.rotation), cs = std::cos(r), sn = std::sin(r);
    auto emit = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
        if (it.rotation != 0) {
            // Counter-clockwise on screen, where y runs down.
            for (int k = 0; k < 4; ++k) {
                const float dx = px[k] - it.pivotX, dy = py[k] - it.pivotY;
                // With the pivot at 0, 0 and a turn of 90 degrees, the corner (10, 0) lands on (0,
                // -10), which is up on screen.
                px[k] = it.pivotX + dx * cs + dy * sn;
                py[k] = it.pivotY - dx * sn + dy * cs;
            }
        }
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        fn(px, py, us, vs);
    };
    // An invisible item gives no quads, so it neither costs vertices nor blocks later items from
    // joining earlier batches.
    if (it.color.a <= 0) return;
    if (it.kind == UiItem::Kind::Text) {
        if (it.text.empty() || !text) return;
        for (const GlyphQuad& g : text->glyphs(it)) emit(g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1);
        return;
    }
    // For everything but text, u and v are pixel offsets from the item's centre, taken before the
    // turn. A 40 by 20 item runs from -21 to 21 in u with its margin, whatever its rotation.
    const float hw = it.width * 0.5f, hh = it.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    // One pixel of margin so that the anti-aliased edge is not cut (a plain rectangle covers it too).
    emit(it.x - 1, it.y - 1, it.x + it.width + 1, it.y + it.height + 1, -hw - 1, -hh - 1, hw + 1, hh + 1);
}

}  // namespace

// A clip width of 0 still counts as a clip; only a negative one means none. Clipped text goes to
// Shape because the text stream has no room for the clip rectangle. The radius is held to half the
// shorter side before the test, so one on an item of no width or height does not count.
UiBatcher::Material UiBatcher::materialOf(const UiItem& it) {
    const bool clipped = it.clipW >= 0;
    if (it.kind == UiItem::Kind::Text) return clipped ? Material::Shape : Material::Text;
    if (it.kind == UiItem::Kind::Circle || clipped || it.fillMethod != 0) return Material::Shape;
    if (std::min(it.cornerRadius, std::min(it.width, it.height) * 0.5f) > 0) return Material::Shape;
    return it.color.a >= 1 ? Material::Opaque : Material::Blend;
}

UiBatcher::Bounds UiBatcher::boundsOf(const UiItem& item, TextLayouts* text) {
    Bounds b = kEmpty;
    forEachQuad(item, text,
                [&](const float(&px)[4], const float(&py)[4], const float(&)[4], const float(&)[4]) {
                    for (int k = 0; k < 4; ++k) extend(b, {px[k], py[k], px[k], py[k]});
                });
    return b;
}

// Clearing keeps the vectors' capacity for the next frame. The staging streams, batches_ and
// pending_ are not touched here: endList() empties them, so every list has to be ended before the
// next begin().
void UiBatcher::begin(TextLayouts* text) {
    text_ = text;
    for (auto& s : streams_) s.clear();
    draws_.clear();
    listEnds_.clear();
    quads_ = 0;
}

void UiBatcher::quad(std::vector<float>& out, Stream s, const float (&px)[4], const float (&py)[4],
                     const float (&u)[4], const float (&v)[4], const UiItem& it, const float* shape,
                     const float* extra) {
    const engine::Color& c = it.color;
    for (int k : {0, 1, 2, 0, 2, 3}) {
        switch (s) {
            case Stream::Flat:
                out.insert(out.end(), {px[k], py[k], c.r, c.g, c.b, c.a});
                break;
            case Stream::Text:
                out.insert(out.end(), {px[k], py[k], u[k], v[k], c.r, c.g, c.b, c.a});
                break;
            case Stream::Shape:
                out.insert(out.end(), {px[k],    py[k],    u[k],     v[k],     c.r,      c.g,      c.b,
                                       c.a,      shape[0], shape[1], shape[2], shape[3], extra[0], extra[1],
                                       extra[2], extra[3], it.clipX, it.clipY, it.clipW, it.clipH});
                break;
            case Stream::Count:
                break;
        }
    }
    ++quads_;
}

void UiBatcher::add(const UiItem& it) {
    const Material m = materialOf(it);
    if (m == Material::Shape && addInParts(it)) return;
    const Stream s = streamOf(m);
    std::vector<float>& out = staging_[static_cast<size_t>(s)];
    const size_t first = out.size();
    float shape[4] = {0, 0, 0, 1}, extra[4] = {0, 0, 0, 0};  // a label's (the shape shader's mode 1)
    // A clipped label keeps the values above, and its u and v stay atlas coordinates.
    if (m == Material::Shape && it.kind != UiItem::Kind::Text) shapeOf(it, shape, extra);
    Bounds b = kEmpty;
    forEachQuad(it, text_,
                [&](const float(&px)[4], const float(&py)[4], const float(&u)[4], const float(&v)[4]) {
                    quad(out, s, px, py, u, v, it, shape, extra);
                    for (int k = 0; k < 4; ++k) extend(b, {px[k], py[k], px[k], py[k]});
                });
    // b is the upright box around the turned corners. If no quad was made, the run is empty and
    // place() ignores it.
    place(m, first, b);
}

// Packs the item's outline and fill for the shape stream. The last number carries two things: the
// origin, plus 4 when the fill runs counter-clockwise, so origin 2 becomes 6.
void UiBatcher::shapeOf(const UiItem& it, float (&shape)[4], float (&extra)[4]) {
    shape[0] = it.width * 0.5f;
    shape[1] = it.height * 0.5f;
    shape[2] = it.cornerRadius;
    shape[3] = it.kind == UiItem::Kind::Circle ? 2.0f : 0.0f;
    extra[0] = static_cast<float>(it.fillMethod);
    extra[1] = std::clamp(it.fill, 0.0f, 1.0f);
    extra[2] = it.ring;
    extra[3] = static_cast<float>(it.fillOrigin + (it.fillClockwise ? 0 : 4));
}

bool UiBatcher::addInParts(const UiItem& it) {
    // A rounded rectangle as it stands (no fill, clip or turn): only its corners and a rim of a
    // pixel or two need the outline worked out; its inside is a flat fill.
    if (it.kind != UiItem::Kind::Rect || it.fillMethod != 0 || it.clipW >= 0 || it.rotation != 0 ||
        it.color.a <= 0)
        return false;
    const float x0 = it.x, y0 = it.y, x1 = it.x + it.width, y1 = it.y + it.height;
    const float hw = it.width * 0.5f, hh = it.height * 0.5f, r = std::min(it.cornerRadius, std::min(hw, hh));
    // Pixel centres at least half a pixel inside the outline are covered in full; a pixel in
    // keeps that clear of rounding.
    const float inner = (it.width - 2) * (it.height - 2 * r) + 2 * (it.width - 2 * r) * (r - 1);
    // Splitting pays only if the flat inside is at least half the area. A 100 by 40 item with
    // radius 8 has 98 * 24 + 2 * 84 * 7 = 3528 of 4000 pixels inside and is split; a 20 by 20 one
    // has 128 of 400 and stays whole. A false return comes before anything is staged, so add() can
    // carry on as usual.
    if (r <= 1 || it.width <= 2 * r || inner < 0.5f * it.width * it.height) return false;
    const float cx = x0 + hw, cy = y0 + hh;
    auto rect = [&](std::vector<float>& out, Stream s, float ax, float ay, float bx, float by,
                    const float* shape, const float* extra) {
        if (bx <= ax || by <= ay) return;
        const float px[4] = {ax, bx, bx, ax}, py[4] = {ay, ay, by, by};
        // Offsets are from the centre of the whole item, not of the piece, so every piece of the
        // rim is measured against the same outline.
        const float u[4] = {ax - cx, bx - cx, bx - cx, ax - cx}, v[4] = {ay - cy, ay - cy, by - cy, by - cy};
        quad(out, s, px, py, u, v, it, shape, extra);
    };
    // The inside: a middle band between the straight sides, and the bands above and below it
    // between the corners.
    const Material flat = it.color.a >= 1 ? Material::Opaque : Material::Blend;
    std::vector<float>& flatOut = staging_[static_cast<size_t>(Stream::Flat)];
    size_t first = flatOut.size();
    // For the 100 by 40 example at 0, 0 the bands are (1, 8) to (99, 32), (8, 1) to (92, 8) and
    // (8, 32) to (92, 39). When the height is twice the radius the middle one is empty and rect()
    // drops it.
    rect(flatOut, Stream::Flat, x0 + 1, y0 + r, x1 - 1, y1 - r, nullptr, nullptr);
    rect(flatOut, Stream::Flat, x0 + r, y0 + 1, x1 - r, y0 + r, nullptr, nullptr);
    rect(flatOut, Stream::Flat, x0 + r, y1 - r, x1 - r, y1 - 1, nullptr, nullptr);
    place(flat, first, {x0 + 1, y0 + 1, x1 - 1, y1 - 1});
    // The rim: the four corners and the strips along the sides, a pixel of margin outside.
    float shape[4], extra[4];
    shapeOf(it, shape, extra);
    std::vector<float>& rim = staging_[static_cast<size_t>(Stream::Shape)];
    first = rim.size();
    // These pieces share edges with the bands but do not overlap them or each other; an overlap
    // would blend a see-through colour twice.
    rect(rim, Stream::Shape, x0 - 1, y0 - 1, x0 + r, y0 + r, shape, extra);
    rect(rim, Stream::Shape, x1 - r, y0 - 1, x1 + 1, y0 + r, shape, extra);
    rect(rim, Stream::Shape, x0 - 1, y1 - r, x0 + r, y1 + 1, shape, extra);
    rect(rim, Stream::Shape, x1 - r, y1 - r, x1 + 1, y1 + 1, shape, extra);
    rect(rim, Stream::Shape, x0 + r, y0 - 1, x1 - r, y0 + 1, shape, extra);
    rect(rim, Stream::Shape, x0 + r, y1 - 1, x1 - r, y1 + 1, shape, extra);
    rect(rim, Stream::Shape, x0 - 1, y0 + r, x0 + 1, y1 - r, shape, extra);
    rect(rim, Stream::Shape, x1 - 1, y0 + r, x1 + 1, y1 - r, shape, extra);
    place(Material::Shape, first, {x0 - 1, y0 - 1, x1 + 1, y1 + 1});
    return true;
}

// The run is everything from first to the stream's current end, so this has to be called before
// anything else is staged there. Opaque and Blend runs mix in the flat staging stream and are told
// apart by their pending entries.
void UiBatcher::place(Material m, size_t first, const Bounds& b) {
    const size_t end = staging_[static_cast<size_t>(streamOf(m))].size();
    if (end == first) return;
    const uint32_t batch = batchFor(m, b);
    if (batch == batches_.size())
        batches_.push_back({m, b});
    else
        extend(batches_[batch].bounds, b);
    const auto floats = static_cast<uint32_t>(end - first);
    batches_[batch].floats += floats;
    pending_.push_back({m, batch, static_cast<uint32_t>(first), floats});
}

// Walks back from the newest batch. Two separate rounded rectangles give two batches: the second
// one's inside passes over the first rim, which it does not touch, and joins the first inside,
// then its rim joins the first rim. If they overlapped, the second inside would stop at that rim
// and start a new batch. A batch's bounds are one box around all its items, so a gap between them
// also counts as touched.
uint32_t UiBatcher::batchFor(Material m, const Bounds& b) const {
    for (size_t i = batches_.size(); i-- > 0;) {
        if (batches_[i].material == m) return static_cast<uint32_t>(i);
        if (batches_[i].bounds.overlaps(b)) break;
    }
    return static_cast<uint32_t>(batches_.size());
}

// The first pass gives each batch its range and draw, the second copies the runs in the order they
// were added, which keeps overlapping items of one batch in list order. A list without items still
// gets a number and an empty range.
size_t UiBatcher::endList() {
    for (Batch& b : batches_) {
        const Stream s = streamOf(b.material);
        std::vector<float>& out = streams_[static_cast<size_t>(s)];
        b.cursor = static_cast<uint32_t>(out.size());
        out.resize(out.size() + b.floats);
        const int n = floatsOf(s);
        // From floats to vertices: a text batch at float 96 with 48 floats starts at vertex 12 and
        // has 6.
        draws_.push_back({b.material, b.cursor / n, b.floats / n});
    }
    for (const Pending& p : pending_) {
        const auto s = static_cast<size_t>(streamOf(p.material));
        Batch& b = batches_[p.batch];
        std::memcpy(streams_[s].data() + b.cursor, staging_[s].data() + p.stagedFirst,
                    p.floats * sizeof(float));
        b.cursor += p.floats;
    }
    pending_.clear();
    batches_.clear();
    for (auto& s : staging_) s.clear();
    listEnds_.push_back(draws_.size());
    return listEnds_.size() - 1;
}

std::span<const UiBatcher::Draw> UiBatcher::draws(size_t list) const {
    if (list >= listEnds_.size()) return {};
    // With ends of 3, 3 and 7, list 1 is empty and list 2 covers draws 3 to 6.
    const size_t begin = list == 0 ? 0 : listEnds_[list - 1];
    return {draws_.data() + begin, listEnds_[list] - begin};
}

}  // namespace platform
