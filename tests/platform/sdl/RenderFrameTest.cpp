// A render frame refilled after reset: nothing of the last frame shows through, while its storage
// is taken up again (a steady frame allocates nothing).
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/RenderFrame.h"

namespace {

using platform::RenderFrame;

TEST(RenderFrame, ARefilledFrameStartsCleanOnTheLastFramesStorage) {
    RenderFrame frame;
    const std::string longText(64, 'x');
    platform::ViewSetup& v = frame.addView();
    v.width = 320;
    platform::MeshBatch& b = frame.addBatch(v);
    b.transparent = true;
    b.models.resize(100);
    frame.addParticles(v).particles.resize(50);
    frame.addUi().text = longText;

    frame.reset();
    EXPECT_TRUE(frame.views.empty());
    EXPECT_TRUE(frame.ui.empty());

    platform::ViewSetup& again = frame.addView();
    EXPECT_EQ(again.width, 1) << "fields start at their defaults";
    EXPECT_TRUE(again.batches.empty());
    EXPECT_GE(again.batches.capacity(), 1u);
    platform::MeshBatch& b2 = frame.addBatch(again);
    EXPECT_FALSE(b2.transparent);
    EXPECT_TRUE(b2.models.empty());
    EXPECT_GE(b2.models.capacity(), 100u);
    platform::ParticleBatch& p2 = frame.addParticles(again);
    EXPECT_TRUE(p2.particles.empty());
    EXPECT_GE(p2.particles.capacity(), 50u);
    platform::UiItem& u2 = frame.addUi();
    EXPECT_TRUE(u2.text.empty());
    EXPECT_GE(u2.text.capacity(), longText.size());

    // More than the last frame had: fresh, empty storage.
    platform::MeshBatch& extra = frame.addBatch(again);
    EXPECT_TRUE(extra.models.empty());
}

}  // namespace
