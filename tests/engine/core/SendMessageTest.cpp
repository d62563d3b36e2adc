// Core behaviour the animation module leans on: a clip event may destroy the object it is sent to.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

struct SelfDestroyer : Component {
    // Static, because the test reads the count after the component itself has been destroyed.
    static inline int calls = 0;
    void Vanish() {
        // Counted first: the next call destroys the object this component sits on, so no member
        // may be touched after it.
        ++calls;
        engine().destroyImmediate(&gameObject());
    }
};
struct Bystander : Component {
    static inline int calls = 0;
    void Vanish() { ++calls; }
};

ENGINE_REGISTER_AT_START(SelfDestroyer, "SendMessage.SelfDestroyer") {
    t.op("Vanish", &SelfDestroyer::Vanish);
}
ENGINE_REGISTER_AT_START(Bystander, "SendMessage.Bystander") { t.op("Vanish", &Bystander::Vanish); }

TEST(SendMessage, AnOperationThatDestroysItsObjectEndsTheDelivery) {
    for (const bool broadcast : {false, true}) {
        SCOPED_TRACE(broadcast);
        Engine engine;
        GameObject& go = engine.createObject("Doomed");
        engine.createObject("Child", &go).addComponent<Bystander>();
        // Added ahead of the Bystander, so the destruction comes while a sibling and a child are
        // still waiting for the message. In the other order the sibling would be called first and
        // its count would be 1.
        go.addComponent<SelfDestroyer>();
        go.addComponent<Bystander>();
        // The counts outlive each Engine, so the second pass would otherwise start from the first
        // one's.
        SelfDestroyer::calls = Bystander::calls = 0;
        const Handle<GameObject> h(go);
        const int n = broadcast ? go.broadcastMessage("Vanish") : go.sendMessage("Vanish");
        EXPECT_EQ(n, 1);
        EXPECT_FALSE(h);
        EXPECT_EQ(SelfDestroyer::calls, 1);
        EXPECT_EQ(Bystander::calls, 0) << "nothing is called on a destroyed object or its children";
    }
}

}  // namespace
}  // namespace engine
