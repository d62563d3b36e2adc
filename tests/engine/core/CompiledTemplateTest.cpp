// Copies from a template's compiled form: each copy is its own tree, named as its template, with
// the references inside it pointing into itself; the prototype is never seen, woken or found, and
// stays usable across scene loads; a template that cannot be copied member-wise is built instead.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"
#include "support/EngineTest.h"

namespace engine {

// Its registered fields cover plain values, handles to an object and to a component, a list of
// handles, a shared template and an event list, so one copied tree exercises these kinds together.
// The static awakes adds up over every instance, hence the resets in the fixture and midway
// through the first test.
struct CopyProbe : Behaviour {
    static inline int awakes = 0;
    int count = 0;
    std::string label;
    Vector3 offset{0};
    Handle<GameObject> partner;
    Handle<CopyProbe> other;
    std::vector<Handle<GameObject>> parts;
    std::shared_ptr<const Template> spawn;
    VoidEvent onPoke;
    bool poked = false;
    void Awake() override { ++awakes; }
    void Poke() { poked = true; }
};
// The names given here are the keys that t/Tree uses. poked and awakes are left out, so no data
// can set them: a true poked means that Poke ran.
ENGINE_REGISTER_AT_START(CopyProbe, "CopyProbe") {
    t.field("count", &CopyProbe::count);
    t.field("label", &CopyProbe::label);
    t.field("offset", &CopyProbe::offset);
    t.field("partner", &CopyProbe::partner);
    t.field("other", &CopyProbe::other);
    t.field("parts", &CopyProbe::parts);
    t.field("spawn", &CopyProbe::spawn);
    t.field("onPoke", &CopyProbe::onPoke);
    t.op("Poke", &CopyProbe::Poke);
}

// A record may hold references the copy cannot see: a component with one is built from data.
struct Branching {
    ENGINE_RECORD_TAG(Branching);
    Handle<GameObject> target;
};
ENGINE_RECORD(Branching) { r.field("target", &Branching::target); }

// Its handle sits inside a record, which sends a template with this component down the route that
// builds from data.
struct SetterProbe : Behaviour {
    Branching branch;
};
ENGINE_REGISTER_AT_START(SetterProbe, "SetterProbe") { t.field("branch", &SetterProbe::branch); }

namespace {

class CompiledTemplateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        CopyProbe::awakes = 0;
        writeTemplate("t/Leaf", R"({"name": "Leaf", "tag": "Ground", "layer": 3})");
        // Branch is inactive and its own probe disabled, so waking a copy calls Awake on the
        // root's probe alone. t/Leaf appears in two roles: as a child built into the tree, and as
        // the value of spawn, an asset to point at.
        writeTemplate("t/Tree",
                      R"({"name": "Tree", "components": [{"type": "CopyProbe", "count": 4, "label": "oak",
            "offset": [1, 2, 3], "partner": "Branch/Leaf", "other": {"object": "Branch", "component": "CopyProbe"},
            "parts": ["Branch", "Branch/Leaf"], "spawn": "t/Leaf", "onPoke": [{"target": "Branch", "op": "Poke"}]}],
          "children": [{"name": "Branch", "active": false, "transform": {"position": [0, 5, 0], "scale": [-1, 1, 1]},
                        "components": [{"type": "CopyProbe", "enabled": false}],
                        "children": [{"template": "t/Leaf"}]}]})");
        writeTemplate(
            "t/Setter",
            R"({"name": "Setter", "components": [{"type": "SetterProbe", "branch": {"target": "Kid"}}],
          "children": [{"name": "Kid"}]})");
        writeScene("Empty", R"({"objects": []})");
    }
};

TEST_F(CompiledTemplateTest, CopiesAreWholeTreesThatReferToThemselves) {
    ASSERT_TRUE(start("Empty"));
    auto tpl = engine().assets().load<Template>("t/Tree");
    GameObject* a = engine().instantiateCompiled(*tpl);
    GameObject* b = engine().instantiateCompiled(*tpl);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Tree");
    // Two copies hold four probes, but the one on each inactive Branch stays asleep, which leaves
    // 2. A woken prototype would raise the number.
    EXPECT_EQ(CopyProbe::awakes, 2) << "each copy wakes its root once; the prototype never";

    for (GameObject* copy : {a, b}) {
        auto* p = copy->getComponent<CopyProbe>();
        GameObject* branch = &copy->transform().child(0)->gameObject();
        GameObject* leaf = &branch->transform().child(0)->gameObject();
        EXPECT_EQ(p->count, 4);
        EXPECT_EQ(p->label, "oak");
        EXPECT_EQ(p->offset, Vector3(1, 2, 3));
        EXPECT_EQ(p->partner.get(), leaf);
        EXPECT_EQ(p->other.get(), branch->getComponent<CopyProbe>());
        ASSERT_EQ(p->parts.size(), 2u);
        EXPECT_EQ(p->parts[0].get(), branch);
        EXPECT_EQ(p->parts[1].get(), leaf);
        // Unlike the handles, spawn is not redirected into the copy: both copies hold the same
        // template object that the asset store returns.
        EXPECT_EQ(p->spawn.get(), engine().assets().load<Template>("t/Leaf").get());
        EXPECT_FALSE(branch->activeSelf());
        EXPECT_FALSE(branch->getComponent<CopyProbe>()->enabled());
        EXPECT_EQ(branch->transform().localPosition(), Vector3(0, 5, 0));
        EXPECT_EQ(branch->transform().localScale(), Vector3(-1, 1, 1));
        EXPECT_EQ(leaf->tag(), "Ground");
        EXPECT_EQ(leaf->layer(), 3);
        // The listener names Branch and an operation, and it runs although that object is inactive
        // and its probe disabled.
        p->onPoke.invoke();
        EXPECT_TRUE(branch->getComponent<CopyProbe>()->poked);
    }
    // The two copies share nothing.
    a->getComponent<CopyProbe>()->parts.clear();
    EXPECT_EQ(b->getComponent<CopyProbe>()->parts.size(), 2u);

    // Only the copies are found; the prototype survives a scene load and still copies.
    EXPECT_EQ(engine().findObjectsOfType<CopyProbe>(true).size(), 4u);
    // The load removes both copies, so a and b must not be used below this line; tpl is still held
    // here and can be copied again.
    ASSERT_TRUE(engine().loadSceneNow("Empty"));
    EXPECT_TRUE(engine().findObjectsOfType<CopyProbe>(true).empty());
    GameObject* c = engine().instantiateCompiled(*tpl);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getComponent<CopyProbe>()->partner.get(), &c->transform().child(0)->child(0)->gameObject());

    // A copy made under a parent comes alive with it: at once under an active one, later under
    // one that is switched off.
    CopyProbe::awakes = 0;
    GameObject& shown = engine().createObject("Shown");
    GameObject& hidden = engine().createObject("Hidden");
    hidden.setActive(false);
    GameObject* under = engine().instantiateCompiled(*tpl, &shown.transform());
    GameObject* asleep = engine().instantiateCompiled(*tpl, &hidden.transform());
    ASSERT_TRUE(under && asleep);
    EXPECT_EQ(under->transform().parent(), &shown.transform());
    EXPECT_EQ(asleep->transform().parent(), &hidden.transform());
    // The root probe under Shown woke during its call, while the one under Hidden waits. The two
    // Branch probes stay asleep either way, since Branch itself is switched off.
    EXPECT_EQ(CopyProbe::awakes, 1);
    // Switching the parent on wakes the waiting root, 1 + 1 = 2, and still not its Branch.
    hidden.setActive(true);
    EXPECT_EQ(CopyProbe::awakes, 2);
    EXPECT_EQ(under->getComponent<CopyProbe>()->partner.get(),
              &under->transform().child(0)->child(0)->gameObject());
}

TEST_F(CompiledTemplateTest, ATemplateThatCannotBeCopiedMemberWiseIsBuilt) {
    ASSERT_TRUE(start("Empty"));
    auto tpl = engine().assets().load<Template>("t/Setter");
    // Two rounds, so that the second object is also checked to refer to its own Kid and not to the
    // first one's.
    for (int i = 0; i < 2; ++i) {
        GameObject* s = engine().instantiateCompiled(*tpl);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->name(), "Setter");
        EXPECT_EQ(s->getComponent<SetterProbe>()->branch.target.get(),
                  &s->transform().child(0)->gameObject());
    }
}

}  // namespace
}  // namespace engine
