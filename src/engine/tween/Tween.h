#pragma once
// Tweens: a value of an object (position, rotation, scale, colour) or a plain number carried to a
// target over time along an easing curve. Started through Tweens::..., configured by chaining:
//
//   Tweens::moveTo(coin, dragon.position(), 0.2f).onComplete([this] { ... });
//   Tweens::localMoveY(spike, downY, 0).setSpeed(4);          // duration follows from distance
//   Tweens::localMoveY(title, 250, 0.65f).setEase(Ease::InBack).setOvershoot(2).setDelay(0.125f);
//
// The Tween& returned is only for chaining right away: records are pooled and reused once a tween
// ends, so keep id() to refer to a tween later. A tween whose object is destroyed just stops.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SlotList.h"
#include "engine/core/System.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Component;
class PathTween;

enum class LoopType { Restart, Yoyo, Incremental };

/// Refers to one tween across frames; goes stale (isTweening false) when the tween ends.
struct TweenId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

/// What a tween acts on: an object, given as the object or any of its components.
struct TweenTarget {
    GameObject* object = nullptr;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(GameObject& g) : object(&g) {}
    TweenTarget(GameObject* g) : object(g) {}
    TweenTarget(const Component& c);
    TweenTarget(const Component* c);
};

class Tween {
public:
    enum class Kind : uint8_t {
        Move,
        LocalMove,
        LocalMoveX,
        LocalMoveY,
        LocalMoveZ,
        LocalRotate,
        Scale,
        Alpha,
        Color,
        Float,
        Vector
    };

    /// Seconds of waiting before the tween starts (its start value is read when it starts).
    Tween& setDelay(float seconds);
    Tween& setEase(Ease ease);
    /// Back curves' overshoot (default 1.70158).
    Tween& setOvershoot(float overshoot);
    /// Elastic curves: `amplitude` in the tween's own units (a swing smaller than the change
    /// counts as the change), `period` in seconds (0: 0.3 of the duration).
    Tween& setElastic(float amplitude, float period);
    /// Units per second instead of a duration: the duration becomes distance / speed when the
    /// tween starts (degrees for rotations, colour units for colours and alpha).
    Tween& setSpeed(float unitsPerSecond);
    /// `loops` plays in all (-1 for ever). Yoyo counts each way as one; Incremental moves the
    /// start and end on by the change after each play.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs on real frame time, also while the time scale is 0.
    Tween& setUnscaled(bool on = true);
    /// Called once when the last loop ends; never for a cancelled tween.
    Tween& onComplete(std::function<void()> fn);

    TweenId id() const;
    Kind kind() const { return kind_; }
    float duration() const { return duration_; }

private:
    friend class TweenSystem;
    friend class Tweens;
    void apply(const Vector4& value);
    void applyProgress(float eased);
    float changeMagnitude() const;
    void readStart();

    uint32_t index_ = 0;
    uint32_t generation_ = 1;
    bool inUse_ = false;
    bool dead_ = false;
    bool started_ = false;
    bool unscaled_ = false;
    bool speedBased_ = false;
    bool backward_ = false;
    bool hasTarget_ = false;
    bool warnedNoColor_ = false;
    Kind kind_ = Kind::Float;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    Handle<GameObject> target_;
    Vector4 from_{0};
    Vector4 to_{0};
    float duration_ = 0;
    float delay_ = 0;
    float elapsed_ = 0;
    float speed_ = 0;
    float overshoot_ = kDefaultOvershoot;
    float amplitude_ = 0;
    float period_ = 0;
    EaseParams params_;
    int loops_ = 1;
    int loopsDone_ = 0;
    uint64_t createdFrame_ = 0;
    std::function<void()> complete_;
    std::function<void(float)> onFloat_;
    std::function<void(const Vector3&)> onVector_;
};

/// Runs every tween and path tween once per frame, after routines and before animators.
class TweenSystem final : public System {
public:
    explicit TweenSystem(Engine& engine);
    int order() const override { return -50; }
    void lateTick(float deltaTime) override;

    Tween& create(Tween::Kind kind, GameObject* target, const Vector4& to, float duration);
    /// Stops every tween and path tween of the object; returns how many tweens were dropped.
    int cancel(const GameObject& target);
    bool cancel(TweenId id);
    bool isTweening(const GameObject& target) const;
    bool isTweening(TweenId id) const;
    /// Running tweens (for tests and benchmarks).
    size_t activeCount() const;

    void addPath(PathTween& path);
    void removePath(PathTween& path);

private:
    Tween* find(TweenId id) const;
    void advance(Tween& t, float dt);
    void release(Tween& t);

    Engine& engine_;
    std::deque<Tween> records_;
    std::vector<uint32_t> active_;  // in creation order
    std::vector<uint32_t> free_;
    SlotList<PathTween> paths_;  // null where one was switched off since the last tick
};

/// Starting tweens in the running engine.
class Tweens {
public:
    static Tween& moveTo(TweenTarget target, const Vector3& position, float duration);
    static Tween& localMoveTo(TweenTarget target, const Vector3& localPosition, float duration);
    static Tween& localMoveX(TweenTarget target, float x, float duration);
    static Tween& localMoveY(TweenTarget target, float y, float duration);
    static Tween& localMoveZ(TweenTarget target, float z, float duration);
    /// To a local rotation given as Euler degrees, the shortest way round.
    static Tween& localRotateTo(TweenTarget target, const Vector3& eulerDegrees, float duration);
    static Tween& scaleTo(TweenTarget target, const Vector3& localScale, float duration);
    /// Fades every ColorTarget on the object (UI images and labels, renderers).
    static Tween& alphaTo(TweenTarget target, float alpha, float duration);
    static Tween& colorTo(TweenTarget target, const Color& color, float duration);
    /// A number carried from `from` to `to`; `onUpdate` gets each frame's value. With an owner the
    /// tween stops when the owner is destroyed.
    static Tween& value(TweenTarget owner, float from, float to, float duration,
                        std::function<void(float)> onUpdate);
    static Tween& value(TweenTarget owner, const Vector3& from, const Vector3& to, float duration,
                        std::function<void(const Vector3&)> onUpdate);

    static int cancel(TweenTarget target);
    static bool cancel(TweenId id);
    static bool isTweening(TweenTarget target);
    static bool isTweening(TweenId id);

    static TweenSystem& system();
};

}  // namespace engine
