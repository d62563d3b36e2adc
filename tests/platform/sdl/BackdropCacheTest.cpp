// Which backdrop items go into the picture drawn once: those that have settled and that nothing
// left out lies under; the picture is drawn again only when that set or the clear changes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/BackdropCache.h"

namespace platform {
namespace {

constexpr int kW = 200, kH = 100;

UiItem rect(float x, float y, float w, float h) {
    UiItem it;
    it.x = x;
    it.y = y;
    it.width = w;
    it.height = h;
    it.color = {0.2f, 0.3f, 0.4f, 1};
    return it;
}

struct Sky {
    // A full sky, a band of it, a moving cloud, a hill under the cloud's path and one away from it.
    std::vector<UiItem> items{rect(0, 0, kW, kH), rect(0, 50, kW, 50), rect(0, 10, kW, 20),
                              rect(10, 20, 40, 40), rect(120, 50, 60, 40)};
    void frame(BackdropCache& c, int n = 1, engine::Color clear = {0, 0, 0, 1}) {
        for (int i = 0; i < n; ++i) {
            items[2].x += 0.25f;  // the cloud drifts every frame
            c.update(items, clear, kW, kH, nullptr);
        }
    }
};

TEST(BackdropCacheTest, SettledItemsClearOfWhatMovesGoIntoThePictureOnce) {
    BackdropCache c;
    Sky sky;
    sky.frame(c, BackdropCache::kSettleFrames);
    EXPECT_FALSE(c.active()) << "nothing has settled yet";
    sky.frame(c);
    ASSERT_TRUE(c.active());
    EXPECT_TRUE(c.stale());
    EXPECT_TRUE(c.kept(0));
    EXPECT_TRUE(c.kept(1));
    EXPECT_FALSE(c.kept(2)) << "the cloud moves";
    EXPECT_FALSE(c.kept(3)) << "the hill lies under the cloud's path, drawn after it";
    EXPECT_TRUE(c.kept(4));
    sky.frame(c, 10);
    EXPECT_TRUE(c.active());
    EXPECT_FALSE(c.stale()) << "the same set: the picture stands";

    // A new clear colour is in the picture: drawn again.
    sky.frame(c, 1, {1, 0, 0, 1});
    EXPECT_TRUE(c.stale());
    // The far hill changes: it leaves the picture, which is drawn again without it.
    sky.items[4].color.r = 1;
    sky.frame(c, 1, {1, 0, 0, 1});
    EXPECT_TRUE(c.stale());
    EXPECT_FALSE(c.kept(4));
    // A lost context takes the picture with it.
    sky.frame(c, 1, {1, 0, 0, 1});
    EXPECT_FALSE(c.stale());
    c.forget();
    sky.frame(c, 1, {1, 0, 0, 1});
    EXPECT_TRUE(c.stale());
}

TEST(BackdropCacheTest, APictureOfLittleIsNotWorthDrawing) {
    BackdropCache c;
    const std::vector<UiItem> small{rect(0, 0, 50, 50), rect(60, 0, 50, 50)};
    for (uint32_t i = 0; i <= BackdropCache::kSettleFrames + 1; ++i)
        c.update(small, {0, 0, 0, 1}, kW, kH, nullptr);
    EXPECT_FALSE(c.active());
    EXPECT_FALSE(c.kept(0));
}

}  // namespace
}  // namespace platform
