// Clipping in played levels: the autopilot plays four levels (music, coins, hits, kills, the fanfare)
// and every sound it starts is mixed offline the way the mixer sums its channels (16-bit, clamped at
// each add), once at full level as before and once at the mixer's headroom and through the same
// finishing step the output device uses (SdlAudio::finishMix). Prints both shares of samples at
// full scale; the finished mix has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "AppOptionsForTests.h"
#include "AutopilotBot.h"
#include "app/runner/GameApp.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/VorbisStream.h"
#include "engine/core/Engine.h"
#include "game/state/GameData.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "support/TempDir.h"

namespace {

constexpr int kRate = 44100;

struct Start {
    std::shared_ptr<const engine::AudioClip> clip;
    size_t frame;  // output frame it starts on
    float volume;
    bool loop;
};

// Adds one voice into a 16-bit stereo mix, clamping at each add as the mixer's sum does.
void addVoice(std::vector<int16_t>& mix, const Start& s, float level) {
    const engine::AudioClip& c = *s.clip;
    const double step = static_cast<double>(c.frequency) / kRate;
    const size_t outFrames = mix.size() / 2;
    const size_t clipFrames = static_cast<size_t>(c.frames());
    for (size_t f = s.frame; f < outFrames; ++f) {
        double src = static_cast<double>(f - s.frame) * step;
        if (src >= static_cast<double>(clipFrames)) {
            if (!s.loop) break;
            src = std::fmod(src, static_cast<double>(clipFrames));
        }
        const size_t i0 = static_cast<size_t>(src), i1 = std::min(clipFrames - 1, i0 + 1);
        const float t = static_cast<float>(src - static_cast<double>(i0));
        for (int ch = 0; ch < 2; ++ch) {
            const int k = std::min(ch, c.channels - 1);
            const float a = c.samples[i0 * c.channels + k], b = c.samples[i1 * c.channels + k];
            const float v = (a + (b - a) * t) * level * s.volume;
            const int16_t sample = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
            const int sum = mix[f * 2 + ch] + sample;
            mix[f * 2 + ch] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        }
    }
}

// A song is streamed as it plays; here it is decoded whole (once) to be mixed like the rest.
std::shared_ptr<const engine::AudioClip> decoded(const std::shared_ptr<const engine::AudioClip>& clip) {
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>> songs;
    if (!clip->streamed()) return clip;
    auto& song = songs[clip->path];
    if (!song) {
        engine::VorbisStream stream(clip->encoded, clip->path);
        std::vector<float> samples(stream.frames() * static_cast<size_t>(stream.channels()));
        samples.resize(stream.read(samples.data(), stream.frames()) * static_cast<size_t>(stream.channels()));
        song = engine::AudioClip::make(clip->path, stream.rate(), stream.channels(), std::move(samples));
    }
    return song;
}

double fullScaleShare(const std::vector<int16_t>& mix) {
    size_t at = 0;
    for (int16_t s : mix)
        if (s >= 32767 || s <= -32767) ++at;
    return mix.empty() ? 0 : static_cast<double>(at) / static_cast<double>(mix.size());
}

// Every sound a level starts, and when, as the autopilot plays it to the flag.
std::vector<Start> playLevel(const std::string& scene, int number, size_t& end) {
    const bool quick = scene.rfind("Quick", 0) == 0;
    platform::Adverts::resetLocal();
    platform::Analytics::resetLocal();
    dragon::GameData::resetLevelFlags();
    dragon::GameData::CurrentLevelNumber = number;
    dragon::GameData::IsQuickMode = quick;
    testsupport::TempDir dir;
    app::AppOptions o = e2etest::baseOptions(dir, "mix");
    o.headless = true;
    o.scene = scene;
    o.fixedDt = 1.0f / 60.0f;
    auto app = std::make_unique<app::GameApp>(o);
    std::vector<Start> starts;
    if (!app->setUp()) return starts;
    e2etest::AutopilotBot bot(*app->engine());
    engine::RecordingAudioBackend* rec = engine::Audio::recording();
    if (!rec) return starts;
    rec->clearRecord();
    int frame = 0;
    for (; frame < 60 * 150 && !bot.won() && !bot.lost(); ++frame) {
        bot.step();
        if (!app->iterate()) break;
        for (const engine::PlayedSound& p : rec->played()) {
            auto clip = app->engine()->assets().load<engine::AudioClip>(p.clip);
            if (clip) clip = decoded(clip);
            if (clip && !clip->samples.empty())
                starts.push_back(
                    {clip, static_cast<size_t>(frame) * kRate / 60, p.volume * rec->masterVolume(), p.loop});
        }
        rec->clearRecord();
    }
    end = static_cast<size_t>(frame) * kRate / 60 + kRate;  // the last sounds ring out
    app.reset();
    dragon::GameData::resetLevelFlags();
    return starts;
}

TEST(MixHeadroomTest, PlayedLevelsNeverClipOnceFinished) {
    struct Level {
        const char* scene;
        int number;
    };
    // The levels whose sounds pile up the most (any level or quick scene can be added here to measure it).
    for (const Level& level :
         {Level{"Scene4", 4}, Level{"Scene6", 6}, Level{"Scene9", 9}, Level{"Scene10", 10}}) {
        SCOPED_TRACE(level.scene);
        size_t end = 0;
        const std::vector<Start> starts = playLevel(level.scene, level.number, end);
        ASSERT_GT(starts.size(), 3u) << "too few sounds to measure";
        std::vector<int16_t> before(end * 2, 0), after(end * 2, 0);
        for (const Start& s : starts) {
            addVoice(before, s, 1.0f);
            addVoice(after, s, platform::SdlAudio::kHeadroom);
        }
        engine::Limiter limiter(kRate, 2);
        std::vector<float> scratch;
        for (size_t at = 0; at < after.size(); at += 2048)  // in the device's block size
            platform::SdlAudio::finishMix(limiter, scratch, after.data() + at,
                                          std::min<size_t>(2048, after.size() - at));
        const double clippedBefore = fullScaleShare(before), clippedAfter = fullScaleShare(after);
        std::printf(
            "%s: %zu sounds over %.1f s: %.3f %% of samples at full scale mixed at full level, "
            "%.3f %% with headroom and the limiter\n",
            level.scene, starts.size(), static_cast<double>(end) / kRate, clippedBefore * 100,
            clippedAfter * 100);
        EXPECT_EQ(clippedAfter, 0.0);
    }
}

}  // namespace
