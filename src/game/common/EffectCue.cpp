/*
 * Finds an object's enabled cues for a named moment and sets off what each has configured. The
 * parts of a cue are independent: one left unset is skipped and the rest still run.
 */
#include "game/common/EffectCue.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/common/CameraShake.h"
#include "game/common/HitFlash.h"
#include "game/common/ScreenFlash.h"

namespace game {

// Two cues with the same moment both play and give 2; no match gives 0. Muting with withSound does
// not change the count.
int EffectCue::fire(engine::GameObject& object, std::string_view moment, bool withSound) {
    int played = 0;
    for (EffectCue* cue : object.getComponents<EffectCue>())
        if (cue->enabled() && cue->moment == moment) {
            cue->play(withSound);
            ++played;
        }
    return played;
}

void EffectCue::play(bool withSound) {
    // The offset is added along the world axes, so it does not turn with the object.
    if (effect)
        engine().instantiate(*effect, transform().position() + offset, engine::Quaternion(1, 0, 0, 0));
    if (withSound && sound) {
        engine::VoiceSettings s;
        s.volume = volume;
        s.oneShot = true;
        // Straight to the output: a coin or a monster that goes away at once still sounds.
        engine::Audio::backend().play(sound, s);
    }
    // A cue that asks for a flash on an object without a HitFlash just goes on to its other parts.
    if (flash)
        if (auto* f = getComponent<HitFlash>()) f->Flash();
    if (shake > 0) CameraShake::Shake(shake, shakeSeconds);
    if (flashScreen) ScreenFlash::FlashScreen();
}

ENGINE_REGISTER(EffectCue, "EffectCue") {
    using C = EffectCue;
    t.field("moment", &C::moment);
    t.field("effect", &C::effect);
    t.field("offset", &C::offset);
    t.field("sound", &C::sound);
    t.field("volume", &C::volume);
    t.field("flash", &C::flash);
    t.field("shake", &C::shake);
    t.field("shakeSeconds", &C::shakeSeconds);
    t.field("flashScreen", &C::flashScreen);
}

}  // namespace game
