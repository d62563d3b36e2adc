// Where the game goes in a drawable: the safe area in the scene's own orientation, a centred box of
// the designed shape in the other one.
#include <gtest/gtest.h>

#include "platform/sdl/Letterbox.h"

namespace rendertest {
namespace {

using engine::Orientation;
using platform::Letterbox;
using platform::PixelBox;
using platform::SafeInsets;

// Passes drawable sizes, orientations and insets to Letterbox::fit and compares the pixel box it
// returns. Boxes are x, y, width, height measured from the lower left. A drawable already in the
// scene's orientation is filled whatever its proportions; the designed shape applies only in the
// other one.
TEST(LetterboxTest, TheGameKeepsItsOrientationInsideTheSafeArea) {
    struct Case {
        const char* what;
        int width, height;
        Orientation orientation;
        // Left, top, right, bottom: {0, 130, 0, 50} on a height of 2402 leaves 2222, starting at y
        // 50.
        SafeInsets safe;
        PixelBox expected;
    };
    const Case cases[] = {
        {"a scene without orientation fills the drawable",
         1280,
         720,
         Orientation::Any,
         {},
         {0, 0, 1280, 720}},
        {"landscape in landscape fills it", 2402, 1082, Orientation::Landscape, {}, {0, 0, 2402, 1082}},
        {"portrait on a desktop window: a 9:16 column",
         1280,
         720,
         Orientation::Portrait,
         {},
         {437, 0, 405, 720}},
        {"portrait on a phone held sideways", 2402, 1082, Orientation::Portrait, {}, {896, 0, 609, 1082}},
        {"landscape on a phone held upright: a 16:9 band",
         1082,
         2402,
         Orientation::Landscape,
         {},
         {0, 896, 1082, 609}},
        {"a notch on the left and a bar at the bottom stay outside",
         2402,
         1082,
         Orientation::Landscape,
         {120, 0, 0, 60},
         {120, 60, 2282, 1022}},
        {"a notch at the top of an upright phone",
         1082,
         2402,
         Orientation::Portrait,
         {0, 130, 0, 50},
         {0, 50, 1082, 2222}},
        {"insets that leave nothing are ignored",
         100,
         100,
         Orientation::Any,
         {60, 0, 60, 0},
         {0, 0, 100, 100}},
    };
    // Sizes round to the nearest pixel and offsets round down: 1082 * 9 / 16 = 608.6 gives a width
    // of 609, and (2402 - 609) / 2 = 896.5 gives x 896.
    for (const Case& c : cases)
        EXPECT_EQ(Letterbox::fit(c.width, c.height, c.orientation, c.safe), c.expected) << c.what;
}

}  // namespace
}  // namespace rendertest
