#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/math/MathUtil.h"
#include "engine/render/DebugLines.h"

namespace engine {
namespace {

TEST(DebugLinesTest, OffByDefaultAddsNothing) {
    Engine e;
    DebugLines& lines = e.system<DebugLines>();
    EXPECT_FALSE(DebugLines::active());
    lines.line({0, 0, 0}, {1, 0, 0}, Color{1, 0, 0, 1});
    lines.wireBox({0, 0, 0}, {1, 1, 1}, identityRotation(), Color{1, 0, 0, 1});
    EXPECT_TRUE(lines.lines().empty());
}

// A turned, uneven box: each size must show up on four edges, and every corner must sit where
// the rotation puts it.
TEST(DebugLinesTest, WireBoxHasTwelveEdgesOfItsSize) {
    Engine e;
    DebugLines& lines = e.system<DebugLines>();
    lines.setEnabled(true);
    const Vector3 centre{3, -1, 2}, size{2, 4, 6};
    const Quaternion turn = math::euler(0, 90, 0);
    lines.wireBox(centre, size, turn, Color{1, 0, 0, 1});
    ASSERT_EQ(lines.lines().size(), 12u);
    std::map<int, int> byLength;
    for (const auto& l : lines.lines()) {
        ++byLength[int(std::lround(math::distance(l.from, l.to)))];
        // Turned 90° about y, the box's x half-size (1) lies along world z and its z (3) along x.
        const Vector3 d = l.from - centre;
        EXPECT_NEAR(std::abs(d.x), 3, 1e-4);
        EXPECT_NEAR(std::abs(d.y), 2, 1e-4);
        EXPECT_NEAR(std::abs(d.z), 1, 1e-4);
    }
    EXPECT_EQ(byLength, (std::map<int, int>{{2, 4}, {4, 4}, {6, 4}}));
}

TEST(DebugLinesTest, EachFrameStartsEmptyAndSwitchingOffClears) {
    Engine e;
    DebugLines& lines = e.system<DebugLines>();
    lines.setEnabled(true);
    EXPECT_TRUE(DebugLines::active());
    lines.line({0, 0, 0}, {0, 1, 0}, Color{0, 1, 0, 1});
    e.step(1.0f / 60);
    EXPECT_TRUE(lines.lines().empty());
    lines.line({0, 0, 0}, {0, 1, 0}, Color{0, 1, 0, 1});
    lines.setEnabled(false);
    EXPECT_TRUE(lines.lines().empty());
}

}  // namespace
}  // namespace engine
