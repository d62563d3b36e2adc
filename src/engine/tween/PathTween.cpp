/*
 * Moves an object along a path measured by length, so that easing works on distance and not on
 * waypoint count. play and restart fix the origin, build the points and their running distances,
 * and begin a new run; each tick then turns elapsed time into a distance, the distance into a
 * position, and reports the points passed. Listeners may pause or restart the path from inside a
 * report, so the run counter and the playing flag are checked again after waypoint events. The
 * component is ticked only while it is in the tween system's list, which enabling and disabling
 * control.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// Samples per curved segment for measuring its length; enough for an even walking speed.
constexpr int kSamples = 24;

// Passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only bend it. The slope at p1 is (p2 - p0)
// / 2, which the neighbouring segment shares at that point, so there is no kink.
Vector3 catmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

}  // namespace

ENGINE_ENUM_NAMES(PathType, "Linear", "CatmullRom")
ENGINE_ENUM_NAMES(PathLoop, "None", "Restart", "Yoyo")

ENGINE_REGISTER(PathTween, "PathTween") {
    t.field("waypoints", &PathTween::waypoints);
    t.field("relative", &PathTween::relative);
    t.field("duration", &PathTween::duration);
    t.field("pathType", &PathTween::pathType);
    t.field("loopType", &PathTween::loopType);
    t.field("loops", &PathTween::loops);
    t.field("ease", &PathTween::ease);
    t.field("autoPlay", &PathTween::autoPlay);
    t.field("ignoreTimeScale", &PathTween::ignoreTimeScale);
    t.field("onWaypointChanged", &PathTween::onWaypointChanged);
    t.field("onComplete", &PathTween::onComplete);
    t.op("Play", &PathTween::play);
    t.op("Pause", &PathTween::pause);
    // restart takes a flag, so data gets one operation for each of its values.
    t.op("Restart", ArgKind::None, [](PathTween& p, const Value&) { p.restart(false); });
    t.op("RestartFromCurrentPosition", ArgKind::None, [](PathTween& p, const Value&) { p.restart(true); });
}

void PathTween::Start() {
    // An origin means play or restart has already run, perhaps followed by a pause; auto play must
    // not override that.
    if (autoPlay && !hasOrigin_) play();
}

void PathTween::OnEnable() { engine().system<TweenSystem>().addPath(*this); }

// Only the ticking stops. The run's state is kept, so a path that was playing goes on from the
// same place when enabled again.
void PathTween::OnDisable() {
    if (auto* s = engine().findSystem<TweenSystem>()) s->removePath(*this);
}

void PathTween::OnDestroy() { OnDisable(); }

void PathTween::build(const Vector3& start) {
    points_.clear();
    points_.push_back(start);
    // Each relative waypoint is an offset from the start, not from the waypoint before it.
    for (const Vector3& w : waypoints) points_.push_back(relative ? start + w : w);

    // Running totals, with 0 for the start. Points at x = 0, 4 and 10 on a straight path give 0,
    // 4, 10. With no waypoints the single 0 stays and the path has no length.
    pointDistance_.assign(points_.size(), 0.0f);
    sampleDistance_.clear();
    if (pathType == PathType::Linear || points_.size() < 2) {
        for (size_t i = 1; i < points_.size(); ++i)
            pointDistance_[i] = pointDistance_[i - 1] + glm::length(points_[i] - points_[i - 1]);
        return;
    }
    const size_t segments = points_.size() - 1;
    // One entry for the start and kSamples for each segment, so entry j lies j / kSamples segments
    // along. positionAtDistance relies on this spacing to get back from an entry to a segment:
    // with two segments there are 49 entries and point 1 is entry 24.
    sampleDistance_.reserve(segments * kSamples + 1);
    sampleDistance_.push_back(0);
    Vector3 prev = points_[0];
    for (size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamples; ++k) {
            const Vector3 p = segmentPoint(s, float(k) / kSamples);
            sampleDistance_.push_back(sampleDistance_.back() + glm::length(p - prev));
            prev = p;
        }
        pointDistance_[s + 1] = sampleDistance_.back();
    }
}

// s must be at most the point count minus 2, as the segment's end point is read too.
Vector3 PathTween::segmentPoint(size_t s, float u) const {
    const size_t last = points_.size() - 1;
    const Vector3& p1 = points_[s];
    const Vector3& p2 = points_[s + 1];
    // Past the ends the curve leans on mirrored points, so it leaves and arrives straight.
    const Vector3 p0 = s == 0 ? 2.0f * p1 - p2 : points_[s - 1];
    const Vector3 p3 = s + 1 == last ? 2.0f * p2 - p1 : points_[s + 2];
    return catmullRom(p0, p1, p2, p3, u);
}

Vector3 PathTween::positionAtDistance(float d) const {
    // Nothing has been built yet, so the object's own place is the answer.
    if (points_.empty()) return transform().position();
    const float total = pointDistance_.back();
    if (points_.size() < 2 || total <= 0) return d <= 0 ? points_.front() : points_.back();
    // Back and elastic curves can ask for a distance outside the path; the object then waits at
    // the end.
    d = std::clamp(d, 0.0f, total);
    if (sampleDistance_.empty()) {
        // Finds the first point beyond d; the one before it starts the stretch. With distances 0,
        // 4, 10 and d = 5 that is point 1, and the object is (5 - 4) / 6 of the way to point 2. At
        // the full length nothing lies beyond, so the last stretch is used.
        auto it = std::upper_bound(pointDistance_.begin(), pointDistance_.end(), d);
        size_t i = it == pointDistance_.end() ? points_.size() - 2 : size_t(it - pointDistance_.begin()) - 1;
        i = std::min(i, points_.size() - 2);
        const float len = pointDistance_[i + 1] - pointDistance_[i];
        // A stretch without length, as when the last two waypoints coincide, counts as fully
        // walked, which also avoids dividing by zero.
        const float f = len > 0 ? (d - pointDistance_[i]) / len : 1;
        return points_[i] + (points_[i + 1] - points_[i]) * f;
    }
    auto it = std::upper_bound(sampleDistance_.begin(), sampleDistance_.end(), d);
    size_t j =
        it == sampleDistance_.end() ? sampleDistance_.size() - 2 : size_t(it - sampleDistance_.begin()) - 1;
    j = std::min(j, sampleDistance_.size() - 2);
    const float len = sampleDistance_[j + 1] - sampleDistance_[j];
    const float f = len > 0 ? (d - sampleDistance_[j]) / len : 1;
    // Entry 30 and a half gives 30.5 / 24 = 1.27, which is segment 1 at u = 0.27.
    const float g = (float(j) + f) / kSamples;  // in segments
    // At the very end g equals the number of segments; holding s back gives the last segment at u
    // = 1.
    const size_t s = std::min(size_t(g), points_.size() - 2);
    return segmentPoint(s, g - float(s));
}

Vector3 PathTween::pointAt(float fraction) const { return positionAtDistance(fraction * pathLength()); }

void PathTween::beginRun() {
    // Tells the loops in reportUpTo and tick that a listener started a new run while they were
    // calling it.
    ++run_;
    playing_ = true;
    finished_ = false;
    backward_ = false;
    elapsed_ = 0;
    loopsDone_ = 0;
    currentWaypoint_ = 0;
    // The start counts as already reached, so point 0 is not reported when a run begins.
    nextPoint_ = 1;
    playFrame_ = engine().time().frameCount;
}

void PathTween::play() {
    if (playing_) return;
    if (hasOrigin_ && !finished_) {  // paused mid-way: go on from there
        playing_ = true;
        playFrame_ = engine().time().frameCount;
        return;
    }
    // First play, or the last run is finished: the path begins where the object now stands, so
    // replaying a relative path carries it further on.
    origin_ = transform().position();
    hasOrigin_ = true;
    build(origin_);
    beginRun();
}

// Elapsed time and origin stay, which is how play recognises a pause and resumes.
void PathTween::pause() { playing_ = false; }

void PathTween::restart(bool fromCurrentPosition) {
    if (fromCurrentPosition || !hasOrigin_)
        origin_ = transform().position();
    else
        transform().setPosition(origin_);
    hasOrigin_ = true;
    // Rebuilt in either case, so changes made to the waypoints since the last run take effect.
    build(origin_);
    beginRun();
}

bool PathTween::reportUpTo(float d) {
    const uint32_t run = run_;
    const int last = int(points_.size()) - 1;
    constexpr float eps = 1e-4f;
    if (!backward_) {
        // A long step can pass several points, and each is reported in order: going from 3 to 11
        // over distances 0, 4, 10 reports 1, then 2. The small tolerance keeps rounding from
        // delaying a point.
        while (nextPoint_ <= last && pointDistance_[nextPoint_] <= d + eps) {
            // Moved on before the call, so a listener sees the new state and a resumed path
            // doesn't report the same point twice.
            currentWaypoint_ = nextPoint_++;
            onWaypointChanged.invoke(currentWaypoint_);
            if (run != run_ || !playing_) return false;
        }
    } else {
        while (nextPoint_ >= 0 && pointDistance_[nextPoint_] >= d - eps) {
            currentWaypoint_ = nextPoint_--;
            onWaypointChanged.invoke(currentWaypoint_);
            if (run != run_ || !playing_) return false;
        }
    }
    return true;
}

void PathTween::tick(float scaledDeltaTime) {
    if (!playing_ || points_.empty()) return;
    const TimeState& time = engine().time();
    // Started during this frame: the first step is the next frame's, as for tweens.
    if (playFrame_ == time.frameCount) return;
    elapsed_ += ignoreTimeScale ? time.unscaledDeltaTime : scaledDeltaTime;
    const float total = pathLength();
    const int last = int(points_.size()) - 1;
    // Goes round once for each play that ended within this step. With a duration of 3 and 7
    // seconds elapsed, two plays are completed and the third stands at 1 second.
    for (;;) {
        if (duration > 0 && elapsed_ < duration) {
            const float p = elapsed_ / duration;
            // The way back runs the same curve in reverse: a quarter into it, the object is where
            // it was three quarters into the way out.
            const float d = total * evaluate(ease, backward_ ? 1 - p : p);
            transform().setPosition(positionAtDistance(d));
            reportUpTo(d);
            return;
        }
        // One play is over.
        const float end = backward_ ? 0 : total;
        transform().setPosition(positionAtDistance(end));
        if (!reportUpTo(end)) return;
        ++loopsDone_;
        // Negative loops never end, and 0 counts as 1. A yoyo with loops = 2 goes out and back
        // once.
        const bool more = loopType != PathLoop::None && (loops < 0 || loopsDone_ < std::max(1, loops));
        if (!more) {
            // Set before the call, so that play from an onComplete listener starts a fresh run
            // instead of being ignored or taken as a resume.
            playing_ = false;
            finished_ = true;
            onComplete.invoke();
            return;
        }
        if (loopType == PathLoop::Restart) {
            backward_ = false;
            transform().setPosition(points_.front());
            currentWaypoint_ = 0;
            nextPoint_ = 1;
            const uint32_t run = run_;
            onWaypointChanged.invoke(0);
            if (run != run_ || !playing_) return;
        } else {
            backward_ = !backward_;
            // The point it turns on has just been reported, so the next one is its neighbour.
            nextPoint_ = backward_ ? last - 1 : 1;
        }
        if (duration <= 0) return;  // a zero-length loop plays once per frame
        // Keeps the time left over, so loops don't drift with the frame rate.
        elapsed_ -= duration;
    }
}

}  // namespace engine
