// Finding objects by name, path, tag and type, and what an inactive object hides from each.
#include <gtest/gtest.h>

#include "CoreProbes.h"

namespace coretest {
namespace {

using namespace engine;

class Find : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Four probes in all: one on Root, one on the inactive Hidden and two on Other. Three
        // objects carry the tag Gem (Leaf, Hidden, Other), and two are called Mid, one under Root
        // and one at the top level. The counts in the tests below follow from this.
        writeScene("S", R"({"objects": [
            {"name": "Root", "tag": "Base", "components": [{"type": "Probe"}], "children": [
                {"name": "Mid", "children": [{"name": "Leaf", "tag": "Gem", "components": [{"type": "Echo"}]}]},
                {"name": "Hidden", "active": false, "tag": "Gem", "components": [{"type": "Probe"}]}]},
            {"name": "Other", "tag": "Gem", "components": [{"type": "Probe"}, {"type": "Probe"}]},
            {"name": "Mid"}]})");
        ASSERT_TRUE(start("S"));
    }
    // A miss becomes the text "(none)", so a case expects absence through the same string
    // comparison as a hit.
    static std::string pathOf(const GameObject* g) { return g ? g->path() : "(none)"; }
};

struct FindCase {
    const char* query;
    const char* found;  // path of the object found, or "(none)"
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << "\"" << c.query << "\" finds " << c.found; }

class FindByName : public Find, public testing::WithParamInterface<FindCase> {};

TEST_P(FindByName, FindsActiveObjectsByNameOrPath) {
    const FindCase c = GetParam();
    GameObject* g = GameObject::find(c.query);
    EXPECT_EQ(pathOf(g), c.found) << c.query;
    // Paths name the same object whichever way they are written.
    if (g && std::string_view(c.query).find('/') != std::string_view::npos) {
        // Takes the full path of the object found and asks again from the top: "Mid/Leaf" yields
        // "Root/Mid/Leaf", and "/Root/Mid/Leaf" must lead back to the same object.
        EXPECT_EQ(GameObject::find(std::string("/").append(g->path())), g);
    }
}

// A leading slash ties the path to the top level: "/Mid" is the top-level Mid, and "/Leaf" finds
// nothing because Leaf lies deeper. Without the slash a path may begin at any depth, so "Mid/Leaf"
// is found under Root. No case asks for plain "Mid", a name two objects share.
INSTANTIATE_TEST_SUITE_P(Queries, FindByName,
                         testing::Values(FindCase{"Root", "Root"}, FindCase{"Leaf", "Root/Mid/Leaf"},
                                         FindCase{"Root/Mid/Leaf", "Root/Mid/Leaf"},
                                         FindCase{"/Root/Mid", "Root/Mid"}, FindCase{"/Mid", "Mid"},
                                         FindCase{"Mid/Leaf", "Root/Mid/Leaf"}, FindCase{"/Leaf", "(none)"},
                                         FindCase{"Hidden", "(none)"}, FindCase{"Root/Hidden", "(none)"},
                                         FindCase{"Root/Nothing", "(none)"}, FindCase{"Nothing", "(none)"},
                                         FindCase{"", "(none)"}));

TEST_F(Find, ByTagSkipsInactiveObjects) {
    std::vector<std::string> gems;
    for (GameObject* g : GameObject::findGameObjectsWithTag("Gem")) gems.push_back(g->path());
    // Sorted so that the check does not depend on the order in which the engine returns the
    // objects. Hidden has the tag too and is absent because it is inactive.
    std::sort(gems.begin(), gems.end());
    EXPECT_EQ(gems, (std::vector<std::string>{"Other", "Root/Mid/Leaf"}));
    GameObject* one = GameObject::findWithTag("Gem");
    ASSERT_NE(one, nullptr);
    // Two active objects have this tag, so only the tag of the result is checked, not which object
    // it is.
    EXPECT_TRUE(one->compareTag("Gem"));
    EXPECT_EQ(GameObject::findWithTag("Base"), GameObject::find("Root"));
    EXPECT_EQ(GameObject::findWithTag("Nope"), nullptr);
}

TEST_F(Find, ByTypeIncludesInactiveObjectsOnlyWhenAsked) {
    // Root's probe and the two on Other make 3; asking for inactive ones adds Hidden's and makes
    // 4.
    EXPECT_EQ(engine().findObjectsOfType<Probe>().size(), 3u);
    EXPECT_EQ(engine().findObjectsOfType<Probe>(true).size(), 4u);
    EXPECT_EQ(&engine().findObjectOfType<Echo>()->gameObject(), GameObject::find("Leaf"));
    EXPECT_EQ(engine().findObjectOfType<Keeper>(true), nullptr);

    GameObject* root = GameObject::find("Root");
    // The search starts at the object itself: the single hit is Root's own probe, and the second
    // one comes from the inactive Hidden.
    EXPECT_EQ(root->getComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->getComponentsInChildren<Probe>(true).size(), 2u);
    // Neither Leaf nor Mid has a probe, so the search climbs two levels to Root.
    EXPECT_EQ(GameObject::find("Leaf")->getComponentInParent<Probe>(), root->getComponent<Probe>());
}

TEST_F(Find, AChildFoundThroughItsParentMayBeInactive) {
    GameObject* root = GameObject::find("Root");
    Transform* hidden = root->transform().find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject().activeInHierarchy());
    EXPECT_EQ(root->transform().find("Mid/Leaf"), &GameObject::find("Leaf")->transform());
    EXPECT_EQ(root->transform().find("Leaf"), nullptr) << "a name finds direct children only";

    hidden->gameObject().setActive(true);
    EXPECT_EQ(GameObject::find("Hidden"), &hidden->gameObject());
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Gem").size(), 3u);
    // Leaf's own active flag is untouched here; it drops out of the finds, and its Echo with it,
    // only because an ancestor is inactive.
    root->setActive(false);
    EXPECT_EQ(GameObject::find("Root/Mid/Leaf"), nullptr) << "an inactive parent hides its children";
    EXPECT_EQ(engine().findObjectsOfType<Echo>().size(), 0u);
}

TEST_F(Find, RenamesRetagsAndDestroysKeepFindsCurrent) {
    GameObject* other = GameObject::find("Other");
    other->setName("Renamed");
    other->setTag("Ore");
    EXPECT_EQ(GameObject::find("Other"), nullptr);
    EXPECT_EQ(GameObject::find("Renamed"), other);
    EXPECT_EQ(GameObject::findWithTag("Ore"), other);
    std::vector<GameObject*> gems{other};  // a used buffer is cleared first
    // The buffer starts with an object whose tag is now "Ore", so leftover content would show up
    // next to Leaf.
    GameObject::findGameObjectsWithTag("Gem", gems);
    EXPECT_EQ(gems, (std::vector<GameObject*>{GameObject::find("Leaf")}));

    // Of several objects with one name, the oldest active one is found; a destroyed one never is.
    GameObject& second = engine().createObject("Renamed");
    EXPECT_EQ(GameObject::find("Renamed"), other);
    // The destroy is carried out by the step that follows; until then the older object would still
    // hold the name.
    engine().destroy(other);
    engine().step(0.02f);
    EXPECT_EQ(GameObject::find("Renamed"), &second);
    EXPECT_EQ(GameObject::findWithTag("Ore"), nullptr);
    second.setActive(false);
    EXPECT_EQ(GameObject::find("Renamed"), nullptr);
}

TEST_F(Find, ComponentsIntoABuffer) {
    // The null entry would make the size 3 if the buffer were appended to instead of refilled.
    // Both probes on the one object are returned.
    std::vector<Probe*> probes{nullptr};
    GameObject::find("Other")->getComponents(probes);
    EXPECT_EQ(probes.size(), 2u);
    // Either Mid will do, since neither has a probe. The buffer must end up empty and not keep the
    // two results from before.
    GameObject::find("Mid")->getComponents(probes);
    EXPECT_TRUE(probes.empty());
}

}  // namespace
}  // namespace coretest
