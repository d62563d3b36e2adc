#pragma once
// A designer-drawn path that moves its object. The path starts where the object stands when it
// starts playing (path point 0) and runs through `waypoints` in order (path points 1..n), at an
// even speed along its length, shaped over each play by `ease`.
//
//   { "type": "PathTween", "waypoints": [[4, 0, 0], [4, 0, 6]], "relative": true, "duration": 3,
//     "pathType": 1, "loopType": 2, "loops": 2, "ease": "InOutSine", "autoPlay": false,
//     "onWaypointChanged": [{"target": "Monster", "op": "OnStepChange"}],
//     "onComplete": [{"target": "Monster", "op": "MoveEnd"}] }
//
// onWaypointChanged passes the index of the path point the object just reached: 1..n going
// out, n-1..0 coming back on a yoyo, 0 when a restart loop jumps back to the start.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class PathType { Linear = 0, CatmullRom = 1 };
enum class PathLoop { None = 0, Restart = 1, Yoyo = 2 };

class PathTween final : public Component {
public:
    std::vector<Vector3> waypoints;
    /// Waypoints are offsets from where the path starts (else world positions).
    bool relative = false;
    /// Seconds for one play from the start to the last waypoint.
    float duration = 2;
    PathType pathType = PathType::Linear;
    PathLoop loopType = PathLoop::None;
    /// Plays in all when looping (a yoyo's way back counts as one); -1 for ever.
    int loops = -1;
    Ease ease = Ease::Linear;
    bool autoPlay = true;
    bool ignoreTimeScale = false;
    IntEvent onWaypointChanged;
    VoidEvent onComplete;

    /// Starts from where the object stands, or resumes after pause().
    void play();
    void pause();
    /// From the beginning: back at the original start, or re-based where the object now stands
    /// (a relative path moves with it).
    void restart(bool fromCurrentPosition = false);
    bool isPlaying() const { return playing_; }
    /// The path point reached last (0 at the start).
    int currentWaypoint() const { return currentWaypoint_; }
    /// The path in world space as built by the last play: the start, then each waypoint.
    const std::vector<Vector3>& pathPoints() const { return points_; }
    float pathLength() const { return pointDistance_.empty() ? 0 : pointDistance_.back(); }
    /// How far along the built path the given path point lies.
    float pointDistance(int index) const { return pointDistance_.at(size_t(index)); }
    /// A point on the built path by the fraction of its length (0 start, 1 end).
    Vector3 pointAt(float fraction) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Advanced by the tween system once a frame.
    void tick(float scaledDeltaTime);

private:
    void build(const Vector3& start);
    Vector3 positionAtDistance(float d) const;
    Vector3 segmentPoint(size_t segment, float u) const;
    void beginRun();
    // Reports the points passed up to distance d; false if a listener stopped or restarted us.
    bool reportUpTo(float d);

    std::vector<Vector3> points_;
    std::vector<float> pointDistance_;   // along the path to each point
    std::vector<float> sampleDistance_;  // curved paths: along the path to each sample
    Vector3 origin_{0};
    bool hasOrigin_ = false;
    bool playing_ = false;
    bool finished_ = false;
    bool backward_ = false;
    float elapsed_ = 0;
    int loopsDone_ = 0;
    int currentWaypoint_ = 0;
    int nextPoint_ = 1;
    uint32_t run_ = 0;
    uint64_t playFrame_ = ~0ull;
    friend class TweenSystem;
    ListSlot systemSlot_;
};

}  // namespace engine
