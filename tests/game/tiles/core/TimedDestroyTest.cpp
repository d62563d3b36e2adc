/*
 * Loads a scene with one timed object and checks that it outlasts most of its delay, then
 * disappears.
 */
#include "engine/core/Engine.h"
#include "game/tiles/core/TimedDestroy.h"
#include "support/EngineTest.h"

namespace Brix {
namespace {

class TimedDestroyTest : public testsupport::EngineTest {};

TEST_F(TimedDestroyTest, AnEffectIsRemovedAfterItsDelay) {
    writeScene("Effect",
               R"({"objects": [{"name": "Puff", "components": [{"type": "TimedDestroy", "delay": 0.5}]}]})");
    ASSERT_TRUE(start("Effect"));
    engine::Handle<engine::GameObject> puff(engine().find("Puff"));
    // Nine frames make 0.45 s, short of the 0.5 s delay; two more reach 0.55 s.
    engine().runFrames(9, 0.05f);
    EXPECT_TRUE(puff);
    engine().runFrames(2, 0.05f);
    EXPECT_FALSE(puff);
}

}  // namespace
}  // namespace Brix
