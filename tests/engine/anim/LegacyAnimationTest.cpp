// Plain clip playback: the default clip on start, play by name, stopping, events and speed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Log.h"

namespace engine::animtest {
namespace {

using testing::ElementsAre;

// Members initialise in declaration order, and each one after engine calls into it or into cam, so
// engine must stay first and cam must come before body, anim and probe.
struct Player {
    Engine engine;
    GameObject* cam = &engine.createObject("Camera");
    GameObject* body = &engine.createObject("Body", cam);
    LegacyAnimation* anim = &cam->addComponent<LegacyAnimation>();
    EventProbe* probe = &cam->addComponent<EventProbe>();

    // The clips are set after the component exists but before a frame has run, which is what lets
    // the start of playback find them. The default clip is only in clip, not in clips, yet it
    // still answers to its name.
    explicit Player(bool automatically) {
        anim->clip = engine.assets().load<AnimationClip>("anim/test/cameraMove");
        anim->clips = {engine.assets().load<AnimationClip>("anim/test/fall"),
                       engine.assets().load<AnimationClip>("anim/test/bob")};
        anim->playAutomatically = automatically;
    }
    float z() const { return cam->transform().localPosition().z; }
};

TEST(LegacyAnimation, PlaysItsDefaultClipOnStartToItsEnd) {
    Player p(true);
    p.engine.runFrames(1, 0.05f);
    EXPECT_TRUE(p.anim->isPlaying("cameraMove"));
    EXPECT_FLOAT_EQ(p.z(), 0) << "the first frame shows the start";
    // The first frame showed time 0, so these 19 steps of 0.05 s reach 0.95 s, and at 5 units per
    // second that is 4.75.
    p.engine.runFrames(19, 0.05f);  // 0.95 s of a 2 s move over 10 units
    EXPECT_NEAR(p.z(), 4.75f, 1e-3);
    EXPECT_TRUE(p.probe->calls.empty()) << "the halfway event is due at 1 s, not before";
    // Two steps lead to 1.05 s, clearly past the event, so rounding in the summed steps cannot
    // decide the result.
    p.engine.runFrames(2, 0.05f);
    ASSERT_EQ(p.probe->calls.size(), 1u);
    EXPECT_EQ(p.probe->calls[0].operation, "Ping");

    // Another 1.5 s takes the clock to 2.55 s, beyond the 2 s clip, and the count of one call
    // shows that the event did not fire again.
    p.engine.runFrames(30, 0.05f);
    EXPECT_FLOAT_EQ(p.z(), 10) << "a clip that does not loop ends on its last pose";
    EXPECT_FALSE(p.anim->isPlaying());
    EXPECT_EQ(p.probe->calls.size(), 1u);
}

TEST(LegacyAnimation, PlaysStopsAndLoopsByName) {
    Player p(false);
    p.engine.runFrames(3, 0.05f);
    EXPECT_FALSE(p.anim->isPlaying());
    EXPECT_FLOAT_EQ(p.z(), 0);

    EXPECT_TRUE(p.anim->play("fall"));
    EXPECT_TRUE(p.anim->isPlaying("fall"));
    EXPECT_FALSE(p.anim->isPlaying("cameraMove"));
    p.engine.runFrames(6, 0.05f);  // the first frame shows the start: 0.25 s of the fall
    EXPECT_NEAR(math::angle(p.body->transform().localRotation(), identityRotation()), 45, 0.01);

    p.anim->stop("cameraMove");
    EXPECT_TRUE(p.anim->isPlaying("fall")) << "stopping another clip changes nothing";
    p.anim->stop();
    // The rotation is copied by value, so later frames cannot change what it is compared with.
    const Quaternion held = p.body->transform().localRotation();
    p.engine.runFrames(5, 0.05f);
    EXPECT_EQ(p.body->transform().localRotation(), held) << "stopped, the pose stays";

    // A looping clip plays on, its events once per loop; speed scales it.
    p.anim->speed = 2;
    ASSERT_TRUE(p.anim->play("bob"));
    // Of 16 frames the first shows the start, and 15 * 0.05 s * speed 2 gives 1.5 s. The events
    // have begun a second round by then, so time() keeps counting across loops instead of
    // wrapping.
    p.engine.runFrames(16, 0.05f);  // 1.5 s of clip
    EXPECT_TRUE(p.anim->isPlaying("bob"));
    EXPECT_THAT(p.probe->stepArgs(), ElementsAre(1, 2, 1));
    EXPECT_NEAR(p.anim->time(), 1.5f, 1e-4);

    LogCapture log;
    // A name that is not found returns false and logs a warning, but must leave the clip already
    // playing untouched.
    EXPECT_FALSE(p.anim->play("open"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no clip 'open'"));
    EXPECT_TRUE(p.anim->isPlaying("bob"));
}

TEST(LegacyAnimation, ADisabledPlayerStandsStill) {
    Player p(true);
    p.engine.runFrames(5, 0.05f);
    const float z = p.z();
    p.anim->setEnabled(false);
    p.engine.runFrames(10, 0.05f);
    EXPECT_FLOAT_EQ(p.z(), z);
    p.anim->setEnabled(true);
    // One frame is enough to move past z, because enabling resumes from the held pose rather than
    // restarting at 0.
    p.engine.runFrames(1, 0.05f);
    EXPECT_GT(p.z(), z);
}

}  // namespace
}  // namespace engine::animtest
