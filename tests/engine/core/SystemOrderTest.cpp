// Systems run in their order in every phase, including systems first made in the middle of a phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

std::vector<std::string> g_calls;

struct LateSystem : engine::System {
    explicit LateSystem(engine::Engine&) {}
    int order() const override { return 10; }
    void lateTick(float) override { g_calls.push_back("late"); }
};

// Makes a system of a lower order from inside its own phase, as a first collider spawned from a
// contact callback would.
struct SpawningSystem : engine::System {
    explicit SpawningSystem(engine::Engine& e) : engine(e) {}
    engine::Engine& engine;
    int order() const override { return 20; }
    void lateTick(float) override {
        g_calls.push_back("spawning");
        engine.system<LateSystem>();
    }
};

struct EarlySystem : engine::System {
    explicit EarlySystem(engine::Engine&) {}
    int order() const override { return -10; }
    void lateTick(float) override { g_calls.push_back("early"); }
};

class SystemOrderTest : public testsupport::EngineTest {};

TEST_F(SystemOrderTest, SystemsMadeDuringAWalkJoinInOrderAfterIt) {
    g_calls.clear();
    engine().system<SpawningSystem>();
    engine().system<EarlySystem>();
    engine().step(1.0f / 60);
    // The new system did not run in the walk that made it...
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early", "spawning"}));
    g_calls.clear();
    engine().step(1.0f / 60);
    // ...and takes its place by order from the next frame on.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early", "late", "spawning"}));
}

}  // namespace
