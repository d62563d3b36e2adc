// The headless backend reuses its voice and record entries: what it reports must not show it.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {

// A tenth of a second at 1 kHz; the name is longer than a string keeps in place.
std::shared_ptr<const AudioClip> clip(const std::string& name) {
    // 100 samples at 1000 per second give the 0.1 s that the update steps below are measured
    // against.
    return AudioClip::make(name, 1000, 1, std::vector<float>(100));
}

TEST(RecordingAudioBackend, AVoiceThatEndedControlsNothingOnceItsRecordServesAnother) {
    RecordingAudioBackend backend;
    auto first = clip("sounds/a-first-rather-long-name");
    auto second = clip("sounds/a-second-rather-long-name");
    // Two voices are made so that each way of ending is covered: one is stopped by hand, the other
    // runs out.
    const VoiceId stopped = backend.play(first, {});
    const VoiceId ended = backend.play(first, {});
    backend.stop(stopped);
    // 0.2 s is twice the clip's length, so the remaining voice is surely over.
    backend.update(0.2f);  // the second one plays to its end
    // A count of 1 means that only the local pointer is left, so a reusable entry must drop its
    // clip as soon as the voice ends, not when it is next used.
    EXPECT_EQ(first.use_count(), 1) << "ended voices let go of their clip";
    EXPECT_EQ(backend.activeVoices(), 0u);

    VoiceSettings quiet;
    quiet.volume = 0.5f;
    const VoiceId a = backend.play(second, quiet);
    const VoiceId b = backend.play(second, quiet);
    // The new voices may sit in the entries the old ones used. An old id must stay finished and
    // its calls must do nothing; otherwise a or b would show volume 1, be paused or stop.
    for (VoiceId old : {stopped, ended}) {
        EXPECT_NE(old, a);
        EXPECT_NE(old, b);
        EXPECT_TRUE(backend.isFinished(old));
        backend.setVolume(old, 1);
        backend.setPaused(old, true);
        backend.stop(old);
    }
    for (VoiceId v : {a, b}) {
        EXPECT_FALSE(backend.isFinished(v));
        EXPECT_FLOAT_EQ(backend.audibleVolume(v), 0.5f);
        EXPECT_FALSE(backend.isPaused(v));
        EXPECT_FLOAT_EQ(backend.position(v), 0);
    }
    backend.update(0.05f);
    EXPECT_FLOAT_EQ(backend.position(a), 0.05f);
    EXPECT_EQ(backend.activeVoices(), 2u);
}

TEST(RecordingAudioBackend, AFullRecordKeepsTheMostRecentSoundsInOrder) {
    RecordingAudioBackend backend;
    const std::shared_ptr<const AudioClip> clips[] = {clip("sounds/a-first-rather-long-name"),
                                                      clip("sounds/a-second-rather-long-name"), clip("c")};
    // Twice the limit plus 7 overflows the record more than once. A full record gives up its older
    // half, so after the last trim half the limit is left, plus the 7 newest.
    constexpr size_t kPlayed = RecordingAudioBackend::kRecordLimit * 2 + 7;
    VoiceId last = 0;
    for (size_t i = 0; i < kPlayed; ++i) {
        VoiceSettings s;
        // Loop alternates and the clip changes in threes, so neighbouring sounds differ and a
        // reused entry that kept old settings would be noticed.
        s.loop = i % 2 == 0;
        last = backend.play(clips[i % 3], s);
        backend.stop(last);
    }
    const auto played = backend.played();
    ASSERT_EQ(played.size(), RecordingAudioBackend::kRecordLimit / 2 + 7);
    EXPECT_EQ(played.back().voice, last);
    for (size_t k = 0; k < played.size(); ++k) {
        const size_t i = kPlayed - played.size() + k;  // the sound's place among all played
        // Voice ids go up by one per play. For the last entry i is kPlayed - 1, so its id is last
        // itself, and each earlier entry is one less.
        ASSERT_EQ(played[k].voice, last - (kPlayed - 1 - i)) << k;
        EXPECT_EQ(played[k].clip, clips[i % 3]->path) << k;
        EXPECT_EQ(played[k].loop, i % 2 == 0) << k;
    }
    EXPECT_EQ(backend.playCount("c"), static_cast<int>((played.size() + 2) / 3));

    backend.clearRecord();
    EXPECT_TRUE(backend.played().empty());
    backend.play(clips[2], {});
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_EQ(backend.played()[0].clip, "c");
    // Play counts come from the record, so clearing it forgets earlier plays too.
    EXPECT_EQ(backend.playCount("sounds/a-first-rather-long-name"), 0);
}

}  // namespace
}  // namespace engine
