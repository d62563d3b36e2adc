// Labels keep their layout from frame to frame: nothing is laid out again while a label stays as
// it is, and any change of what the layout depends on gives the layout of the changed label.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/sdl/TextLayouts.h"

namespace {

using platform::GlyphQuad;
using platform::TextLayouts;
using platform::UiItem;

// Compares the cached layouts with ones made directly by the font. layoutCount() tells whether a
// result was computed or reused, which the glyphs alone could not show.
class TextLayoutsTest : public testing::Test {
protected:
    // The font is loaded once for the whole suite and held as a raw pointer, which
    // TearDownTestSuite deletes. If loading fails, the assertion in SetUp stops each test before
    // it uses the null font.
    static void SetUpTestSuite() { font_ = platform::FontAtlas::load(FONT_DIR).release(); }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(font_, nullptr); }

    // The source pointer is the label's identity from one frame to the next; the other fields are
    // what its layout is made from.
    static UiItem label(const void* source) {
        UiItem it;
        it.kind = UiItem::Kind::Text;
        it.source = source;
        it.text = "Level 12 of the dragon";
        it.fontSize = 24;
        it.x = 100;
        it.y = 50;
        it.width = 180;
        it.height = 80;
        return it;
    }
    // The reference result: the same fields go straight to the font, past any cache.
    static std::vector<GlyphQuad> direct(const UiItem& it) {
        std::vector<GlyphQuad> out;
        font_->layout(it.text, it.fontSize, it.bold, it.wrap, it.align, it.valign, it.x, it.y, it.width,
                      it.height, out);
        return out;
    }
    static void expectSame(std::span<const GlyphQuad> got, const std::vector<GlyphQuad>& want) {
        // A differing size leaves this helper at once, so the loop never indexes past the end of
        // the shorter list.
        ASSERT_EQ(got.size(), want.size());
        // Coordinates are compared exactly, without a tolerance, because a kept layout must equal
        // a fresh one to the bit.
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].x0, want[i].x0) << i;
            EXPECT_EQ(got[i].y0, want[i].y0) << i;
            EXPECT_EQ(got[i].x1, want[i].x1) << i;
            EXPECT_EQ(got[i].y1, want[i].y1) << i;
            EXPECT_EQ(got[i].s0, want[i].s0) << i;
            EXPECT_EQ(got[i].t1, want[i].t1) << i;
        }
    }

    static platform::FontAtlas* font_;
    // Only the addresses matter: two separate members give two distinct sources.
    const int sourceA_ = 0, sourceB_ = 0;
};

platform::FontAtlas* TextLayoutsTest::font_ = nullptr;

TEST_F(TextLayoutsTest, AnUnchangedLabelIsLaidOutOnce) {
    TextLayouts layouts(font_);
    const UiItem a = label(&sourceA_);
    UiItem b = label(&sourceB_);
    b.text = "information line";
    // Three frames of two labels make six requests, of which only the two in the first frame may
    // lay anything out.
    for (int frame = 0; frame < 3; ++frame) {
        expectSame(layouts.glyphs(a), direct(a));
        expectSame(layouts.glyphs(b), direct(b));
        layouts.endFrame();
    }
    EXPECT_EQ(layouts.layoutCount(), 2u);
}

TEST_F(TextLayoutsTest, EveryChangeOfWhatTheLayoutDependsOnLaysTheLabelOutAgain) {
    // Each entry changes one field of the same starting label. The first text keeps its length, so
    // comparing lengths would not notice it, and x moves by only a quarter, from 100 to 100.25, so
    // comparing rounded positions would not either.
    const std::vector<std::pair<const char*, std::function<void(UiItem&)>>> changes = {
        {"text", [](UiItem& it) { it.text = "Level 13 of the dragon"; }},
        {"shorter text in the same storage", [](UiItem& it) { it.text = "Lv"; }},
        {"font size", [](UiItem& it) { it.fontSize = 25; }},
        {"bold", [](UiItem& it) { it.bold = true; }},
        {"wrapping", [](UiItem& it) { it.wrap = false; }},
        {"alignment", [](UiItem& it) { it.align = platform::TextAlign::Right; }},
        {"vertical alignment", [](UiItem& it) { it.valign = platform::TextVAlign::Bottom; }},
        {"x", [](UiItem& it) { it.x += 0.25f; }},
        {"y", [](UiItem& it) { it.y -= 3; }},
        {"width", [](UiItem& it) { it.width = 90; }},
        {"height", [](UiItem& it) { it.height = 200; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        TextLayouts layouts(font_);
        UiItem it = label(&sourceA_);
        layouts.glyphs(it);
        layouts.endFrame();
        change(it);
        expectSame(layouts.glyphs(it), direct(it));
        // One layout for the original label and one for the changed label.
        EXPECT_EQ(layouts.layoutCount(), 2u);
    }
}

// Without a source there is nothing to recognise the label by, so even two identical requests
// within one frame are laid out twice.
TEST_F(TextLayoutsTest, ALabelWithoutSourceIsLaidOutEveryTime) {
    TextLayouts layouts(font_);
    const UiItem it = label(nullptr);
    expectSame(layouts.glyphs(it), direct(it));
    expectSame(layouts.glyphs(it), direct(it));
    EXPECT_EQ(layouts.layoutCount(), 2u);
}

TEST_F(TextLayoutsTest, ALabelGoneFromTheScreenIsForgotten) {
    TextLayouts layouts(font_);
    UiItem it = label(&sourceA_);
    layouts.glyphs(it);
    // This ends a frame that did use the label, so its layout is still kept here; the next call
    // ends one that did not, and that drops it.
    layouts.endFrame();
    layouts.endFrame();  // a frame without it
    expectSame(layouts.glyphs(it), direct(it));
    EXPECT_EQ(layouts.layoutCount(), 2u);
}

// The largest whole size from the top of the range whose lines fit the box, found once per box.
TEST_F(TextLayoutsTest, BestFitSizeIsTheLargestThatFitsAndIsKeptWhileTheBoxStays) {
    TextLayouts layouts(font_);
    UiItem it = label(&sourceA_);
    it.text = "QUICK PLAY";
    it.bold = true;
    it.wrap = false;
    // An independent check of a size. The probe sits at the origin, so the largest x1 and y1 are
    // directly the width and height taken up; the width may exceed the box by half a unit, the
    // height by nothing.
    const auto fits = [&](float size) {
        UiItem probe = it;
        probe.fontSize = size;
        probe.x = probe.y = 0;
        float right = 0, bottom = 0;
        for (const GlyphQuad& g : direct(probe)) {
            right = std::max(right, g.x1);
            bottom = std::max(bottom, g.y1);
        }
        return bottom <= it.height && right <= it.width + 0.5f;
    };
    for (float width : {400.0f, 180.0f, 60.0f}) {
        SCOPED_TRACE(width);
        it.width = width;
        const float size = layouts.fittedSize(it, 10, 60);
        const uint64_t laidOut = layouts.layoutCount();
        EXPECT_EQ(layouts.fittedSize(it, 10, 60), size);
        EXPECT_EQ(layouts.layoutCount(), laidOut) << "the same box is measured again";
        // At 60 the range itself was the limit, so one size larger may well fit and proves
        // nothing.
        if (size < 60) {
            EXPECT_FALSE(fits(size + 1));
        }
        // At 10 the text may still be too large, since the lower end is returned whether it fits
        // or not.
        if (size > 10) {
            EXPECT_TRUE(fits(size));
        }
    }
    it.width = 1000;
    it.height = 300;
    EXPECT_EQ(layouts.fittedSize(it, 10, 60), 60.0f);
    // The box is the same as in the line before, so a result remembered by box alone would wrongly
    // give 60 here.
    EXPECT_EQ(layouts.fittedSize(it, 10, 30), 30.0f) << "a new range is a new fit";
    it.width = 1;
    EXPECT_EQ(layouts.fittedSize(it, 10, 60), 10.0f) << "never below the range";
}

}  // namespace
