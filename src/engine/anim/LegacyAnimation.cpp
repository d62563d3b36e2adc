/*
 * Plays one clip straight onto its parts, with no blending. Starting a clip rewinds the time and
 * shows the first pose at once; the animator system, joined on enable and left on disable, then
 * drives the update, which moves the time, sends the events crossed and samples the new pose.
 * Targets and rest poses are looked up once per clip and reused. An event may stop, restart or
 * destroy the player, so the update checks a play counter and the clip pointer before it goes on.
 */
#include "engine/anim/LegacyAnimation.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The default clip wins over a listed one of the same name, and the earliest listed wins among
// duplicates; empty entries are skipped.
const AnimationClip* LegacyAnimation::getClip(std::string_view name) const {
    if (clip && clip->name == name) return clip.get();
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

bool LegacyAnimation::play() {
    if (!clip) return false;
    return play(clip->name);
}

bool LegacyAnimation::play(std::string_view name) {
    const AnimationClip* c = getClip(name);
    if (!c) {
        Log::warning("animation on '{}' has no clip '{}'", gameObject().path(), name);
        return false;
    }
    // Shares ownership of the clip, so it survives changes to the designer fields while it plays.
    keepAlive_ = clip.get() == c ? clip : nullptr;
    for (const auto& l : clips)
        if (l.get() == c) keepAlive_ = l;
    playing_ = c;
    time_ = 0;
    ++plays_;
    fresh_ = true;
    sample(*c, 0);
    return true;
}

void LegacyAnimation::stop() {
    playing_ = nullptr;
    keepAlive_.reset();
}

void LegacyAnimation::stop(std::string_view name) {
    if (playing_ && playing_->name == name) stop();
}

bool LegacyAnimation::isPlaying(std::string_view name) const { return playing_ && playing_->name == name; }

// Rest poses are those of the clip's first use, so replaying a relative clip does not add up. A
// missing target keeps its entry, so indices match the curves.
LegacyAnimation::Bound& LegacyAnimation::binding(const AnimationClip& c) {
    for (Bound& b : bound_)
        if (b.clip == &c) return b;
    Bound b;
    b.clip = &c;
    for (const ClipCurve& curve : c.curves) {
        Transform* t = findClipTarget(transform(), curve.path);
        b.targets.emplace_back(t);
        b.rest.push_back(t ? anim::restPoseOf(*t) : anim::RestPose{});
    }
    bound_.push_back(std::move(b));
    return bound_.back();
}

void LegacyAnimation::sample(const AnimationClip& c, double time) {
    Bound& b = binding(c);
    const float t = c.localTime(time, c.loop);
    for (size_t i = 0; i < c.curves.size(); ++i)
        if (Transform* target = b.targets[i].get()) anim::applyCurve(c.curves[i], t, *target, b.rest[i]);
}

void LegacyAnimation::update(float dt) {
    if (!playing_ || !isActiveAndEnabled()) return;
    // Like an animator's state, a clip's first update shows its start.
    if (fresh_) {
        fresh_ = false;
        return;
    }
    dt *= speed;
    if (dt == 0) return;
    const AnimationClip& c = *playing_;
    // An event that stops or switches clips resets keepAlive_; this copy keeps c valid until the
    // update returns.
    const auto hold = keepAlive_;
    const double from = time_;
    time_ += dt;
    const uint64_t plays = plays_;
    const auto life = lifeToken();
    c.forEachEventCrossed(from, time_, c.loop, [&](const ClipEvent& e) {
        if (!life->object || plays_ != plays || playing_ != &c) return;
        gameObject().sendMessage(e.operation, e.argument);
    });
    if (!life->object || plays_ != plays || playing_ != &c) return;
    // Running backwards ends at zero. The last pose is sampled before stopping, so the parts stay
    // there.
    const bool ended = !c.loop && (time_ >= c.length || time_ <= 0);
    sample(c, time_);
    if (ended) stop();
}

void LegacyAnimation::Start() {
    // A clip already started by other code is left playing.
    if (playAutomatically && clip && !playing_) play();
}

void LegacyAnimation::OnEnable() { engine().system<AnimatorSystem>().add(*this); }

void LegacyAnimation::OnDisable() {
    if (auto* s = engine().findSystem<AnimatorSystem>()) s->remove(*this);
}

ENGINE_REGISTER(LegacyAnimation, "LegacyAnimation") {
    t.field("clip", &LegacyAnimation::clip);
    t.field("clips", &LegacyAnimation::clips);
    t.field("playAutomatically", &LegacyAnimation::playAutomatically);
    t.field("speed", &LegacyAnimation::speed);
    t.op("Play", ArgKind::Text, [](LegacyAnimation& a, const Value& v) { a.play(std::get<std::string>(v)); });
    t.op("PlayDefault", ArgKind::None, [](LegacyAnimation& a, const Value&) { a.play(); });
    t.op("Stop", ArgKind::None, [](LegacyAnimation& a, const Value&) { a.stop(); });
}

}  // namespace engine
