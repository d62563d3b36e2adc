#pragma once
// What an object shows and plays at a moment of play (hurt, hit, killed, collected, a step): a
// particle effect where it stands, a sound, a flash of its model, a camera shake, a flash of the
// screen. Game code names the moment (EffectCue::fire(object, "Killed")); the object's templates
// say what it looks like, with one cue for each moment they answer.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/data/Template.h"

namespace engine {
struct AudioClip;
}

namespace game {

class EffectCue : public engine::Behaviour {
public:
    /// The moment this cue answers.
    std::string moment;
    /// Made where the object stands (plus offset), in the world: it outlives the object.
    engine::TemplateRef effect;
    engine::Vector3 offset{0};
    std::shared_ptr<const engine::AudioClip> sound;
    float volume = 1;
    /// Flashes the object's HitFlash.
    bool flash = false;
    /// Camera shake strength (0: none) and length.
    float shake = 0;
    float shakeSeconds = 0.25f;
    bool flashScreen = false;

    /// Plays every cue of `object` for `moment`; sounds only when `withSound` (a game's sound
    /// switch). Returns how many cues played.
    static int fire(engine::GameObject& object, std::string_view moment, bool withSound = true);

private:
    void play(bool withSound);
};

}  // namespace game
