#pragma once
// Runs the game program's loop in-process on SDL's offscreen driver and reads back what it drew.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/GlRenderer.h"
#include "support/TempDir.h"

namespace rendertest {

struct Pixel {
    int r, g, b;
};

class FrontendTest : public testing::Test {
protected:
    /// Opens a window of w x h on `scene` and runs `frames` frames.
    void open(const std::string& scene, int w = 640, int h = 360, int frames = 3) {
        app::AppOptions o;
        o.scene = scene;
        o.windowWidth = w;
        o.windowHeight = h;
        o.fixedDt = 1.0f / 60.0f;
        o.vsync = false;
        o.idleWaitMs = 0;
        o.dataDir = (data_.path() / "save").string();
        o.logLevel = "warning";
        app_ = std::make_unique<app::GameApp>(o);
        if (hook_) app_->afterFirstScene = hook_;
        ASSERT_TRUE(app_->setUp());
        ASSERT_NE(app_->frontend(), nullptr);
        run(frames);
    }
    void run(int frames) {
        ASSERT_TRUE(app_ && app_->frontend()) << "the window did not open";
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(app_->iterate());
    }
    /// Draws the current state and reads it back (top row first).
    void snap() {
        ASSERT_TRUE(app_ && app_->frontend()) << "the window did not open";
        app_->frontend()->render(*app_->engine(), {});
        const platform::GlRenderer& r = app_->frontend()->renderer();
        width_ = r.targetWidth();
        height_ = r.targetHeight();
        pixels_ = r.readPixels();
    }
    /// The window's framebuffer as it would be shown (RGBA, bottom row first, as GL reads).
    static std::vector<uint8_t> readWindow(int w, int h) {
        std::vector<uint8_t> shown(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        return shown;
    }
    /// At engine screen coordinates (lower-left origin).
    Pixel at(float sx, float sy) const {
        if (pixels_.empty()) return {};  // nothing was drawn; the failure is already reported
        const int x = std::clamp(static_cast<int>(sx), 0, width_ - 1);
        const int y = std::clamp(height_ - 1 - static_cast<int>(sy), 0, height_ - 1);
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    /// Pixels in a screen rect (lower-left origin) brighter than `level` on every channel.
    int brightIn(const engine::Rect& r, int level = 200) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const Pixel p = at(static_cast<float>(x), static_cast<float>(y));
                if (p.r > level && p.g > level && p.b > level) ++n;
            }
        return n;
    }
    engine::Vector3 onScreen(const std::string& path) {
        engine::GameObject* go = app_->engine()->find(path);
        EXPECT_NE(go, nullptr) << path;
        return engine::Camera::main()->worldToScreenPoint(go->transform().position());
    }
    void TearDown() override {
        if (app_) app_->finish();
        app_.reset();
    }

    testsupport::TempDir data_;
    std::unique_ptr<app::GameApp> app_;
    std::function<void(engine::Engine&)> hook_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

inline bool isRed(const Pixel& p) { return p.r > 120 && p.g < 40 && p.b < 40; }

}  // namespace rendertest
