/*
 * Carries values from a start to a target over time, using pooled records, and ticks path tweens
 * beside them. Tweens is the static front: it asks the running engine for its TweenSystem, whose
 * create fills a record that chained setters then adjust. Each lateTick moves the records on
 * through advance, evaluate, applyProgress and apply. An object's start value is read only once
 * the delay has run out, so setSpeed and setElastic just store raw figures until then. Finishing
 * or cancelling merely sets dead_; the slot is recycled at the end of lateTick, which lets
 * callbacks start and cancel tweens during the loop.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ColorTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/PathTween.h"

namespace engine {
namespace {

// Start and end are held as Vector4 for all kinds, so one subtraction and scaling in applyProgress
// serves everything but rotations.
Vector4 v4(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
Vector4 v4(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector4 v4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Vector3 v3(const Vector4& v) { return {v.x, v.y, v.z}; }
// The Quaternion constructor takes w first, while the Vector4 form keeps it last.
Quaternion quat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The two value kinds report through a callback and can run without an owner; the others need an
// object.
bool isObjectKind(Tween::Kind k) { return k != Tween::Kind::Float && k != Tween::Kind::Vector; }

int axisOf(Tween::Kind k) {
    return k == Tween::Kind::LocalMoveX ? 0 : (k == Tween::Kind::LocalMoveY ? 1 : 2);
}

// The first target supplies the start value for the whole object. apply writes to all of them, so
// targets that began with another colour or alpha jump to the first one's course.
ColorTarget* firstColorTarget(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* t = dynamic_cast<ColorTarget*>(c.get())) return t;
    return nullptr;
}

}  // namespace

TweenTarget::TweenTarget(const Component& c) : object(&c.gameObject()) {}
TweenTarget::TweenTarget(const Component* c) : object(c ? &c->gameObject() : nullptr) {}

// ---------------------------------------------------------------- Tween

Tween& Tween::setDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::setOvershoot(float overshoot) {
    overshoot_ = overshoot;
    return *this;
}
Tween& Tween::setElastic(float amplitude, float period) {
    // Kept in the tween's own units; advance converts them to fractions once the change and the
    // duration are known.
    amplitude_ = amplitude;
    period_ = period;
    return *this;
}
Tween& Tween::setSpeed(float unitsPerSecond) {
    speedBased_ = true;
    speed_ = unitsPerSecond;
    return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
    // Negative counts become -1, the endless marker, and 0 becomes 1, so a tween plays at least
    // once.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}
Tween& Tween::setUnscaled(bool on) {
    unscaled_ = on;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    complete_ = std::move(fn);
    return *this;
}

// Generation in the high 32 bits, slot plus one in the low: slot 3 in generation 2 is
// 0x0000000200000004. The plus one keeps 0 free to mean no tween.
TweenId Tween::id() const { return TweenId{(uint64_t(generation_) << 32) | (uint64_t(index_) + 1)}; }

// Runs once, when the delay is over. Object kinds need a live target here; advance has checked for
// a destroyed one just before.
void Tween::readStart() {
    GameObject* go = target_.get();
    switch (kind_) {
        case Kind::Move:
            from_ = v4(go->transform().position());
            break;
        case Kind::LocalMove:
            from_ = v4(go->transform().localPosition());
            break;
        case Kind::LocalMoveX:
        case Kind::LocalMoveY:
        case Kind::LocalMoveZ:
            // Single-axis kinds keep their number in x, whichever axis they move.
            from_.x = go->transform().localPosition()[axisOf(kind_)];
            break;
        case Kind::LocalRotate: {
            from_ = v4(go->transform().localRotation());
            // Both ends in the same hemisphere, so that the change is the short way round.
            if (glm::dot(from_, to_) < 0) to_ = -to_;
            break;
        }
        case Kind::Scale:
            from_ = v4(go->transform().localScale());
            break;
        case Kind::Alpha:
        case Kind::Color: {
            ColorTarget* ct = firstColorTarget(*go);
            if (!ct) {
                if (!warnedNoColor_) Log::warning("tween on '{}': it has nothing to colour", go->path());
                warnedNoColor_ = true;
                // Start equals end, so the tween changes nothing but still runs its time and
                // completes. With setSpeed the zero change makes its duration zero.
                from_ = kind_ == Kind::Alpha ? Vector4(to_.x, 0, 0, 0) : to_;
                break;
            }
            const Color c = ct->tweenColor();
            from_ = kind_ == Kind::Alpha ? Vector4(c.a, 0, 0, 0) : v4(c);
            break;
        }
        case Kind::Float:
        case Kind::Vector:
            break;  // given when the tween was made
    }
}

// Size of the change in the units setSpeed and setElastic are given in. It needs from_, so for
// object kinds it means something only after readStart.
float Tween::changeMagnitude() const {
    switch (kind_) {
        case Kind::LocalMoveX:
        case Kind::LocalMoveY:
        case Kind::LocalMoveZ:
        case Kind::Alpha:
        case Kind::Float:
            return std::fabs(to_.x - from_.x);
        case Kind::LocalRotate: {
            // The dot product is the cosine of half the angle: 0.7071 gives 45 degrees, doubled to
            // 90. Capping it at 1 keeps rounding from making acos return NaN.
            const float d = std::min(1.0f, std::fabs(glm::dot(from_, to_)));
            return 2.0f * std::acos(d) * 57.29577951308232f;
        }
        case Kind::Color:
            return glm::length(to_ - from_);
        default:
            return glm::length(v3(to_) - v3(from_));
    }
}

void Tween::apply(const Vector4& v) {
    // Value kinds return before the object lookup, so a missing owner does not silence them.
    if (kind_ == Kind::Float) {
        if (onFloat_) onFloat_(v.x);
        return;
    }
    if (kind_ == Kind::Vector) {
        if (onVector_) onVector_(v3(v));
        return;
    }
    GameObject* go = target_.get();
    if (!go) return;
    Transform& tr = go->transform();
    switch (kind_) {
        case Kind::Move:
            tr.setPosition(v3(v));
            break;
        case Kind::LocalMove:
            tr.setLocalPosition(v3(v));
            break;
        case Kind::LocalMoveX:
        case Kind::LocalMoveY:
        case Kind::LocalMoveZ: {
            // Reads the present position and replaces one axis, so tweens on X and Y of the same
            // object can run side by side.
            Vector3 p = tr.localPosition();
            p[axisOf(kind_)] = v.x;
            tr.setLocalPosition(p);
            break;
        }
        case Kind::LocalRotate:
            tr.setLocalRotation(glm::normalize(quat(v)));
            break;
        case Kind::Scale:
            tr.setLocalScale(v3(v));
            break;
        case Kind::Alpha:
            for (const auto& c : go->components())
                if (auto* ct = dynamic_cast<ColorTarget*>(c.get())) {
                    Color col = ct->tweenColor();
                    // Back and elastic curves can leave [0, 1], and so can the resulting alpha.
                    col.a = clamp01(v.x);
                    ct->setTweenColor(col);
                }
            break;
        case Kind::Color:
            for (const auto& c : go->components())
                if (auto* ct = dynamic_cast<ColorTarget*>(c.get()))
                    ct->setTweenColor(Color(clamp01(v.x), clamp01(v.y), clamp01(v.z), clamp01(v.w)));
            break;
        default:
            break;
    }
}

// e may lie outside [0, 1], and the plain kinds then extrapolate: 10 to 20 at e = 1.1 gives 21.
// Rotations use slerp to follow the arc between both ends.
void Tween::applyProgress(float e) {
    if (kind_ == Kind::LocalRotate) {
        apply(v4(glm::slerp(quat(from_), quat(to_), e)));
        return;
    }
    apply(from_ + (to_ - from_) * e);
}

// ---------------------------------------------------------------- TweenSystem

TweenSystem::TweenSystem(Engine& engine) : engine_(engine), paths_(&PathTween::systemSlot_) {
    active_.reserve(256);
    free_.reserve(256);
}

Tween& TweenSystem::create(Tween::Kind kind, GameObject* target, const Vector4& to, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        // Growing a deque at its end leaves references to its elements valid, so a callback may
        // create tweens while advance still holds a Tween&.
        records_.emplace_back();
    }
    Tween& t = records_[index];
    // Survives the reset below; otherwise an id from the slot's previous use could match the new
    // tween.
    const uint32_t generation = t.generation_;
    t = Tween{};
    t.index_ = index;
    t.generation_ = generation;
    t.inUse_ = true;
    t.kind_ = kind;
    t.target_ = target;
    // Remembered separately, because a handle that has gone null looks the same as an owner that
    // was never given.
    t.hasTarget_ = target != nullptr;
    t.to_ = to;
    t.duration_ = std::max(0.0f, duration);
    t.createdFrame_ = engine_.time().frameCount;
    if (isObjectKind(kind) && !target) {
        Log::warning("a tween was started on no object");
        // The dead record is still returned, so chained setters work. It never completes and is
        // released by the next lateTick.
        t.dead_ = true;
    }
    active_.push_back(index);
    return t;
}

void TweenSystem::advance(Tween& t, float scaledDt) {
    if (t.dead_) return;
    if (t.hasTarget_ && !t.target_) {  // its object was destroyed
        t.dead_ = true;
        return;
    }
    // A tween made during this frame starts counting from the next one, as delayed calls do.
    if (t.createdFrame_ == engine_.time().frameCount) return;
    float dt = t.unscaled_ ? engine_.time().unscaledDeltaTime : scaledDt;
    if (t.delay_ > 0) {
        t.delay_ -= dt;
        if (t.delay_ > 0) return;
        // Time beyond the delay counts for the tween: with 0.05 s left and a frame of 0.08 s, it
        // starts 0.03 s in.
        dt = -t.delay_;
        t.delay_ = 0;
    }
    if (!t.started_) {
        t.started_ = true;
        t.readStart();
        // Must come before the period is scaled below, which divides by the final duration. A
        // speed of zero or less gives no duration, so the tween jumps to its end.
        if (t.speedBased_) t.duration_ = t.speed_ > 0 ? t.changeMagnitude() / t.speed_ : 0;
        t.params_.overshoot = t.overshoot_;
        const float change = t.changeMagnitude();
        // Own units to a multiple of the change: a swing of 15 on a change of 10 becomes 1.5.
        // Without a change the division is skipped.
        t.params_.amplitude = t.amplitude_ > 0 && change > 0 ? t.amplitude_ / change : 1;
        t.params_.period = t.period_ > 0 && t.duration_ > 0 ? t.period_ / t.duration_ : 0;
    }
    t.elapsed_ += dt;
    // One long frame can finish several plays. An endless 0.1 s loop given 0.25 s lands on its end
    // twice, then stands halfway through the third play.
    for (;;) {
        if (t.duration_ > 0 && t.elapsed_ < t.duration_) {
            const float p = t.elapsed_ / t.duration_;
            // On the way back the curve is evaluated at 1 - p, so the tween retraces its path in
            // reverse instead of easing afresh from the far end.
            t.applyProgress(evaluate(t.ease_, t.backward_ ? 1 - p : p, t.params_));
            return;
        }
        // One play is over: land exactly on its end.
        t.apply(t.backward_ ? t.from_ : t.to_);
        ++t.loopsDone_;
        if (t.loops_ >= 0 && t.loopsDone_ >= t.loops_) {
            t.dead_ = true;
            if (t.complete_) {
                // dead_ is already set, so the callback sees this tween as ended. Moving the
                // function to a local keeps it alive while it runs, independent of the record.
                auto fn = std::move(t.complete_);
                t.complete_ = nullptr;
                fn();
            }
            return;
        }
        switch (t.loopType_) {
            case LoopType::Restart:
                break;
            case LoopType::Yoyo:
                t.backward_ = !t.backward_;
                break;
            case LoopType::Incremental: {
                // Taken before from_ is overwritten: 0 to 5 is followed by 5 to 10, then 10 to 15.
                const Vector4 change = t.to_ - t.from_;
                t.from_ = t.to_;
                t.to_ += change;
                break;
            }
        }
        // Subtracting a zero duration would never leave this loop. Finite counts take this exit
        // too, so three zero-length plays need three frames.
        if (t.duration_ <= 0) return;  // an endless zero-length loop plays once per frame
        t.elapsed_ -= t.duration_;
    }
}

void TweenSystem::release(Tween& t) {
    t.inUse_ = false;
    // Makes ids handed out for the finished tween stale before the slot is reused.
    ++t.generation_;
    t.target_.reset();
    // Dropping the functions here frees what they captured now, not when the slot is next used.
    t.complete_ = nullptr;
    t.onFloat_ = nullptr;
    t.onVector_ = nullptr;
    free_.push_back(t.index_);
}

void TweenSystem::lateTick(float deltaTime) {
    // Tweens started by callbacks below wait for the next frame (they are past `n`).
    const size_t n = active_.size();
    // Indexed rather than iterated, since a callback that starts a tween may make active_
    // reallocate.
    for (size_t i = 0; i < n; ++i) advance(records_[active_[i]], deltaTime);

    for (size_t i = 0; i < paths_.size(); ++i)
        if (PathTween* p = paths_[i]) p->tick(deltaTime);

    // Closes the gaps in place and keeps creation order: 4, 7, 2 with 7 dead becomes 4, 2. Order
    // matters because, of two tweens writing the same property, the later one has the last word
    // each frame.
    size_t w = 0;
    for (uint32_t index : active_) {
        Tween& t = records_[index];
        if (t.dead_)
            release(t);
        else
            active_[w++] = index;
    }
    active_.resize(w);
    paths_.compact();
}

// Null for an empty id, a slot never created, a reused slot, and a tween that is dead but not yet
// released.
Tween* TweenSystem::find(TweenId id) const {
    const uint64_t low = id.value & 0xffffffffu;
    if (low == 0 || low > records_.size()) return nullptr;
    const Tween& t = records_[low - 1];
    if (!t.inUse_ || t.dead_ || t.generation_ != uint32_t(id.value >> 32)) return nullptr;
    return const_cast<Tween*>(&t);
}

// Only marks tweens, since it may be called from a callback while lateTick walks active_. Paths
// are paused and not included in the count.
int TweenSystem::cancel(const GameObject& target) {
    int count = 0;
    for (uint32_t index : active_) {
        Tween& t = records_[index];
        if (!t.dead_ && t.target_.get() == &target) {
            t.dead_ = true;
            ++count;
        }
    }
    for (PathTween* p : paths_.items())
        if (p && &p->gameObject() == &target) p->pause();
    return count;
}

bool TweenSystem::cancel(TweenId id) {
    Tween* t = find(id);
    if (!t) return false;
    t->dead_ = true;
    return true;
}

// Tweens still waiting out their delay count as well; a path counts only while it is playing.
bool TweenSystem::isTweening(const GameObject& target) const {
    for (uint32_t index : active_) {
        const Tween& t = records_[index];
        if (!t.dead_ && t.target_.get() == &target) return true;
    }
    for (const PathTween* p : paths_.items())
        if (p && &p->gameObject() == &target && p->isPlaying()) return true;
    return false;
}

bool TweenSystem::isTweening(TweenId id) const { return find(id) != nullptr; }

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    // Dead tweens stay listed until the end of the next lateTick, so they are skipped here. Paths
    // are not included.
    for (uint32_t index : active_) n += records_[index].dead_ ? 0 : 1;
    return n;
}

void TweenSystem::addPath(PathTween& path) { paths_.add(path); }

void TweenSystem::removePath(PathTween& path) { paths_.remove(path); }

// ---------------------------------------------------------------- Tweens

TweenSystem& Tweens::system() { return Engine::current().system<TweenSystem>(); }

Tween& Tweens::moveTo(TweenTarget target, const Vector3& position, float duration) {
    return system().create(Tween::Kind::Move, target.object, v4(position), duration);
}
Tween& Tweens::localMoveTo(TweenTarget target, const Vector3& localPosition, float duration) {
    return system().create(Tween::Kind::LocalMove, target.object, v4(localPosition), duration);
}
Tween& Tweens::localMoveX(TweenTarget target, float x, float duration) {
    return system().create(Tween::Kind::LocalMoveX, target.object, Vector4(x, 0, 0, 0), duration);
}
Tween& Tweens::localMoveY(TweenTarget target, float y, float duration) {
    return system().create(Tween::Kind::LocalMoveY, target.object, Vector4(y, 0, 0, 0), duration);
}
Tween& Tweens::localMoveZ(TweenTarget target, float z, float duration) {
    return system().create(Tween::Kind::LocalMoveZ, target.object, Vector4(z, 0, 0, 0), duration);
}
// The angles become a quaternion, so full turns are lost: from no rotation, 270 degrees about one
// axis turns 90 the other way.
Tween& Tweens::localRotateTo(TweenTarget target, const Vector3& eulerDegrees, float duration) {
    return system().create(Tween::Kind::LocalRotate, target.object, v4(math::euler(eulerDegrees)), duration);
}
Tween& Tweens::scaleTo(TweenTarget target, const Vector3& localScale, float duration) {
    return system().create(Tween::Kind::Scale, target.object, v4(localScale), duration);
}
Tween& Tweens::alphaTo(TweenTarget target, float alpha, float duration) {
    return system().create(Tween::Kind::Alpha, target.object, Vector4(alpha, 0, 0, 0), duration);
}
Tween& Tweens::colorTo(TweenTarget target, const Color& color, float duration) {
    return system().create(Tween::Kind::Color, target.object, v4(color), duration);
}

Tween& Tweens::value(TweenTarget owner, float from, float to, float duration,
                     std::function<void(float)> onUpdate) {
    Tween& t = system().create(Tween::Kind::Float, owner.object, Vector4(to, 0, 0, 0), duration);
    // readStart leaves value kinds alone, so the start given here is the one used even after a
    // delay. With a null owner the tween runs until it ends or is cancelled by id.
    t.from_ = Vector4(from, 0, 0, 0);
    t.onFloat_ = std::move(onUpdate);
    return t;
}

Tween& Tweens::value(TweenTarget owner, const Vector3& from, const Vector3& to, float duration,
                     std::function<void(const Vector3&)> onUpdate) {
    Tween& t = system().create(Tween::Kind::Vector, owner.object, v4(to), duration);
    t.from_ = v4(from);
    t.onVector_ = std::move(onUpdate);
    return t;
}

// A null target or an engine without a TweenSystem means there is nothing to cancel. The queries
// below answer false in the same cases.
int Tweens::cancel(TweenTarget target) {
    if (!target.object) return 0;
    TweenSystem* s = Engine::current().findSystem<TweenSystem>();
    return s ? s->cancel(*target.object) : 0;
}
bool Tweens::cancel(TweenId id) {
    TweenSystem* s = Engine::current().findSystem<TweenSystem>();
    return s && s->cancel(id);
}
bool Tweens::isTweening(TweenTarget target) {
    if (!target.object) return false;
    TweenSystem* s = Engine::current().findSystem<TweenSystem>();
    return s && s->isTweening(*target.object);
}
bool Tweens::isTweening(TweenId id) {
    TweenSystem* s = Engine::current().findSystem<TweenSystem>();
    return s && s->isTweening(id);
}

}  // namespace engine
