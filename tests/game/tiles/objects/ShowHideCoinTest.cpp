/*
 * Moves an object with a renderer out of the view and back, and checks that the object attached to
 * its ShowHideCoin is switched off and on with it.
 */
#include "../core/TilesFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/tiles/objects/ShowHideCoin.h"

namespace Brix {
namespace {

using engine::GameObject;
using testing_support::TilesTest;

class ShowHideCoinTest : public TilesTest {};

TEST_F(ShowHideCoinTest, TheAttachedObjectIsShownOnlyWhileItsOwnerIsOnScreen) {
    startFloor();
    auto& owner = engine().createObject("Coin");
    owner.addComponent<engine::MeshRenderer>();
    auto& sparkle = engine().createObject("Sparkle");
    // Starts hidden, so the first check proves that the component switched it on.
    sparkle.setActive(false);
    owner.addComponent<ShowHideCoin>().HideObj = &sparkle;
    frames(2);
    EXPECT_TRUE(sparkle.activeSelf());
    owner.transform().setPosition({500, 0, 0});
    frames(2);
    EXPECT_FALSE(sparkle.activeSelf());
    owner.transform().setPosition({0, 0, 0});
    frames(2);
    EXPECT_TRUE(sparkle.activeSelf());
}

}  // namespace
}  // namespace Brix
