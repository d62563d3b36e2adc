#pragma once
// A test whose engine reads a private asset folder that the test fills first:
//
//   writeScene("Level", R"({"objects": [{"name": "Hero"}]})");
//   ASSERT_TRUE(start("Level"));
//   engine().runFrames(3);
//
// The engine is made on first use, after the files are written, because the asset catalogue is
// read once when an engine starts.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "support/TempDir.h"

namespace testsupport {

class EngineTest : public testing::Test {
protected:
    /// Any file below the asset folder ("game.json", "XML/settings.xml", ...).
    void writeAsset(std::string_view relative, std::string_view text);
    /// "scenes/<name>.scene.json".
    void writeScene(std::string_view name, std::string_view json);
    /// "<assetPath>.prefab.json", e.g. writeTemplate("templates/Coin", ...).
    void writeTemplate(std::string_view assetPath, std::string_view json);

    engine::Engine& engine();
    /// Makes the engine and loads its first scene now.
    bool start(std::string_view scene);
    /// The screen the engine starts with (before it is made). A scene that declares an
    /// orientation turns it, as a phone does.
    void setScreenSize(int width, int height);
    /// Drops the engine (OnDestroy of everything) so that the next engine() sees new files.
    void resetEngine();
    const std::filesystem::path& assetDir() const { return assets_.path(); }

    void TearDown() override { resetEngine(); }

private:
    TempDir assets_;
    std::unique_ptr<engine::Engine> engine_;
    int screenWidth_ = 1280, screenHeight_ = 720;
};

}  // namespace testsupport
