// The menu as drawn: its sky is a backdrop canvas, so the dragon's 3D model shows in front of it
// (were the sky drawn with the page, after the 3D view, it would paint the dragon over).
#include "platform/sdl/FrontendFixture.h"
#include "platform/services/AdvertService.h"

namespace rendertest {
namespace {

class MenuBackdropTest : public FrontendTest {
protected:
    // The menu starts the process-wide advert service; the next test gets a fresh one.
    void TearDown() override {
        FrontendTest::TearDown();
        platform::Adverts::resetLocal();
    }
};

TEST_F(MenuBackdropTest, TheMenuDragonIsDrawnInFrontOfTheSky) {
    ASSERT_NO_FATAL_FAILURE(open("MainScene", 1280, 720, 10));
    snap();
    const engine::Vector3 body = onScreen("MenuDragon/Model/Body/BodyMesh");
    ASSERT_GT(body.z, 0);
    const Pixel p = at(body.x, body.y);
    EXPECT_TRUE(p.r > 120 && p.r > p.g + 60 && p.r > p.b + 60)
        << "the dragon's scales, not the sky: " << p.r << "," << p.g << "," << p.b;
}

}  // namespace
}  // namespace rendertest
