/*
 * A pot and a coin differ only in amount and clip; both go through one private step that raises
 * the sum, refreshes the gold label, floats the amount and plays the clip if there is a source.
 */
#include "game/tiles/modes/GoldPurse.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/tiles/objects/FloatingText.h"

namespace Brix {

void GoldPurse::SmashedPot(engine::Engine& engine, engine::AudioSource* audio, engine::Vector3 position) {
    pay(engine, audio, potScore, position, potClip);
}

void GoldPurse::PickedUpCoin(engine::Engine& engine, engine::AudioSource* audio, engine::Vector3 position) {
    pay(engine, audio, coinScore, position, coinClip);
}

void GoldPurse::show() const {
    if (engine::Text* t = goldText.get()) t->setText(std::to_string(gold));
}

void GoldPurse::pay(engine::Engine& engine, engine::AudioSource* audio, int amount, engine::Vector3 position,
                    const std::shared_ptr<const engine::AudioClip>& clip) {
    // The sum grows before the label is written: with 40 gold, a pot worth 20 shows 60 there,
    // while the floating label gets just the 20.
    gold += amount;
    show();
    FloatingText::Show(engine, floatingTextTemplate, uiCanvas.get(), position, std::to_string(amount));
    if (audio) {
        audio->setClip(clip);
        audio->play();
    }
}

}  // namespace Brix
