/*
 * Plays sources through a headless backend that records each sound, then checks the record, the
 * voices and the source's own clock. Tests either load sources from scene data or build them with
 * the fixture's source() helper, and move time on in fixed steps with frames(). The audio output,
 * the listener and the time scale are reached through static calls, so state can outlive one test
 * and has to be put back.
 */
#include <gtest/gtest.h>

#include "WavBytes.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

// A power of two is exact in binary, so 16 steps add up to exactly 0.5 s and a sound's end falls
// on a predictable frame. A step such as 0.05 would drift.
constexpr float kDt = 1.0f / 32;

class AudioTest : public testsupport::EngineTest {
protected:
    void SetUp() override { Audio::reset(); }
    // The base fixture is torn down first and the audio state reset last, so the reset comes after
    // whatever the base teardown still does with sound.
    void TearDown() override {
        EngineTest::TearDown();
        Audio::reset();
    }
    RecordingAudioBackend& recorder() { return *Audio::recording(); }
    void frames(int n) { engine().runFrames(n, kDt); }
    // Each call makes a new object, so two calls give independent sources. The clip may be left
    // out, in which case null is set.
    AudioSource& source(const std::shared_ptr<const AudioClip>& clip = nullptr) {
        auto& s = engine().createObject("Speaker").addComponent<AudioSource>();
        s.setClip(clip);
        return s;
    }
    // Half a second of silence at 1 kHz.
    std::shared_ptr<const AudioClip> halfSecond = AudioClip::make("beep", 1000, 1, std::vector<float>(500));
};

TEST_F(AudioTest, SourcesFromSceneDataPlayOnAwakeWithTheirSettings) {
    // 1000 data bytes at 16 bits mono are 500 samples, half a second at 1 kHz.
    writeAsset("sounds/beep.wav",
               audiotest::asText(audiotest::wavBytes({1, 1, 1000, 16}, std::vector<uint8_t>(1000))));
    writeScene("Room", R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/beep", "volume": 0.5, "loop": true}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "sounds/beep", "playOnAwake": false}]}]})");
    ASSERT_TRUE(start("Room"));
    // Only Music has sounded: playOnAwake is on unless the data turns it off, as Quiet does.
    ASSERT_EQ(recorder().played().size(), 1u);
    const PlayedSound& p = recorder().played()[0];
    EXPECT_EQ(p.clip, "sounds/beep");
    EXPECT_FLOAT_EQ(p.volume, 0.5f);
    EXPECT_TRUE(p.loop);
    EXPECT_FALSE(p.oneShot);

    auto* quiet = engine().find("Quiet")->getComponent<AudioSource>();
    EXPECT_FALSE(quiet->isPlaying());
    // The operation is called by its registered name, the way scene data would reach it. The play
    // count of 2 then covers both sources, as they share the clip.
    ASSERT_TRUE(quiet->call("Play"));
    EXPECT_TRUE(quiet->isPlaying());
    EXPECT_EQ(recorder().playCount("sounds/beep"), 2);
}

TEST_F(AudioTest, ANonLoopingSourceStopsAfterItsLength) {
    struct Case {
        bool loop;
        float pitch;
        // The clip lasts 0.5 s, or 16 frames of 1/32 s; at pitch 2 it runs through in half of
        // that, 8 frames.
        int framesToEnd;  // 0: never ends
    };
    for (const Case c : {Case{false, 1, 16}, Case{false, 2, 8}, Case{true, 1, 0}}) {
        AudioSource& s = source(halfSecond);
        s.setLoop(c.loop);
        s.setPitch(c.pitch);
        s.play();
        if (c.framesToEnd == 0) {
            // 100 frames are a little over 3 s, more than six lengths of the clip.
            frames(100);
            EXPECT_TRUE(s.isPlaying());
            continue;
        }
        // Checking one frame before the end and again on the end pins the exact frame, so stopping
        // too early fails as well as too late.
        frames(c.framesToEnd - 1);
        EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch;
        frames(1);
        EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch;
    }
}

TEST_F(AudioTest, OneShotsAreRecordedAndStopWithTheSource) {
    AudioSource& s = source(halfSecond);
    s.setVolume(0.5f);
    auto coin = AudioClip::make("coin", 1000, 1, std::vector<float>(100));
    s.playOneShot(coin, 0.5f);
    ASSERT_EQ(recorder().played().size(), 1u);
    EXPECT_EQ(recorder().played()[0].clip, "coin");
    // The one-shot's scale multiplies the source's volume: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(recorder().played()[0].volume, 0.25f);
    EXPECT_TRUE(recorder().played()[0].oneShot);
    EXPECT_FALSE(s.isPlaying());  // the main voice was never started

    s.play();
    s.playOneShot(coin);
    // No frame has run, so the first coin still sounds: two coins and the main voice make three.
    EXPECT_EQ(recorder().activeVoices(), 3u);
    s.stop();
    EXPECT_EQ(recorder().activeVoices(), 0u);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PauseHoldsTheSoundWhileTimeScaleZeroDoesNot) {
    AudioSource& s = source(halfSecond);
    s.play();
    frames(4);
    EXPECT_FLOAT_EQ(s.time(), 4 * kDt);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    frames(8);
    EXPECT_FLOAT_EQ(s.time(), 4 * kDt);
    s.unPause();
    // Frames now bring no scaled time, yet the source moves from 4 to 8 steps, so sound must
    // follow unscaled time. The scale is static and is set back to 1 at the end for the tests that
    // follow.
    Time::setTimeScale(0);  // a paused game still hears its sounds
    frames(4);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 8 * kDt);
    Time::setTimeScale(1);
}

TEST_F(AudioTest, ListenerVolumeScalesEverySoundAndItsPauseHoldsThem) {
    AudioSource& s = source(halfSecond);
    s.setVolume(0.5f);
    s.play();
    const VoiceId voice = recorder().played().back().voice;
    AudioListener::setVolume(0.4f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.4f);
    // Source volume times listener volume: 0.5 * 0.4 = 0.2. Muting brings this to 0 without losing
    // either setting.
    EXPECT_FLOAT_EQ(recorder().audibleVolume(voice), 0.2f);
    s.setMute(true);
    EXPECT_FLOAT_EQ(recorder().audibleVolume(voice), 0);
    s.setMute(false);

    AudioListener::setPause(true);
    // 32 frames are twice the clip's length, so the sound would have ended if its clock ran.
    // Unlike pause() on the source, the listener's pause leaves isPlaying() true.
    frames(32);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);
    AudioListener::setPause(false);
    frames(16);
    EXPECT_FALSE(s.isPlaying());

    // The listener's volume is clamped to 0..1: 3 becomes 1, -1 becomes 0, and 0.7 stays.
    for (const auto& [asked, kept] : {std::pair{3.0f, 1.0f}, {-1.0f, 0.0f}, {0.7f, 0.7f}}) {
        AudioListener::setVolume(asked);
        EXPECT_FLOAT_EQ(AudioListener::volume(), kept);
    }
    // Setting null still leaves a recording backend in place, and recorder() fetches it anew on
    // each call. The new one must be given the last listener volume, 0.7.
    Audio::setBackend(nullptr);  // a new output hears the same listener
    EXPECT_FLOAT_EQ(recorder().masterVolume(), 0.7f);
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
    AudioSource& a = source(halfSecond);
    AudioSource& b = source(halfSecond);
    // Both loop, so neither can fall silent just by reaching its end.
    a.setLoop(true);
    b.setLoop(true);
    a.play();
    b.play();
    a.gameObject().setActive(false);
    EXPECT_EQ(recorder().activeVoices(), 1u);
    a.play();  // an inactive source stays silent
    EXPECT_EQ(recorder().activeVoices(), 1u);
    engine().destroy(&b.gameObject());
    // The destroyed source is checked only after a frame, which gives destroy() the time to take
    // effect.
    frames(1);
    EXPECT_EQ(recorder().activeVoices(), 0u);
}

}  // namespace
}  // namespace engine
