/*
 * Moves the spike part between two heights on a repeating call that lives only while the tile is
 * visible. Coming into view snaps the part to the height for spikeUp and starts the clock; each
 * tick starts a tween, picks a sound and flips the state. Going out of view stops both.
 */
#include "game/tiles/objects/Spikes.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/tiles/core/AudioClipRepo.h"

namespace Brix {

void Spikes::Awake() {
    // Its repeating call starts whenever it comes into view: room for it is taken as it is laid.
    engine().reserveDelayedCalls(1);
    holdsCallRoom_ = true;
}

void Spikes::OnDestroy() {
    // The flag pairs this with the reservation in Awake, so room that was not taken, or was
    // already given back, is not returned.
    if (holdsCallRoom_) engine().reserveDelayedCalls(-1);
    holdsCallRoom_ = false;
}

void Spikes::InspectorUpdate() {
    if (engine::GameObject* s = spike.get())
        s->transform().setLocalPosition(engine::Vector3(0, spikeUp ? spikeUpY : spikeDownY, 0));
    LevelTiles::InspectorUpdate();
}

void Spikes::OnBecameVisible() {
    if (!spike) engine::Log::warning("Spikes '{}' have no spike part to move", gameObject().path());
    InspectorUpdate();
    // With the default 2 and 2, the state changes 2, 4 and 6 seconds after coming into view.
    invokeRepeating("SetSpikeState", DelayTime, phaseTime);
}

void Spikes::OnBecameInvisible() {
    // Frozen where they are; the clock starts again from DelayTime when they come back.
    if (engine::GameObject* s = spike.get()) engine::Tweens::cancel(s);
    cancelInvoke();
}

void Spikes::SetSpikeState() {
    std::shared_ptr<const engine::AudioClip> clip;
    AudioClipRepo* repo = AudioClipRepo::instance();
    if (engine::GameObject* s = spike.get()) {
        // The speed sets the duration: with the default heights the rise of 3 units at 15 takes
        // 0.2 s, and the fall at 10 takes 0.3 s.
        engine::Tweens::localMoveY(s, spikeUp ? spikeDownY : spikeUpY, 0)
            .setSpeed(spikeUp ? spikeMoveDownSpeed : spikeMoveUpSpeed);
    }
    if (repo) clip = spikeUp ? repo->spikeDown : repo->spikeUp;
    // Flipped after the target, speed and clip are chosen from the old state. It already names the
    // destination while the part is moving, so a move cut short is completed by the snap on
    // return.
    spikeUp = !spikeUp;
    if (engine::AudioSource* audio = myAudio.get(); audio && clip) {
        audio->setClip(clip);
        audio->play();
    }
}

ENGINE_REGISTER(Spikes, "Spikes") {
    t.base<LevelTiles>();
    t.field("phaseTime", &Spikes::phaseTime);
    t.field("DelayTime", &Spikes::DelayTime);
    t.field("spikeUpY", &Spikes::spikeUpY);
    t.field("spikeDownY", &Spikes::spikeDownY);
    t.field("spikeMoveUpSpeed", &Spikes::spikeMoveUpSpeed);
    t.field("spikeMoveDownSpeed", &Spikes::spikeMoveDownSpeed);
    t.field("spikeUp", &Spikes::spikeUp);
    t.field("spike", &Spikes::spike);
    t.field("myAudio", &Spikes::myAudio);
    t.op("SetSpikeState", &Spikes::SetSpikeState);
}

}  // namespace Brix
