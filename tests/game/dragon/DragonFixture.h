#pragma once
// Shared set-up of the dragon-game tests: a real preference store in a fresh folder, the wall
// clock frozen at a chosen moment, the level flags and the advert/analytics services fresh.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/state/GameData.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/WallClock.h"
#include "support/TempDir.h"

namespace dragon::testing_support {

inline platform::DateTime at(const char* text) {
    const auto t = platform::DateTime::parse(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(platform::DateTime{});
}

class DragonTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = platform::PreferenceStore::open(folder_.path());
        platform::PlayerPrefs::use(store_.get());
        platform::DataFolder::set(folder_.path());
        platform::WallClock::setFixed(at("2024-03-14 10:00:00"));
        platform::Adverts::use(nullptr);
        platform::Adverts::resetLocal();
        platform::Analytics::use(nullptr);
        platform::Analytics::resetLocal();
        GameData::resetLevelFlags();
    }
    void TearDown() override {
        engine_.reset();  // OnDestroy still talks to the services and the store
        platform::Adverts::use(nullptr);
        platform::Adverts::resetLocal();
        platform::Analytics::use(nullptr);
        platform::Analytics::resetLocal();
        platform::PlayerPrefs::use(nullptr);
        platform::DataFolder::clear();
        platform::WallClock::useSystem();
        GameData::resetLevelFlags();
    }
    /// Reopens the store from its file, as a new run of the game would.
    void reopenStore() {
        platform::PlayerPrefs::use(nullptr);
        store_.reset();
        store_ = platform::PreferenceStore::open(folder_.path());
        platform::PlayerPrefs::use(store_.get());
    }
    /// An engine over the game's own assets, made on first use.
    engine::Engine& engine() {
        if (!engine_) engine_ = std::make_unique<engine::Engine>(config);
        return *engine_;
    }
    void resetEngine() { engine_.reset(); }
    /// Frames of 1/60 s.
    void frames(int n) { engine().runFrames(n, 1.0f / 60.0f); }
    platform::PreferenceStore& store() { return *store_; }
    /// Used when the engine is made; a test may point it at its own asset folder first.
    engine::EngineConfig config;
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    testsupport::TempDir folder_;
    std::unique_ptr<platform::PreferenceStore> store_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace dragon::testing_support
