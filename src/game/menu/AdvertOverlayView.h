#pragma once
// The local advert's overlay: a card over a dark backdrop that catches every press meant for the
// game, a "video" with a progress bar, the seconds left to the reward, and a skip button that
// counts down to when it may be pressed. It survives scene loads while its advert plays; the
// advert service destroys it (by dropping this) when the advert ends. The menu sets it as the
// service's overlay maker, so the service itself holds no UI.
#include <memory>

#include "engine/core/Object.h"
#include "platform/services/AdvertOverlay.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine

namespace dragon {

class AdvertOverlayView final : public platform::AdvertOverlay {
public:
    AdvertOverlayView(engine::Engine& engine, platform::AdvertOverlayActions actions);
    /// The local advert service's overlay maker (set when the game starts).
    static std::unique_ptr<platform::AdvertOverlay> make(engine::Engine& engine,
                                                         platform::AdvertOverlayActions actions);
    ~AdvertOverlayView() override;
    AdvertOverlayView(const AdvertOverlayView&) = delete;
    AdvertOverlayView& operator=(const AdvertOverlayView&) = delete;

    engine::GameObject* root() const override { return root_.get(); }
    void show(float elapsed, float videoSeconds, float skippableAfter) override;

private:
    engine::Handle<engine::GameObject> root_;
    engine::Handle<engine::Text> countdown_;
    engine::Handle<engine::Image> progress_;
    engine::Handle<engine::Button> skipButton_;
    engine::Handle<engine::Text> skipLabel_;
};

}  // namespace dragon
