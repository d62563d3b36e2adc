// Sources played through SDL's audio device (the dummy driver in CI): an effect's voice takes a
// channel at the voice's volume times the listener's, pauses and stops on it, a song's voice is a
// stream decoded as it plays, and an app suspend silences every voice without losing which ones the
// game itself had paused.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlAudioBackend.h"

namespace {

// The fixture opens an SdlAudio device, installs it behind the engine's audio backend and loads
// one clip and one streamed song. The tests start and steer voices through the backend, then ask
// the device what became of them, by channel or stream number. The listener's volume and pause are
// static and would outlive a test, so TearDown puts them back.
class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        // No sound card needed: SDL_AUDIODRIVER, when set, still wins over this hint.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        std::string error;
        // The driver hint has to be set before this, as SDL chooses its driver when audio starts.
        audio_ = platform::SdlAudio::open(error);
        ASSERT_NE(audio_, nullptr) << error;
        platform::installSdlAudio(*audio_);
        backend_ = platform::sdlAudioBackend();
        ASSERT_NE(backend_, nullptr);
        clip_ = engine_.assets().load<engine::AudioClip>("audio/lose");
        song_ = engine_.assets().load<engine::AudioClip>("audio/dragon_menu");
        ASSERT_NE(clip_, nullptr);
        ASSERT_NE(song_, nullptr);
        // The suspend test looks this song's voices up with streamOf, so a song that is not
        // streamed has to fail here.
        ASSERT_TRUE(song_->streamed());
    }
    void TearDown() override {
        // Runs even when an assertion in SetUp failed. The backend was installed with a reference
        // to *audio_, so it is uninstalled before the device is destroyed.
        platform::uninstallSdlAudio();
        engine::AudioListener::setVolume(1);
        engine::AudioListener::setPause(false);
        audio_.reset();
    }
    int volumeOf(int channel) const { return audio_->volume(channel); }
    // Rounds to the nearest step, since a float product such as 0.8 * 0.5 may fall just under its
    // exact value.
    static int expected(float v) { return static_cast<int>(std::lround(v * platform::SdlAudio::kMaxVolume)); }

    engine::Engine engine_;
    std::unique_ptr<platform::SdlAudio> audio_;
    // Borrowed from the platform layer; the fixture never deletes it.
    platform::SdlAudioBackend* backend_ = nullptr;
    std::shared_ptr<const engine::AudioClip> clip_, song_;
};

TEST_F(SoundTest, VoicesPlayOnChannelsAtTheirVolumeTimesTheListeners) {
    engine::AudioListener::setVolume(0.5f);
    const engine::VoiceId a = backend_->play(clip_, {0.8f, 1, true, false});
    const engine::VoiceId b = backend_->play(clip_, {1.0f, 1.5f, false, true});
    const int ca = backend_->channelOf(a), cb = backend_->channelOf(b);
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    EXPECT_NE(ca, cb);
    EXPECT_TRUE(audio_->playing(ca));
    EXPECT_EQ(volumeOf(ca), expected(0.4f));
    EXPECT_EQ(volumeOf(cb), expected(0.5f));
    EXPECT_EQ(backend_->cachedChunks(), 2u) << "a pitched voice gets its own resampled chunk";

    engine::AudioListener::setVolume(1);
    // The listener's volume reaches voices already playing: 0.8 * 1 after 0.8 * 0.5.
    EXPECT_EQ(volumeOf(ca), expected(0.8f));
    // Replaces the voice's 0.8; multiplying by it would give 0.2.
    backend_->setVolume(a, 0.25f);
    EXPECT_EQ(volumeOf(ca), expected(0.25f));

    backend_->stop(b);
    EXPECT_TRUE(backend_->isFinished(b));
    EXPECT_FALSE(audio_->playing(cb));
    EXPECT_FALSE(backend_->isFinished(a));
}

TEST_F(SoundTest, SuspendSilencesEverythingAndResumeKeepsTheGamesOwnPauses) {
    // Four voices: a clip and a song, each once running and once paused by the game.
    const engine::VoiceId music = backend_->play(clip_, {1, 1, true, false});
    const engine::VoiceId paused = backend_->play(clip_, {1, 1, true, false});
    const engine::VoiceId song = backend_->play(song_, {1, 1, true, false});
    const engine::VoiceId pausedSong = backend_->play(song_, {1, 1, true, false});
    backend_->setPaused(paused, true);
    backend_->setPaused(pausedSong, true);
    const int cm = backend_->channelOf(music), cp = backend_->channelOf(paused);
    const int ss = backend_->streamOf(song), sp = backend_->streamOf(pausedSong);
    ASSERT_GE(ss, 0);
    ASSERT_GE(sp, 0);
    EXPECT_FALSE(audio_->paused(cm));
    EXPECT_TRUE(audio_->paused(cp));
    EXPECT_FALSE(audio_->streamPaused(ss));
    EXPECT_TRUE(audio_->streamPaused(sp));

    // The output device itself stops in the background (no mixing thread at work), and starts again.
    auto devicesIn = [](SDL_AudioStatus status) {
        int n = 0;
        // Ids with no open device report SDL_AUDIO_STOPPED, so they count neither as playing nor
        // as paused.
        for (SDL_AudioDeviceID id = 1; id < 32; ++id) n += SDL_GetAudioDeviceStatus(id) == status ? 1 : 0;
        return n;
    };
    // Without one playing device here, the zero after suspending would prove nothing.
    ASSERT_EQ(devicesIn(SDL_AUDIO_PLAYING), 1);
    backend_->setSuspended(true);
    EXPECT_TRUE(audio_->paused(cm));
    EXPECT_TRUE(audio_->paused(cp));
    EXPECT_TRUE(audio_->streamPaused(ss));
    EXPECT_EQ(devicesIn(SDL_AUDIO_PLAYING), 0);
    // The device is paused, not closed, so the voices keep their channels and streams.
    EXPECT_EQ(devicesIn(SDL_AUDIO_PAUSED), 1);
    backend_->setSuspended(false);
    EXPECT_EQ(devicesIn(SDL_AUDIO_PLAYING), 1);
    EXPECT_FALSE(audio_->paused(cm));
    EXPECT_TRUE(audio_->paused(cp))
        << "the game paused it; coming back from the background does not unpause it";
    EXPECT_FALSE(audio_->streamPaused(ss));
    EXPECT_TRUE(audio_->streamPaused(sp));

    // The listener's pause is separate from both the suspend and a voice's own pause, and lifting
    // it frees the voices the game left running.
    engine::AudioListener::setPause(true);
    EXPECT_TRUE(audio_->paused(cm));
    EXPECT_TRUE(audio_->streamPaused(ss));
    engine::AudioListener::setPause(false);
    EXPECT_FALSE(audio_->paused(cm));
    EXPECT_FALSE(audio_->streamPaused(ss));
    EXPECT_FALSE(backend_->isFinished(music)) << "a paused channel still holds its voice";
    EXPECT_FALSE(backend_->isFinished(pausedSong)) << "a paused stream still holds its voice";

    backend_->stop(song);
    EXPECT_TRUE(backend_->isFinished(song));
    // Uses the stream number saved earlier, because the stopped voice no longer maps to one.
    EXPECT_FALSE(audio_->streamPlaying(ss));
    EXPECT_EQ(backend_->streamOf(song), -1);
    // Stopping is per voice: the other voice of the same song stays.
    EXPECT_FALSE(backend_->isFinished(pausedSong));
}

}  // namespace
