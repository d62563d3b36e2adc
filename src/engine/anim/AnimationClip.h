#pragma once
// A clip: keyframe curves on the parts of a model plus animation events. Clips are ".clip.json"
// assets or written inline in a controller.
//
//   {
//     "name": "walk",                    // optional; the asset's file name otherwise
//     "length": 1.0,                     // seconds; default the last key or event time (1 s if 0)
//     "loop": true,
//     "relative": false,                 // default for curves: values are offsets from the rest pose
//     "interpolation": "linear",         // default for curves: "linear", "constant" or "smooth"
//     "curves": [
//       {"path": "Body/ArmL", "property": "localRotation", "keys": [[0, [30, 0, 0]], [0.5, [-30, 0, 0]]]},
//       {"path": "LegL", "property": "localPosition", "keys": [{"time": 0, "value": [0, 1, 0]}]}
//     ],
//     "events": [{"time": 0.25, "operation": "Footstep", "arg": 1}]
//   }
//
// A path is relative to the animating object ("" is the object itself). A single name that is not
// a direct child finds the first descendant of that name, so generic clips fit models whatever
// their nesting. Rotations are Euler degrees, interpolated per angle. A relative curve adds its
// position to the rest pose, turns the rest rotation by its rotation and scales the rest scale.
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

enum class ClipProperty { LocalPosition, LocalRotation, LocalScale };
enum class CurveInterpolation { Linear, Constant, Smooth };

struct Keyframe {
    float time = 0;
    Vector3 value{0};
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::LocalPosition;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    bool relative = false;
    std::vector<Keyframe> keys;  // ascending times, at least one

    /// The curve's value at `time` seconds (held flat before the first and after the last key).
    Vector3 evaluate(float time) const;
};

struct ClipEvent {
    float time = 0;
    std::string operation;
    Value argument;
};

struct AnimationClip {
    std::string name;
    std::string file;  // for messages
    float length = 1;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // ascending times

    /// Index of the curve that moves the object itself, or -1.
    int rootCurve(ClipProperty property) const;

    /// Seconds into the clip for an unwrapped playhead: wrapped when looping, else held in [0, length].
    float localTime(double playhead, bool looping) const;
    /// A curve's value at an unwrapped playhead, counting whole loops, so that a looping clip's
    /// root curve keeps travelling (root motion) instead of jumping back.
    Vector3 unwrappedValue(const ClipCurve& curve, double playhead, bool looping) const;

    /// Calls fn(event) for every event the playhead crosses going from `from` to `to` seconds
    /// (unwrapped): [from, to) forwards, (to, from] backwards, each loop of a looping clip once.
    template <class F>
    void forEachEventCrossed(double from, double to, bool looping, F&& fn) const;

    /// Reads a clip written as JSON; throws DataError naming `file`.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& j, const std::string& file,
                                                   std::string defaultName);
};

/// Finds the part a curve path names below `root` (see the format above); null if there is none.
Transform* findClipTarget(Transform& root, std::string_view path);

template <class F>
void AnimationClip::forEachEventCrossed(double from, double to, bool looping, F&& fn) const {
    if (events.empty() || from == to) return;
    const bool forward = to > from;
    const double lo = forward ? from : to;
    const double hi = forward ? to : from;
    auto inside = [&](double t) { return forward ? (t >= lo && t < hi) : (t > lo && t <= hi); };
    if (!looping || length <= 1e-5f) {
        if (forward) {
            for (const ClipEvent& e : events)
                if (inside(e.time)) fn(e);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inside(it->time)) fn(*it);
        }
        return;
    }
    // Occurrences are loop k's event times, k >= 0. An event at the very end of loop k - 1 falls
    // on the start of loop k, so the search starts one loop early.
    const long first = std::max(0L, static_cast<long>(std::floor(lo / length)) - 1);
    const long last = static_cast<long>(std::floor(hi / length));
    if (forward) {
        for (long k = first; k <= last; ++k)
            for (const ClipEvent& e : events)
                if (inside(static_cast<double>(k) * length + e.time)) fn(e);
    } else {
        for (long k = last; k >= first; --k)
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inside(static_cast<double>(k) * length + it->time)) fn(*it);
    }
}

}  // namespace engine
