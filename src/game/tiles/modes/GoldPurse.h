#pragma once
// The gold of a tile mode's run and its pay-out, the same in the three modes: a smashed pot or a
// picked-up coin adds its amount, the gold label shows the sum, a "+N" label floats up where the
// pickup was and the pickup's sound plays. The mode owns the purse and registers its fields under
// the names its scene data uses.
#include <memory>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/math/Vector.h"

namespace engine {
class AudioSource;
class Engine;
class GameObject;
class Text;
struct AudioClip;
}  // namespace engine

namespace Brix {

class GoldPurse {
public:
    int gold = 0;
    int potScore = 20;
    int coinScore = 5;
    engine::Handle<engine::Text> goldText;
    /// Where the "+N" labels go (may be empty).
    engine::Handle<engine::GameObject> uiCanvas;
    engine::TemplateRef floatingTextTemplate;
    std::shared_ptr<const engine::AudioClip> coinClip, potClip;

    /// Pays for a pot or a coin at `position`, playing its clip on `audio` (may be null).
    void SmashedPot(engine::Engine& engine, engine::AudioSource* audio, engine::Vector3 position);
    void PickedUpCoin(engine::Engine& engine, engine::AudioSource* audio, engine::Vector3 position);
    /// Shows the gold on its label.
    void show() const;

private:
    void pay(engine::Engine& engine, engine::AudioSource* audio, int amount, engine::Vector3 position,
             const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace Brix
