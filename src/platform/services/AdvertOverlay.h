#pragma once
// What the local advert service shows while an advert plays. The service holds no UI of its own:
// the game supplies a maker (setOverlayMaker on LocalAdvertService) that builds the overlay in the
// running engine, and without one an advert plays unseen with the same timings.
#include <functional>
#include <memory>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace platform {

class AdvertOverlay {
public:
    virtual ~AdvertOverlay() = default;
    /// The overlay's root object; null once something destroyed it.
    virtual engine::GameObject* root() const = 0;
    /// Shows how far the advert is: `elapsed` of `videoSeconds` seconds, skippable from `skippableAfter`.
    virtual void show(float elapsed, float videoSeconds, float skippableAfter) = 0;
};

/// What the overlay's controls ask of the service.
struct AdvertOverlayActions {
    std::function<void()> skip;  // the skip button
    std::function<void()> back;  // the back key while the overlay shows
};

using AdvertOverlayMaker =
    std::function<std::unique_ptr<AdvertOverlay>(engine::Engine&, AdvertOverlayActions)>;

}  // namespace platform
