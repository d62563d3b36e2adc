#include "../core/TilesFixture.h"
#include "engine/anim/Animator.h"
#include "game/tiles/objects/FloatingText.h"

namespace Brix {
namespace {

using engine::GameObject;
using testing_support::TilesTest;

class FloatingTextTest : public TilesTest {
protected:
    void SetUp() override {
        TilesTest::SetUp();
        writeAsset("anim/Rise.clip.json", R"({"loop": false, "length": 0.75, "curves": [{"path": "",
            "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.75, [0, 40, 0]]]}]})");
        writeAsset(
            "anim/Label.controller.json",
            R"({"parameters": [], "layers": [{"name": "Base", "states": [{"name": "Rise", "clip": "anim/Rise"}]}]})");
        writeTemplate("ui/Plus",
                      R"({"name": "Plus", "components": [{"type": "Animator", "controller": "anim/Label"},
            {"type": "FloatingText", "animator": ""}]})");
        writeTemplate("ui/PlainPlus", R"({"name": "PlainPlus", "components": [{"type": "FloatingText"}]})");
    }
};

TEST_F(FloatingTextTest, ALabelLivesForItsClipAndOneWithoutAClipStillGoes) {
    struct Case {
        const char* tpl;
        int aliveFrames;  // of 1/16 s
    };
    for (const Case c : {Case{"ui/Plus", 12}, Case{"ui/PlainPlus", 16}}) {
        SCOPED_TRACE(c.tpl);
        startFloor();
        engine::Handle<GameObject> label(
            engine().instantiate(*engine().assets().load<engine::Template>(c.tpl)));
        ASSERT_TRUE(label);
        frames(c.aliveFrames);
        EXPECT_TRUE(label);
        frames(2);
        EXPECT_FALSE(label);
        resetEngine();
    }
}

}  // namespace
}  // namespace Brix
