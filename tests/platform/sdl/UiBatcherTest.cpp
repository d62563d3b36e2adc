// How UI items are sorted into draws: the shader each needs, draws merged only where the list's
// order allows it, and rounded rectangles cut into a flat inside and a rim that together cover
// their quad once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/UiBatcher.h"

namespace platform {
namespace {

using Material = UiBatcher::Material;

UiItem rect(float x, float y, float w, float h, float alpha = 1, float radius = 0) {
    UiItem it;
    it.x = x;
    it.y = y;
    it.width = w;
    it.height = h;
    it.color = {0.5f, 0.5f, 0.5f, alpha};
    it.cornerRadius = radius;
    return it;
}

TEST(UiBatcherTest, EachItemTakesTheShaderItNeeds) {
    struct Case {
        const char* what;
        UiItem item;
        Material material;
    };
    UiItem circle = rect(0, 0, 10, 10), filled = rect(0, 0, 10, 10), clipped = rect(0, 0, 10, 10);
    circle.kind = UiItem::Kind::Circle;
    filled.fillMethod = 1;
    clipped.clipW = clipped.clipH = 5;
    UiItem label, clippedLabel;
    label.kind = clippedLabel.kind = UiItem::Kind::Text;
    label.text = clippedLabel.text = "A";
    clippedLabel.clipW = clippedLabel.clipH = 5;
    const Case cases[] = {
        {"opaque plain rectangle", rect(0, 0, 10, 10), Material::Opaque},
        {"seen-through plain rectangle", rect(0, 0, 10, 10, 0.5f), Material::Blend},
        {"rounded corners", rect(0, 0, 10, 10, 1, 3), Material::Shape},
        {"a corner radius on nothing", rect(0, 0, 10, 0, 1, 3), Material::Opaque},
        {"disc", circle, Material::Shape},
        {"partly filled", filled, Material::Shape},
        {"clipped rectangle", clipped, Material::Shape},
        {"label", label, Material::Text},
        {"clipped label", clippedLabel, Material::Shape},
    };
    for (const Case& c : cases) EXPECT_EQ(UiBatcher::materialOf(c.item), c.material) << c.what;
}

// Draws of each list, as (material, quads).
std::vector<std::pair<Material, uint32_t>> drawsOf(const UiBatcher& b, size_t list) {
    std::vector<std::pair<Material, uint32_t>> out;
    for (const UiBatcher::Draw& d : b.draws(list)) out.emplace_back(d.material, d.vertexCount / 6);
    return out;
}

TEST(UiBatcherTest, AnItemJoinsAnEarlierDrawOnlyOverWhatItDoesNotTouch) {
    UiBatcher b;
    b.begin(nullptr);
    // Apart: the second opaque rectangle jumps over the disc and joins the first.
    UiItem disc = rect(200, 0, 20, 20);
    disc.kind = UiItem::Kind::Circle;
    b.add(rect(0, 0, 50, 50));
    b.add(disc);
    b.add(rect(0, 100, 50, 50));
    const size_t apart = b.endList();
    // Stacked: the disc lies on the first rectangle and under the second, so the order stays.
    disc.x = disc.y = 10;
    b.add(rect(0, 0, 50, 50));
    b.add(disc);
    b.add(rect(20, 20, 50, 50));
    const size_t stacked = b.endList();
    using D = std::vector<std::pair<Material, uint32_t>>;
    EXPECT_EQ(drawsOf(b, apart), (D{{Material::Opaque, 2}, {Material::Shape, 1}}));
    EXPECT_EQ(drawsOf(b, stacked), (D{{Material::Opaque, 1}, {Material::Shape, 1}, {Material::Opaque, 1}}));
    // Within a draw the items keep their order: the first rectangle's corner comes first.
    const std::vector<float>& flat = b.vertices(UiBatcher::Stream::Flat);
    const UiBatcher::Draw first = b.draws(apart)[0];
    EXPECT_FLOAT_EQ(flat[first.firstVertex * UiBatcher::kFlatFloats + 1], -1);  // y of (0, 0) less the margin
    EXPECT_FLOAT_EQ(flat[(first.firstVertex + 6) * UiBatcher::kFlatFloats + 1], 99);
    EXPECT_EQ(b.quads(), 6);
}

// The parts of a rounded rectangle cover its quad (a pixel of margin around it) once, every pixel.
int coverageFaults(const UiBatcher& b, size_t list, const UiItem& it) {
    struct Quad {
        float x0, y0, x1, y1;
    };
    std::vector<Quad> quads;
    for (const UiBatcher::Draw& d : b.draws(list)) {
        const UiBatcher::Stream s = UiBatcher::streamOf(d.material);
        const int n = s == UiBatcher::Stream::Flat ? UiBatcher::kFlatFloats : UiBatcher::kShapeFloats;
        const std::vector<float>& v = b.vertices(s);
        for (uint32_t q = 0; q < d.vertexCount; q += 6) {
            const float* a = &v[(d.firstVertex + q) * n];      // top left
            const float* c = &v[(d.firstVertex + q + 2) * n];  // bottom right
            quads.push_back({a[0], a[1], c[0], c[1]});
        }
    }
    int faults = 0;
    for (float y = it.y - 1.5f; y < it.y + it.height + 1.5f; y += 0.5f)
        for (float x = it.x - 1.5f; x < it.x + it.width + 1.5f; x += 0.5f) {
            int hits = 0;
            for (const Quad& q : quads) hits += x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1;
            const bool inQuad =
                x >= it.x - 1 && x < it.x + it.width + 1 && y >= it.y - 1 && y < it.y + it.height + 1;
            faults += hits != (inQuad ? 1 : 0);
        }
    return faults;
}

TEST(UiBatcherTest, ARoundedRectangleIsAFlatInsideAndARimThatCoverItsQuadOnce) {
    struct Case {
        const char* what;
        UiItem item;
        std::vector<Material> draws;
    };
    UiItem turned = rect(10.5f, 20.25f, 120, 40, 1, 12), clipped = turned;
    turned.rotation = 10;
    clipped.clipX = clipped.clipY = 0;
    clipped.clipW = clipped.clipH = 100;
    const Case cases[] = {
        {"opaque", rect(10.5f, 20.25f, 120, 40, 1, 12), {Material::Opaque, Material::Shape}},
        {"seen through", rect(3, 4, 200, 60, 0.4f, 20), {Material::Blend, Material::Shape}},
        {"a stadium, no straight sides", rect(0, 0, 300, 80, 1, 40), {Material::Opaque, Material::Shape}},
        {"mostly corner", rect(0, 0, 30, 30, 1, 14), {Material::Shape}},
        {"turned", turned, {Material::Shape}},
        {"clipped", clipped, {Material::Shape}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiBatcher b;
        b.begin(nullptr);
        b.add(c.item);
        const size_t list = b.endList();
        std::vector<Material> materials;
        for (const UiBatcher::Draw& d : b.draws(list)) materials.push_back(d.material);
        EXPECT_EQ(materials, c.draws);
        if (c.item.rotation == 0) {
            EXPECT_EQ(coverageFaults(b, list, c.item), 0);
        }
    }
}

}  // namespace
}  // namespace platform
