/*
 * Writes material and scene files into a temporary folder, starts an engine on it and checks what
 * the loaded materials, renderers, cameras, lights and settings contain. Files have to be written
 * before the load that reads them. Much of it is about who owns a material: renderers point to a
 * shared one until a change gives one of them its own copy, and copying an object has to keep
 * whichever it had. Bad data must make a load fail with an error that names the culprit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testing::HasSubstr;

// The folder belongs to the fixture while each engine is a local of its test, so the engine is
// gone before its files are removed.
class RenderData : public testing::Test {
protected:
    // Missing parent folders are created, so a path such as "materials/Red.mat.json" works in an
    // empty folder. The stream closes within the statement, which leaves the text on disk when the
    // call returns.
    void write(const std::string& rel, const std::string& text) {
        const auto p = dir.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::unique_ptr<Engine> start() {
        auto e = std::make_unique<Engine>(EngineConfig{.assetDir = dir.path()});
        return e;
    }
    testsupport::TempDir dir;
};

TEST_F(RenderData, MaterialFilesReadEveryKeyAndRejectMistakes) {
    // Each value differs from the default checked on the Plain material below, so a key that was
    // silently ignored would show up.
    write(
        "materials/Lava.mat.json",
        R"({ "color": "#ff8000", "emission": [0.5, 0.25, 0], "transparent": true, "texture": "LavaTex", "fog": false })");
    // An empty object is valid and gives the defaults, and a leading // comment is accepted.
    write("materials/Plain.mat.json", "// nothing set\n{}");
    write("materials/Typo.mat.json", R"({ "colour": [1, 0, 0] })");
    write("materials/BadColour.mat.json", R"({ "color": "#12" })");
    write("materials/BadFlag.mat.json", R"({ "transparent": "yes" })");
    write("materials/BadFog.mat.json", R"({ "fog": 0 })");
    auto e = start();

    auto lava = e->assets().load<Material>("materials/Lava");
    ASSERT_TRUE(lava);
    EXPECT_EQ(lava->name, "Lava");
    EXPECT_NEAR(lava->color.r, 1, 1e-6);
    // Hex 80 is 128, so the channel is 128 / 255, about 0.502, and not exactly one half.
    EXPECT_NEAR(lava->color.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(lava->color.b, 0, 1e-6);
    ASSERT_TRUE(lava->emission);
    // The file gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(*lava->emission, Color(0.5f, 0.25f, 0, 1));
    EXPECT_TRUE(lava->transparent);
    EXPECT_EQ(lava->texture, "LavaTex");
    EXPECT_FALSE(lava->fog);
    EXPECT_EQ(lava->toJson()["fog"], false) << "a copy written in place keeps it";

    auto plain = e->assets().load<Material>("materials/Plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->color, Color::white());
    EXPECT_FALSE(plain->emission);
    EXPECT_FALSE(plain->transparent);
    EXPECT_TRUE(plain->fog);

    // One kind of mistake per file: an unknown key, a colour of the wrong length, a string for a
    // flag and a number for a flag. None may fall back to a default.
    struct Bad {
        const char* path;
        const char* problem;
    } bad[] = {{"materials/Typo", "colour"},
               {"materials/BadColour", "color"},
               {"materials/BadFlag", "transparent"},
               {"materials/BadFog", "fog"}};
    for (const Bad& b : bad) {
        // A fresh capture for each file keeps an earlier file's error from satisfying a later
        // check.
        LogCapture log;
        EXPECT_FALSE(e->assets().load<Material>(b.path)) << b.path;
        // "materials/" is 10 characters long, so what remains is the bare file name, such as
        // "Typo".
        EXPECT_TRUE(log.contains(LogLevel::Error, std::string(b.path).substr(10))) << b.path;
        EXPECT_TRUE(log.contains(LogLevel::Error, b.problem)) << b.path;
    }
}

TEST_F(RenderData, RenderersShareTheirMaterialUntilOneChangesItsOwn) {
    write("materials/Red.mat.json", R"({ "color": [1, 0, 0, 1] })");
    write("materials/Blue.mat.json", R"({ "color": [0, 0, 1, 1] })");
    write("Boxes.scene.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "material": "materials/Red" } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "material": "materials/Red", "castShadows": false } ] }
    ] })");
    auto e = start();
    ASSERT_TRUE(e->loadSceneNow("Boxes"));
    auto* a = e->find("A")->getComponent<MeshRenderer>();
    auto* b = e->find("B")->getComponent<MeshRenderer>();
    EXPECT_EQ(a->mesh, PrimitiveMesh::Sphere);
    // B names no mesh, so the cube is the default.
    EXPECT_EQ(b->mesh, PrimitiveMesh::Cube);
    EXPECT_FALSE(b->castShadows);
    ASSERT_TRUE(a->sharedMaterial());
    // The pointers are compared, not the colours: both renderers must hold the very same material
    // object.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_FALSE(a->hasMaterialInstance());

    // A colour tween on A tints A alone.
    ColorTarget& tint = *a;
    tint.setTweenColor(Color(1, 0, 0, 0.25f));
    EXPECT_TRUE(a->hasMaterialInstance());
    EXPECT_EQ(a->renderMaterial().color, Color(1, 0, 0, 0.25f));
    EXPECT_EQ(tint.tweenColor(), Color(1, 0, 0, 0.25f));
    EXPECT_EQ(b->renderMaterial().color, Color(1, 0, 0, 1));
    // The asset itself stays red. Had the tint been written to it, B and later loads of the same
    // material would have changed too.
    EXPECT_EQ(a->sharedMaterial()->color, Color(1, 0, 0, 1));

    // Swapping the material drops the own copy.
    a->setSharedMaterial(e->assets().load<Material>("materials/Blue"));
    EXPECT_FALSE(a->hasMaterialInstance());
    EXPECT_EQ(a->renderMaterial().color, Color(0, 0, 1, 1));

    // Without any material the default is drawn, and the own copy starts from it.
    GameObject& bare = e->createObject("Bare");
    auto& r = bare.addComponent<MeshRenderer>();
    // Comparing addresses shows that merely drawing makes no copy; the first call to material()
    // does.
    EXPECT_EQ(&r.renderMaterial(), Material::defaultMaterial().get());
    r.material().color = Color::green();
    EXPECT_EQ(Material::defaultMaterial()->color, Color::white());
}

TEST_F(RenderData, CopiesOfLiveRenderersLookLikeTheOriginal) {
    write("materials/Red.mat.json", R"({ "color": [1, 0, 0, 1] })");
    write("Things.scene.json", R"({ "objects": [
        { "name": "Shared", "components": [ { "type": "MeshRenderer", "mesh": "Cone", "material": "materials/Red" } ] },
        { "name": "InPlace", "components": [ { "type": "MeshRenderer",
          "material": { "color": "#00ff00", "transparent": true } } ] }
    ] })");
    auto e = start();
    ASSERT_TRUE(e->loadSceneNow("Things"));
    auto* shared = e->find("Shared")->getComponent<MeshRenderer>();
    auto* inPlace = e->find("InPlace")->getComponent<MeshRenderer>();
    ASSERT_TRUE(inPlace->sharedMaterial());
    EXPECT_EQ(inPlace->sharedMaterial()->color, Color::green());
    EXPECT_TRUE(inPlace->sharedMaterial()->transparent);

    // ASSERT cannot be used in a lambda that returns a value, so a failed copy gives null and
    // callers must check the result before using it.
    auto copyOf = [&](MeshRenderer* r) {
        GameObject* c = e->instantiate(r->gameObject());
        EXPECT_TRUE(c);
        return c ? c->getComponent<MeshRenderer>() : nullptr;
    };
    MeshRenderer* a = copyOf(shared);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->mesh, PrimitiveMesh::Cone);
    EXPECT_EQ(a->sharedMaterial(), shared->sharedMaterial()) << "an asset stays shared";

    // This gives the original its own copy after the first duplicate was taken, so that duplicate
    // must stay opaque while the next one comes out faded.
    shared->material().color = Color(1, 0, 0, 0.5f);
    MeshRenderer* b = copyOf(shared);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->renderMaterial().color, Color(1, 0, 0, 0.5f)) << "a faded renderer copies faded";
    EXPECT_EQ(a->renderMaterial().color, Color(1, 0, 0, 1));

    GameObject& coded = e->createObject("Coded");
    auto& r = coded.addComponent<MeshRenderer>();
    // This material is built in code and has no file behind it, so the copy can't find it again by
    // path; its contents have to travel with the object.
    auto m = std::make_shared<Material>();
    m->color = Color::blue();
    m->emission = Color(0.1f, 0.1f, 0.1f, 1);
    r.setSharedMaterial(m);
    MeshRenderer* c = copyOf(&r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->renderMaterial().color, Color::blue());
    EXPECT_EQ(c->renderMaterial().emission, m->emission);
}

TEST_F(RenderData, SceneFieldsOfCamerasLightsAndSettingsAreReadByName) {
    write("Look.scene.json", R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "components": [ { "type": "Camera", "orthographic": true,
          "orthographicSize": 7, "depth": 3, "rect": [0, 0, 0.5, 1], "clearFlags": "SolidColor",
          "backgroundColor": "#000000", "cullingMask": ["Default"] } ] },
        { "name": "Sun", "transform": { "rotation": [50, -30, 0] },
          "components": [ { "type": "Light", "color": [1, 0.9, 0.8], "intensity": 1.5 } ] },
        { "name": "Look", "components": [ { "type": "RenderSettings", "ambientLight": [0.3, 0.3, 0.4],
          "fog": true, "fogMode": "Exponential", "fogDensity": 0.05 } ] }
    ] })");
    write("Broken.scene.json", R"({ "objects": [
        { "name": "Thing", "components": [ { "type": "MeshRenderer", "mesh": "Sphear" } ] } ] })");
    auto e = start();
    // Read before a scene is loaded, so no settings component can have had an effect.
    EXPECT_FALSE(e->system<RenderWorld>().environment().fog) << "defaults without settings";
    ASSERT_TRUE(e->loadSceneNow("Look"));

    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->orthographicSize, 7);
    EXPECT_EQ(cam->depth, 3);
    EXPECT_EQ(cam->rect, (Rect{0, 0, 0.5f, 1}));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // The "Default" layer is bit 0, so a mask holding only that layer has the value 1.
    EXPECT_EQ(cam->cullingMask.value, 1u);

    auto& lights = e->system<RenderWorld>().lights();
    // ASSERT and not EXPECT, because the next lines index the first light.
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_FLOAT_EQ(lights[0]->intensity, 1.5f);
    // The dot product of two unit vectors is 1 only if they point the same way. The light is
    // rotated in the scene, so a fixed direction would fail.
    EXPECT_NEAR(glm::dot(lights[0]->direction(), lights[0]->transform().forward()), 1, 1e-6);

    const RenderEnvironment env = e->system<RenderWorld>().environment();
    EXPECT_TRUE(env.fog);
    EXPECT_EQ(env.fogMode, FogMode::Exponential);
    EXPECT_FLOAT_EQ(env.fogDensity, 0.05f);
    EXPECT_EQ(env.ambientLight, Color(0.3f, 0.3f, 0.4f, 1));

    LogCapture log;
    EXPECT_FALSE(e->loadSceneNow("Broken"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "MeshRenderer.mesh"));
    // "Sphear" does not contain "Sphere", so this passes only if the message also offers the valid
    // name.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Sphere"));
}

}  // namespace
}  // namespace engine
