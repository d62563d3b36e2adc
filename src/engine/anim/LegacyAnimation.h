#pragma once
// Plain clip playback for simple objects (a camera move, a chest lid): a list of clips by name,
// one playing at a time, no state machine. Curves write their parts directly, the object itself
// included; a clip that does not loop stops on its last pose. Clip events call operations on the
// object as with the animator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class AnimatorSystem;

class LegacyAnimation final : public Component {
public:
    // Designer fields.
    std::shared_ptr<const AnimationClip> clip;  // the default clip
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    bool playAutomatically = true;
    float speed = 1;

    /// Plays the default clip from its start; false if there is none.
    bool play();
    /// Plays the named clip (the default clip or one of the list) from its start; false if unknown.
    bool play(std::string_view name);
    void stop();
    /// Stops only if the named clip is the one playing.
    void stop(std::string_view name);
    bool isPlaying() const { return playing_ != nullptr; }
    bool isPlaying(std::string_view name) const;
    /// The default clip or the listed clip of that name; null if none.
    const AnimationClip* getClip(std::string_view name) const;
    /// Seconds into the playing clip (unwrapped for a looping one).
    float time() const { return static_cast<float>(time_); }

    /// Advances by `dt` seconds; the animator system calls it every frame.
    void update(float dt);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;
    struct Bound {
        const AnimationClip* clip = nullptr;
        std::vector<Handle<Transform>> targets;  // per curve
        std::vector<anim::RestPose> rest;
    };
    Bound& binding(const AnimationClip& c);
    void sample(const AnimationClip& c, double time);

    const AnimationClip* playing_ = nullptr;
    std::shared_ptr<const AnimationClip> keepAlive_;
    double time_ = 0;
    uint64_t plays_ = 0;  // counts play() calls, so an event that starts another clip ends this update
    bool fresh_ = false;  // played since the last update
    std::vector<Bound> bound_;
    ListSlot systemSlot_;
};

}  // namespace engine
