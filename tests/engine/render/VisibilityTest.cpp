/*
 * Checks when objects are told that they came into or went out of view, and that renderer bounds
 * follow transform and mesh. Stepping the engine runs the visibility check, which compares each
 * listening renderer with the enabled cameras and sends a message only on a change. A component
 * counts those messages in a record that outlives it, so tests can read the counts after its
 * object is destroyed. Handlers may change the scene in the middle of a check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine {
namespace {

// Records what the object is told (outliving it); a hook may act from inside the message.
struct Told {
    // A hook left empty is skipped; most tests need only the counts.
    int visible = 0, invisible = 0;
    std::function<void()> onVisible, onInvisible;
};
struct Seen : Component {
    std::shared_ptr<Told> told = std::make_shared<Told>();
    void OnBecameVisible() override {
        // The local copy keeps the record alive during the call. A hook may destroy this very
        // component, which would otherwise free the counts and the function that is still running.
        auto keep = told;
        ++keep->visible;
        if (keep->onVisible) keep->onVisible();
    }
    void OnBecameInvisible() override {
        auto keep = told;
        ++keep->invisible;
        if (keep->onInvisible) keep->onInvisible();
    }
};

class Visibility : public testing::Test {
protected:
    // The default mask of -1 becomes all 32 bits set, so every layer is drawn.
    Camera& camera(Vector3 position, int layerMask = -1) {
        GameObject& go = engine.createObject("Camera");
        go.transform().setPosition(position);
        Camera& c = go.addComponent<Camera>();
        c.cullingMask.value = static_cast<uint32_t>(layerMask);
        return c;
    }
    struct Thing {
        GameObject* go;
        MeshRenderer* renderer;
        std::shared_ptr<Told> seen;
    };
    // Nothing is told at creation; the first message can come with the next frame. The raw
    // pointers in the result are good only while the object lives, the record for longer.
    Thing thing(Vector3 position) {
        GameObject& go = engine.createObject("Thing");
        go.transform().setPosition(position);
        auto& r = go.addComponent<MeshRenderer>();
        auto& s = go.addComponent<Seen>();
        return {&go, &r, s.told};
    }
    void frame() { engine.step(1.0f / 60); }

    Engine engine;
};

TEST_F(Visibility, MovingIntoAndOutOfViewSendsOneMessageEach) {
    camera({0, 0, -10});
    Thing t = thing({100, 0, 0});
    frame();
    EXPECT_EQ(t.seen->visible + t.seen->invisible, 0) << "out of view at first: nothing to tell";
    // 40 is still outside the view, 3 brings the object in, and the other steps stay inside, so
    // five moves give one message. In the second loop 60 leaves, 80 stays out and 0 returns, which
    // makes one more of each.
    for (float x : {40.0f, 3.0f, 0.0f, -2.0f, 3.0f}) {
        t.go->transform().setPosition({x, 0, 0});
        frame();
    }
    EXPECT_EQ(t.seen->visible, 1);
    EXPECT_EQ(t.seen->invisible, 0);
    EXPECT_TRUE(t.renderer->isVisible());
    for (float x : {60.0f, 80.0f, 0.0f}) {
        t.go->transform().setPosition({x, 0, 0});
        frame();
    }
    EXPECT_EQ(t.seen->visible, 2);
    EXPECT_EQ(t.seen->invisible, 1);
}

TEST_F(Visibility, BehindTheCameraOrBeyondItsClipPlanesIsOutOfView) {
    Camera& cam = camera({0, 0, 0});
    cam.farClipPlane = 50;
    struct Case {
        // The default cube reaches 0.5 from its centre. At z 49.8 it crosses the far plane at 50,
        // and at z 0.1 part of it is behind the camera; being partly in view is enough.
        Vector3 at;
        bool seen;
    } cases[] = {{{0, 0, 10}, true},    {{0, 0, -10}, false}, {{0, 0, 80}, false},
                 {{0, 0, 49.8f}, true}, {{0, 0, 0.1f}, true}, {{0, 30, 10}, false}};
    for (const Case& c : cases) {
        Thing t = thing(c.at);
        frame();
        EXPECT_EQ(t.renderer->isVisible(), c.seen) << c.at.x << "," << c.at.y << "," << c.at.z;
        EXPECT_EQ(t.seen->visible, c.seen ? 1 : 0);
        // Each object goes before the next case, so only one is in the scene at a time.
        engine.destroyImmediate(t.go);
    }
}

TEST_F(Visibility, LeavingOneCameraWhileAnotherStillSeesItSendsNothing) {
    camera({0, 0, -10});
    camera({50, 0, -10});
    Thing t = thing({0, 0, 0});
    frame();
    // The object jumps from one camera's view straight into the other's. The answer is taken over
    // all cameras together, so it never stopped being visible.
    t.go->transform().setPosition({50, 0, 0});
    frame();
    EXPECT_EQ(t.seen->visible, 1);
    EXPECT_EQ(t.seen->invisible, 0);
    // Both cameras stand at z -10 and look towards positive z, so z -200 is behind them.
    t.go->transform().setPosition({25, 0, -200});
    frame();
    EXPECT_EQ(t.seen->invisible, 1);
}

TEST_F(Visibility, OnlyEnabledCamerasThatDrawTheLayerCount) {
    // The mask has every bit except bit 8, which is the layer the object starts on.
    Camera& cam = camera({0, 0, -10}, ~(1 << 8));
    Thing t = thing({0, 0, 0});
    t.go->setLayer(8);
    frame();
    EXPECT_FALSE(t.renderer->isVisible());
    t.go->setLayer(0);
    frame();
    EXPECT_TRUE(t.renderer->isVisible());
    // With its only camera off the object counts as out of view, and it is told so.
    cam.setEnabled(false);
    frame();
    EXPECT_FALSE(t.renderer->isVisible());
    EXPECT_EQ(t.seen->invisible, 1);
}

TEST_F(Visibility, SwitchingASeenRendererOffTellsItOnceAndOnAgainTellsItAgain) {
    camera({0, 0, -10});
    Thing t = thing({0, 0, 0});
    frame();
    t.renderer->setEnabled(false);
    frame();
    // The second frame shows that the message is not repeated while the renderer stays off.
    frame();
    EXPECT_EQ(t.seen->invisible, 1);
    t.renderer->setEnabled(true);
    frame();
    EXPECT_EQ(t.seen->visible, 2);

    // Off and on again within one frame: nothing changed for the object.
    t.go->setActive(false);
    t.go->setActive(true);
    frame();
    EXPECT_EQ(t.seen->visible, 2);
    EXPECT_EQ(t.seen->invisible, 1);

    // An object on its way out is not told.
    engine.destroy(t.go);
    frame();
    EXPECT_EQ(t.seen->invisible, 1);
}

TEST_F(Visibility, HandlersMayDestroyOrSwitchOffRenderersWhileTheCheckRuns) {
    camera({0, 0, -10});
    Thing a = thing({0, 0, 0});
    Thing b = thing({1, 0, 0});
    Thing c = thing({-1, 0, 0});
    frame();
    // Handles turn false once their object is destroyed, whereas the raw pointer b.go must not be
    // used after that.
    Handle<GameObject> bAlive(b.go), cAlive(c.go);
    // a's move out of view makes b vanish and c switch its renderer off, mid-check.
    a.seen->onInvisible = [&] {
        engine.destroyImmediate(b.go);
        c.renderer->setEnabled(false);
        (void)engine.system<RenderWorld>().renderers();
        thing({0, 1, 0});
    };
    a.go->transform().setPosition({0, 0, -50});
    frame();
    EXPECT_FALSE(bAlive);
    EXPECT_EQ(c.seen->invisible, 0) << "told at the next check";
    frame();
    EXPECT_EQ(c.seen->invisible, 1);
    // Four objects were made; b is destroyed and c's renderer is off, which leaves a and the one
    // created in the hook.
    EXPECT_EQ(engine.system<RenderWorld>().renderers().size(), 2u);
}

TEST_F(Visibility, OnlyObjectsThatHearVisibilityAreCheckedAndAHandlerAddedLaterHearsFromTheNextCheck) {
    camera({0, 0, -10});
    GameObject& plain = engine.createObject("Plain");
    auto& renderer = plain.addComponent<MeshRenderer>();
    Thing heard = thing({40, 0, 0});
    frame();
    const RenderWorld& world = engine.system<RenderWorld>();
    EXPECT_EQ(world.checkedCount(), 1) << "only the object with a handler";
    EXPECT_TRUE(renderer.isVisible()) << "asked for, an unchecked renderer is tested where it stands";
    // No frame runs before the next line, so the answer has to come from the current position and
    // not from a stored result.
    plain.transform().setPosition({0, 0, -50});
    EXPECT_FALSE(renderer.isVisible());
    plain.transform().setPosition({0, 0, 0});

    // Seen all along, but told only once something listens.
    auto told = plain.addComponent<Seen>().told;
    frame();
    EXPECT_EQ(world.checkedCount(), 2);
    EXPECT_EQ(told->visible, 1);
    EXPECT_EQ(heard.seen->visible, 0);
    // The handler gone, the renderer is left alone again; one that comes back starts afresh.
    engine.destroyImmediate(plain.getComponent<Seen>());
    frame();
    EXPECT_EQ(world.checkedCount(), 1);
    auto again = plain.addComponent<Seen>().told;
    frame();
    EXPECT_EQ(again->visible, 1);
    EXPECT_EQ(told->invisible, 0);
}

TEST(RendererBounds, FollowTheTransformAndTheMesh) {
    Engine engine;
    GameObject& parent = engine.createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& go = engine.createObject("Child", &parent);
    auto& r = go.addComponent<MeshRenderer>();
    // Expected boxes are in world space under a parent at x 10 with scale 2. In the second case
    // local x 1 gives 10 + 2 * 1 = 12, and a half-size of 1 turned 45 degrees spreads to cos 45 +
    // sin 45 = 1.41421. In the third the capsule's half-height of 1 doubles to 2 and its turn
    // about z lays it along x.
    struct Case {
        PrimitiveMesh mesh;
        Vector3 localPosition, euler, scale;
        Vector3 center, extents;
    } cases[] = {
        {PrimitiveMesh::Cube, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {10, 0, 0}, {1, 1, 1}},
        {PrimitiveMesh::Cube, {1, 0, 0}, {0, 45, 0}, {1, 1, 1}, {12, 0, 0}, {1.41421f, 1, 1.41421f}},
        {PrimitiveMesh::Capsule, {0, 1, 0}, {0, 0, 90}, {1, 1, 1}, {10, 2, 0}, {2, 1, 1}},
        {PrimitiveMesh::Plane, {0, 0, 0}, {0, 0, 0}, {1, 1, 3}, {10, 0, 0}, {10, 0, 30}},
        {PrimitiveMesh::Quad, {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {10, 0, 0}, {1, 0, 1}},
    };
    // One renderer serves all cases, so each change of mesh or transform must also refresh the box
    // kept from the case before.
    for (const Case& c : cases) {
        r.mesh = c.mesh;
        go.transform().setLocalPosition(c.localPosition);
        go.transform().setLocalEulerAngles(c.euler);
        go.transform().setLocalScale(c.scale);
        const Bounds b = r.bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << meshName(c.mesh) << " axis " << i;
            EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << meshName(c.mesh) << " axis " << i;
        }
    }
    // Moving the parent moves the cached box too.
    parent.transform().setPosition({0, 0, 0});
    // The last case left the child at local position 0, so its centre must follow the parent from
    // x 10 to 0.
    EXPECT_NEAR(r.bounds().center.x, 0, 1e-4f);
}

}  // namespace
}  // namespace engine
