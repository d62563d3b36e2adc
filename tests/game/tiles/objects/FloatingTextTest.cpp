/*
 * Checks how long floating labels live and where they go afterwards: those shown through the pool
 * return to it, the others are destroyed. SetUp writes a 0.75 s clip, a controller that plays it,
 * and label templates with an animator, without one, and with a text child. The tests create
 * labels directly or through FloatingText::Show and then count frames of 1/16 s, so a whole clip
 * is 12 frames.
 */
#include "../core/TilesFixture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixObjectPool.h"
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
        writeTemplate(
            "ui/PlusLabel",
            R"({"name": "PlusLabel", "components": [{"type": "Animator", "controller": "anim/Label"},
            {"type": "FloatingText", "animator": ""}],
            "children": [{"name": "Label", "components": [{"type": "Text", "text": "+0"}]}]})");
    }
};

TEST_F(FloatingTextTest, ALabelLivesForItsClipAndOneWithoutAClipStillGoes) {
    struct Case {
        const char* tpl;
        int aliveFrames;  // of 1/16 s
    };
    // 12 frames are the clip's 0.75 s; the label without an animator has no clip to measure and
    // lasts 16 frames, or 1 s.
    for (const Case c : {Case{"ui/Plus", 12}, Case{"ui/PlainPlus", 16}}) {
        SCOPED_TRACE(c.tpl);
        startFloor();
        // Instantiated directly, not taken from the pool, so it is destroyed at the end. The
        // handle turns false then, where a plain pointer would dangle.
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

TEST_F(FloatingTextTest, ShownLabelsGoBackToThePoolAndComeBackAsNew) {
    startFloor();
    const engine::TemplateRef tpl = engine().assets().load<engine::Template>("ui/PlusLabel");
    GameObject& canvas = engine().createObject("UI");
    // Any scale other than 1 will do: a label that kept what it picked up from this parent would
    // show it when used again.
    canvas.transform().setLocalScale(engine::Vector3(2));
    auto textOf = [](GameObject* label) {
        return label->transform().child(0)->gameObject().getComponent<engine::Text>()->text();
    };

    GameObject* first = FloatingText::Show(engine(), tpl, &canvas, engine::Vector3(0), "20");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform().parent(), &canvas.transform());
    // Show puts the plus sign in front of the text it is given, replacing the template's "+0".
    EXPECT_EQ(textOf(first), "+20");
    // 14 frames are 0.875 s, two frames more than the clip needs.
    frames(14);  // its clip has played
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &engine().find("Pool")->transform());

    GameObject* again = FloatingText::Show(engine(), tpl, &canvas, engine::Vector3(0), "5");
    // The very same object comes back, so whatever the first showing left on it must be reset: its
    // text, its scale and its elapsed time.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(textOf(again), "+5");
    // Parked under the pool it took the canvas's scale along; shown again it has its own.
    EXPECT_EQ(again->transform().localScale(), engine::Vector3(1));
    // 11 frames are 0.6875 s, one short of the clip. Had the time run on from the first showing,
    // the label would be gone already.
    frames(11);
    EXPECT_TRUE(again->activeSelf());  // a whole clip again, counted from its new showing
    frames(2);
    EXPECT_FALSE(again->activeSelf());
    resetEngine();

    // Without a pool a shown label is destroyed when its time is up.
    startFloor(true, false);
    engine::Handle<GameObject> label(
        FloatingText::Show(engine(), engine().assets().load<engine::Template>("ui/PlusLabel"), nullptr,
                           engine::Vector3(0), "5"));
    ASSERT_TRUE(label);
    frames(14);
    EXPECT_FALSE(label);
}

// The pool may make labels ahead of play (one for each pickup laid); such a label was switched off
// before it ever started, and its first showing still lasts its whole clip.
TEST_F(FloatingTextTest, ALabelThePoolMadeAheadLivesForItsWholeClipWhenFirstShown) {
    startFloor();
    const engine::TemplateRef tpl = engine().assets().load<engine::Template>("ui/PlusLabel");
    BrixObjectPool& pool = *BrixObjectPool::instance();
    pool.ReserveObjects(tpl, 2);
    // These frames pass while the labels are held. If they counted towards the life of a label, it
    // would be past its 12 frames at the check made 11 frames after Show.
    frames(3);
    ASSERT_EQ(pool.myPool["PlusLabel"].size(), 2u);
    GameObject* shown = FloatingText::Show(engine(), tpl, nullptr, engine::Vector3(0), "5");
    ASSERT_TRUE(shown);
    // The list keeps a label while it is out on show, so its size stays 2; making a new one would
    // have raised it to 3.
    EXPECT_EQ(pool.myPool["PlusLabel"].size(), 2u) << "a held label is shown, none made";
    frames(11);
    EXPECT_TRUE(shown->activeSelf());
    frames(3);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(shown->transform().parent(), &pool.transform());
}

}  // namespace
}  // namespace Brix
