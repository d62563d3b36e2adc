// Switching a tree on or off walks the children each object had when the walk reached it, however
// deep the tree; a child that a callback moves elsewhere on the way is left as the move set it.
#include <gtest/gtest.h>

#include "CoreProbes.h"

namespace coretest {
namespace {

using namespace engine;
using Calls = std::vector<std::string>;

class ActivationWalk : public CoreTest {
protected:
    void TearDown() override {
        Probe::anyAwake = nullptr;
        CoreTest::TearDown();
    }
};

/// The objects that saw this call, in order.
Calls whoSaw(std::string_view call) {
    Calls out;
    for (const std::string& c : calls())
        if (c.size() > call.size() && c.ends_with(call) && c[c.size() - call.size() - 1] == '.')
            out.push_back(c.substr(0, c.size() - call.size() - 1));
    return out;
}

TEST_F(ActivationWalk, ReachesEveryLevelInOrderAndSkipsAChildMovedAwayOnTheWay) {
    // Root - A - A1 - A1a, A - A2, Root - B; "Away" is a switched-off object elsewhere.
    Probe& root = addProbe("Root");
    Probe& a = addProbe("A", &root.gameObject());
    Probe& a1 = addProbe("A1", &a.gameObject());
    addProbe("A1a", &a1.gameObject());
    Probe& a2 = addProbe("A2", &a.gameObject());
    Probe& b = addProbe("B", &root.gameObject());
    Probe& away = addProbe("Away");
    away.gameObject().setActive(false);
    engine().step(0.1f);
    calls().clear();

    root.gameObject().setActive(false);
    EXPECT_EQ(whoSaw("OnDisable"), (Calls{"Root", "A", "A1", "A1a", "A2", "B"}));
    calls().clear();

    // Switching on: a probe on A1 wakes for the first time as the walk reaches A1, and moves A2
    // under the switched-off object and gives B a new child.
    a1.gameObject().addComponent<Probe>();
    Probe::anyAwake = [&](Probe& p) {
        if (&p.gameObject() != &a1.gameObject() || a2.transform().parent() == &away.transform()) return;
        a2.transform().setParent(&away.transform());
        addProbe("B1", &b.gameObject());
    };
    root.gameObject().setActive(true);
    EXPECT_EQ(whoSaw("OnEnable"), (Calls{"Root", "A", "A1", "A1", "A1a", "B", "B1"}));
    EXPECT_FALSE(a2.gameObject().activeInHierarchy()) << "A2 now lives under a switched-off object";
    EXPECT_TRUE(b.gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace coretest
