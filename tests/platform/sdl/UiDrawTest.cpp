// UI drawn by the renderer from hand-made frames: each kind of item lands with the right pixels,
// and the backdrop's picture, once made, changes none of them.
#include <cstdlib>

#include "platform/sdl/FrontendFixture.h"

namespace rendertest {
namespace {

constexpr int kW = 320, kH = 180;

class UiDrawTest : public FrontendTest {
protected:
    platform::UiItem& add(platform::RenderFrame& f, float x, float y, float w, float h, engine::Color c,
                          float radius = 0) {
        platform::UiItem& it = f.addUi();
        it.x = x;
        it.y = y;
        it.width = w;
        it.height = h;
        it.color = c;
        it.cornerRadius = radius;
        return it;
    }
    std::vector<uint8_t> draw(const platform::RenderFrame& f) {
        platform::GlRenderer& r = app_->frontend()->renderer();
        r.draw(f);
        return r.readPixels();
    }
    static Pixel pixel(const std::vector<uint8_t>& px, int x, int y) {  // top-left origin
        const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(UiDrawTest, FlatRoundedAndSeenThroughItemsGetTheirPixels) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest", kW, kH, 1));
    platform::RenderFrame f;
    f.width = kW;
    f.height = kH;
    f.clear = {0, 0, 0, 1};
    add(f, 0, 0, kW, kH, {0, 0, 1, 1});             // opaque, flat
    add(f, 20, 20, 200, 100, {1, 0, 0, 1}, 30);     // opaque, rounded: a flat inside and a rim
    add(f, 240, 20, 60, 60, {1, 1, 1, 0.5f});       // seen through, flat
    add(f, 240, 100, 60, 60, {0, 1, 0, 0.5f}, 10);  // seen through, rounded
    const std::vector<uint8_t> px = draw(f);
    auto near = [](Pixel p, int r, int g, int b) {
        return std::abs(p.r - r) <= 1 && std::abs(p.g - g) <= 1 && std::abs(p.b - b) <= 1;
    };
    const Pixel inside = pixel(px, 120, 70), edge = pixel(px, 60, 21), corner = pixel(px, 21, 21);
    EXPECT_TRUE(near(inside, 255, 0, 0)) << inside.r << "," << inside.g << "," << inside.b;
    EXPECT_TRUE(near(edge, 255, 0, 0))
        << "a straight side, inside: " << edge.r << "," << edge.g << "," << edge.b;
    EXPECT_TRUE(near(corner, 0, 0, 255))
        << "outside the rounded corner: " << corner.r << "," << corner.g << "," << corner.b;
    const Pixel arc = pixel(px, 21, 40);  // on the corner's curve: part red, part blue
    EXPECT_GT(arc.r, 20);
    EXPECT_GT(arc.b, 20);
    const Pixel veil = pixel(px, 270, 50), tinted = pixel(px, 270, 130);
    EXPECT_TRUE(near(veil, 128, 128, 255)) << veil.r << "," << veil.g << "," << veil.b;
    EXPECT_TRUE(near(tinted, 0, 128, 128)) << tinted.r << "," << tinted.g << "," << tinted.b;
}

TEST_F(UiDrawTest, TheBackdropPictureChangesNoPixel) {
    ASSERT_NO_FATAL_FAILURE(open("RenderTest", kW, kH, 1));
    // A backdrop of sky, a band, a hill and a blinking star over the hill (never settles), then a
    // canvas over it all.
    auto frame = [&](bool starOn) {
        platform::RenderFrame f;
        f.width = kW;
        f.height = kH;
        f.clear = {0.1f, 0.1f, 0.1f, 1};
        add(f, 0, 0, kW, kH, {0.1f, 0.15f, 0.4f, 1});
        add(f, 0, 0, kW, 90, {0.6f, 0.7f, 1, 0.2f});
        add(f, -40, 110, 400, 140, {0.1f, 0.2f, 0.15f, 1}, 70);
        add(f, 150, 100, 20, 20, {1, 1, 0.8f, starOn ? 0.9f : 0.3f}, 10);
        add(f, 160, 110, 60, 30, {0.2f, 0.6f, 0.4f, 1}, 6);  // on the star, after it: not kept
        f.backdropItems = 5;
        add(f, 40, 40, 120, 40, {1, 0.5f, 0.2f, 1}, 12);
        f.canvasItems = 6;
        return f;
    };
    const std::vector<uint8_t> before = draw(frame(true));
    const int quadsBefore = app_->frontend()->renderer().stats().uiQuads;
    for (uint32_t i = 0; i <= platform::BackdropCache::kSettleFrames + 2; ++i) draw(frame(i % 2 == 0));
    const std::vector<uint8_t> after = draw(frame(true));
    EXPECT_LT(app_->frontend()->renderer().stats().uiQuads, quadsBefore)
        << "the picture stands for settled items";
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace rendertest
