// The reset-box outline of the debug view and the zone trigger that cues scripted moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugLines.h"
#include "game/monsters/DrawResetBOx.h"
#include "game/monsters/ZoneTrigger.h"
#include "support/EngineTest.h"

namespace dragon {
namespace {

using engine::Vector3;

// Adds nothing to the engine fixture; it gives these tests a suite name of their own.
class LevelAidsTest : public testsupport::EngineTest {};

// The scene puts a box of size 2 x 4 x 6 on an object at (4, 1, 0) with a collider centre of (0,
// 2, 0). The outline is therefore centred at (4, 3, 0) and runs from (3, 1, -3) to (5, 5, 3).
TEST_F(LevelAidsTest, ResetBoxesAreOutlinedInRedOnlyWhileTheDebugViewIsOn) {
    writeScene("Boxes", R"({"objects": [
      {"name": "Check1", "tag": "ResetPos", "transform": {"position": [4, 1, 0]},
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 4, 6], "center": [0, 2, 0]}]},
      {"name": "Aid", "components": [{"type": "DrawResetBOx", "ResetPos": ["Check1"]}]}
    ]})");
    ASSERT_TRUE(start("Boxes"));
    auto& lines = engine().system<engine::DebugLines>();
    engine().runFrames(2);
    EXPECT_TRUE(lines.lines().empty()) << "off by default";

    lines.setEnabled(true);
    engine().step(1.0f / 60);
    // A box has twelve edges, and each is one line.
    ASSERT_EQ(lines.lines().size(), 12u);
    // The bounds start inside out, so the first point replaces both. Gathering the extremes makes
    // the check independent of the order in which the edges are drawn.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& l : lines.lines()) {
        EXPECT_EQ(l.color.r, 1);
        EXPECT_EQ(l.color.g, 0);
        for (const Vector3& p : {l.from, l.to}) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // The collider's size around its centre offset by the object's position.
    EXPECT_NEAR(lo.x, 3, 1e-4);
    EXPECT_NEAR(hi.x, 5, 1e-4);
    EXPECT_NEAR(lo.y, 1, 1e-4);
    EXPECT_NEAR(hi.y, 5, 1e-4);
    EXPECT_NEAR(lo.z, -3, 1e-4);
    EXPECT_NEAR(hi.z, 3, 1e-4);
    engine().step(1.0f / 60);
    EXPECT_EQ(lines.lines().size(), 12u) << "drawn afresh each frame, not piled up";
}

// The zone plays the level-7 camera move on a camera rig through a two-argument wiring.
TEST_F(LevelAidsTest, AZoneCallsItsWiringWhenThePlayerEntersAndLeaves) {
    // The two clips are opposites: this one slides the rig 5 units back along z in a second, and
    // the next one brings it home. Their names are how the test tells which wiring ran.
    writeAsset("anim/CameraMoveSeven.clip.json", R"({"relative": true, "length": 1,
      "curves": [{"path": "", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 0, -5]]]}]})");
    writeAsset("anim/CameraSevenReset.clip.json", R"({"relative": true, "length": 1,
      "curves": [{"path": "", "property": "localPosition", "keys": [[0, [0, 0, -5]], [1, [0, 0, 0]]]}]})");
    // Automatic play is off, otherwise the rig would be playing before any cue. Enter and exit
    // each name a target, an operation and two arguments, and the 7 selects the pair of clips
    // written above. The crate has a collider but no Player tag.
    writeScene("Zone", R"({"objects": [
      {"name": "Rig", "components": [{"type": "LegacyAnimation", "playAutomatically": false,
                                      "clips": ["anim/CameraMoveSeven", "anim/CameraSevenReset"]},
                                     {"type": "CameraFollow", "moveTOtarget": "Rig"}]},
      {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true},
        {"type": "ZoneTrigger", "once": true,
         "onPlayerEnter": [{"target": "Rig", "op": "CameraMove", "args": [7, false]}],
         "onPlayerExit": [{"target": "Rig", "op": "CameraMoveReset", "args": [7, false]}]}]},
      {"name": "Dragon", "tag": "Player", "components": [{"type": "SphereCollider"}]},
      {"name": "Crate", "components": [{"type": "SphereCollider"}]}
    ]})");
    ASSERT_TRUE(start("Zone"));
    auto* zone = engine::GameObject::find("Zone")->getComponent<ZoneTrigger>();
    auto* rig = engine::GameObject::find("Rig")->getComponent<engine::LegacyAnimation>();
    auto& dragon = *engine::GameObject::find("Dragon")->getComponent<engine::Collider>();
    auto& crate = *engine::GameObject::find("Crate")->getComponent<engine::Collider>();

    // The crate goes first on purpose: an entry by something other than the player must neither
    // play the clip nor spend the single cue the zone has.
    zone->OnTriggerEnter(crate);
    EXPECT_FALSE(rig->isPlaying()) << "only the player cues it";
    zone->OnTriggerEnter(dragon);
    EXPECT_TRUE(rig->isPlaying("CameraMoveSeven"));
    // Leaving still works after the one-shot entry has been used, so the exit wiring is not
    // blocked by it.
    zone->OnTriggerExit(dragon);
    EXPECT_TRUE(rig->isPlaying("CameraSevenReset"));
    // No frame has passed since the exit, so the reset clip is still running. A repeated cue would
    // have replaced it with CameraMoveSeven.
    zone->OnTriggerEnter(dragon);
    EXPECT_TRUE(rig->isPlaying("CameraSevenReset")) << "a one-shot cue does not play again";
}

}  // namespace
}  // namespace dragon
