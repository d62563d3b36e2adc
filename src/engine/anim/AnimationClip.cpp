/*
 * Reads clips from JSON, samples their curves and finds the parts the curves move. fromJson() is
 * strict: an unknown key, a wrong type or key times out of order throws a DataError that names the
 * place, so the sampling code can count on curves with at least one key and strictly rising times.
 * For sampling, a playhead that may run past the clip goes through localTime() to a time inside
 * it, and ClipCurve::evaluate() interpolates there. unwrappedValue() adds the distance covered by
 * whole loops on top.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace engine {
namespace {

// Being noreturn lets the readers below end on fail() without returning a value.
[[noreturn]] void fail(const std::string& where, const std::string& problem) {
    throw DataError(where + ": " + problem);
}

float readNumber(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number");
    return j.get<float>();
}

Vector3 readVector3(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) fail(where, "expected [x, y, z]");
    Vector3 v;
    for (int i = 0; i < 3; ++i) v[i] = readNumber(j[i], where);
    return v;
}

CurveInterpolation readInterpolation(const nlohmann::json& j, const std::string& where) {
    // Comparing JSON with a text is false for any other type, so a number or null also ends in the
    // error below.
    if (j == "linear") return CurveInterpolation::Linear;
    if (j == "constant") return CurveInterpolation::Constant;
    if (j == "smooth") return CurveInterpolation::Smooth;
    fail(where, "interpolation is \"linear\", \"constant\" or \"smooth\"");
}

ClipProperty readProperty(const nlohmann::json& j, const std::string& where) {
    if (j == "localPosition") return ClipProperty::LocalPosition;
    if (j == "localRotation") return ClipProperty::LocalRotation;
    if (j == "localScale") return ClipProperty::LocalScale;
    fail(where, "property is \"localPosition\", \"localRotation\" or \"localScale\"");
}

bool readBool(const nlohmann::json& j, const std::string& where) {
    if (!j.is_boolean()) fail(where, "expected true or false");
    return j.get<bool>();
}

Keyframe readKey(const nlohmann::json& k, const std::string& where) {
    Keyframe key;
    if (k.is_array() && k.size() == 2) {
        key.time = readNumber(k[0], where);
        key.value = readVector3(k[1], where);
    } else if (k.is_object() && k.contains("time") && k.contains("value") && k.size() == 2) {
        key.time = readNumber(k["time"], where);
        key.value = readVector3(k["value"], where);
    } else {
        fail(where, "a key is [time, [x, y, z]] or {\"time\": t, \"value\": [x, y, z]}");
    }
    return key;
}

Value readArgument(const nlohmann::json& j, const std::string& where) {
    if (j.is_null()) return std::monostate{};
    if (j.is_boolean()) return j.get<bool>();
    // Must come before is_number(), which is also true for integers: 1 is passed on as an int, 1.0
    // as a float.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_array()) return readVector3(j, where);
    fail(where, "an event argument is a number, true/false, a text or [x, y, z]");
}

Vector3 hermite(const Vector3& p0, const Vector3& m0, const Vector3& p1, const Vector3& m1, float span,
                float s) {
    // Cubic Hermite blend. s runs from 0 to 1 while the slopes are per second, so span scales them
    // to the segment. At s = 0.5 the weights are 0.5 for both values, 0.125 for m0 and -0.125 for
    // m1.
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * span * m0 + (-2 * s3 + 3 * s2) * p1 +
           (s3 - s2) * span * m1;
}

// Finite-difference slope at key i; flat at the ends so clips ease in and out of their poses.
Vector3 slope(const std::vector<Keyframe>& keys, size_t i) {
    if (i == 0 || i + 1 >= keys.size()) return Vector3(0);
    // Uses the neighbours on both sides and not key i itself: with times 0, 1, 3 and values 0, 2,
    // 6 the slope at the middle key is (6 - 0) / 3 = 2 per second.
    const float dt = keys[i + 1].time - keys[i - 1].time;
    return dt > 0 ? (keys[i + 1].value - keys[i - 1].value) / dt : Vector3(0);
}

Transform* findDescendant(Transform& t, std::string_view name) {
    // All direct children are checked before going deeper, so a near match wins over one nested in
    // an earlier sibling.
    for (Transform* c : t.children())
        if (c->gameObject().name() == name) return c;
    // From here on it is depth first: a match far down in the first child is found before a
    // shallower one in the second.
    for (Transform* c : t.children())
        if (Transform* hit = findDescendant(*c, name)) return hit;
    return nullptr;
}

}  // namespace

void registerAnimationClipKind() {
    Assets::registerKind<AnimationClip>(".clip.json", [](const AssetSource& src) {
        // The path relative to the asset root is what error messages show.
        const std::string file = src.file.lexically_relative(src.assets->root()).generic_string();
        // The default name is the part after the last slash: "hero/walk" gives "walk".
        const size_t slash = src.path.rfind('/');
        return AnimationClip::fromJson(parseDataFile(src.readText(), file), file,
                                       slash == std::string::npos ? src.path : src.path.substr(slash + 1));
    });
}

Vector3 ClipCurve::evaluate(float time) const {
    if (keys.empty()) return Vector3(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two checks above leave only times strictly between the first and last key, so the result
    // is neither begin() nor end() and i1 - 1 is a valid index. A time exactly on a key starts the
    // segment after it: with keys at 0, 1, 2, time 1 gives i1 = 2 and i0 = 1.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const size_t i1 = static_cast<size_t>(it - keys.begin());
    const size_t i0 = i1 - 1;
    const Keyframe& a = keys[i0];
    const Keyframe& b = keys[i1];
    const float span = b.time - a.time;
    // Constant keeps the earlier key's value until the next key is reached; the span test keeps
    // the division below from dividing by zero.
    if (interpolation == CurveInterpolation::Constant || span <= 0) return a.value;
    const float s = (time - a.time) / span;
    if (interpolation == CurveInterpolation::Linear) return a.value + (b.value - a.value) * s;
    return hermite(a.value, slope(keys, i0), b.value, slope(keys, i1), span, s);
}

// Only curves with an empty path count, and the first one wins if several drive the same property.
int AnimationClip::rootCurve(ClipProperty property) const {
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i].path.empty() && curves[i].property == property) return static_cast<int>(i);
    return -1;
}

float AnimationClip::localTime(double playhead, bool looping) const {
    if (length <= 0) return 0;
    if (!looping) return static_cast<float>(std::clamp(playhead, 0.0, static_cast<double>(length)));
    // fmod keeps the sign of the playhead, so negative results are moved up by one length: for a 1
    // s clip, -0.25 becomes 0.75. A playhead exactly at the end wraps to 0.
    double t = std::fmod(playhead, static_cast<double>(length));
    if (t < 0) t += length;
    return static_cast<float>(t);
}

Vector3 AnimationClip::unwrappedValue(const ClipCurve& curve, double playhead, bool looping) const {
    if (!looping || length <= 0) return curve.evaluate(localTime(playhead, false));
    // floor and not a cast, so that playing backwards counts down: -0.25 in a 1 s clip is loop -1,
    // matching the 0.75 from localTime().
    const double loops = std::floor(playhead / length);
    // Travel is what one loop adds. A curve going from 0 to 2 in 1 s, at playhead 2.5, gives 1 + 2
    // * 2 = 5.
    const Vector3 travel = curve.evaluate(length) - curve.evaluate(0);
    return curve.evaluate(localTime(playhead, true)) + travel * static_cast<float>(loops);
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& j, const std::string& file,
                                                       std::string defaultName) {
    if (!j.is_object()) fail(file, "a clip is one object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(defaultName);
    clip->file = file;
    bool relative = false;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    // -1 means that no length was given; a given one must be above 0, so the two cannot be
    // confused.
    float length = -1;
    // Clip-wide defaults first, so curves can be read in one pass whatever the key order.
    if (auto it = j.find("relative"); it != j.end()) relative = readBool(*it, file + ": relative");
    if (auto it = j.find("interpolation"); it != j.end())
        interpolation = readInterpolation(*it, file + ": interpolation");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string where = file + ": " + it.key();
        const nlohmann::json& v = it.value();
        if (it.key() == "name") {
            if (!v.is_string()) fail(where, "expected a text");
            clip->name = v.get<std::string>();
        } else if (it.key() == "length") {
            length = readNumber(v, where);
            if (length <= 0) fail(where, "the length must be above 0");
        } else if (it.key() == "loop") {
            clip->loop = readBool(v, where);
        } else if (it.key() == "relative" || it.key() == "interpolation") {
        } else if (it.key() == "curves") {
            if (!v.is_array()) fail(where, "expected a list of curves");
            for (size_t i = 0; i < v.size(); ++i) {
                // The place grows with the nesting, as in "walk.clip.json: curves[2].keys", so a
                // message points at the faulty entry.
                const std::string cw = where + "[" + std::to_string(i) + "]";
                const nlohmann::json& c = v[i];
                if (!c.is_object()) fail(cw, "a curve is an object");
                ClipCurve curve;
                // Clip-wide defaults go in first; the curve's own keys then overwrite them.
                curve.relative = relative;
                curve.interpolation = interpolation;
                bool hasProperty = false;
                for (auto f = c.begin(); f != c.end(); ++f) {
                    const std::string fw = cw + "." + f.key();
                    if (f.key() == "path") {
                        if (!f->is_string()) fail(fw, "expected a text");
                        curve.path = f->get<std::string>();
                    } else if (f.key() == "property") {
                        curve.property = readProperty(*f, fw);
                        hasProperty = true;
                    } else if (f.key() == "interpolation") {
                        curve.interpolation = readInterpolation(*f, fw);
                    } else if (f.key() == "relative") {
                        curve.relative = readBool(*f, fw);
                    } else if (f.key() == "keys") {
                        if (!f->is_array() || f->empty()) fail(fw, "expected a list of keys");
                        for (const auto& k : *f) curve.keys.push_back(readKey(k, fw));
                    } else {
                        fail(fw, "unknown key");
                    }
                }
                if (!hasProperty) fail(cw, "a curve needs a property");
                if (curve.keys.empty()) fail(cw, "a curve needs keys");
                // Equal times are refused too, so neighbouring keys have a positive span and
                // evaluate() can rely on sorted keys for its binary search.
                for (size_t k = 1; k < curve.keys.size(); ++k)
                    if (curve.keys[k].time <= curve.keys[k - 1].time) fail(cw, "key times must increase");
                clip->curves.push_back(std::move(curve));
            }
        } else if (it.key() == "events") {
            if (!v.is_array()) fail(where, "expected a list of events");
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string ew = where + "[" + std::to_string(i) + "]";
                const nlohmann::json& e = v[i];
                if (!e.is_object() || !e.contains("time") || !e.contains("operation"))
                    fail(ew, "an event is {\"time\": t, \"operation\": name, \"arg\": value}");
                ClipEvent ev;
                for (auto f = e.begin(); f != e.end(); ++f) {
                    const std::string fw = ew + "." + f.key();
                    if (f.key() == "time")
                        ev.time = readNumber(*f, fw);
                    else if (f.key() == "operation") {
                        if (!f->is_string() || f->get<std::string>().empty())
                            fail(fw, "expected an operation name");
                        ev.operation = f->get<std::string>();
                    } else if (f.key() == "arg")
                        ev.argument = readArgument(*f, fw);
                    else
                        fail(fw, "unknown key");
                }
                if (ev.time < 0) fail(ew, "event times are not negative");
                clip->events.push_back(std::move(ev));
            }
        } else {
            fail(where, "unknown key");
        }
    }
    // Stable, so events with the same time keep the order they have in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    if (length < 0) {
        length = 0;
        // back() is valid because a curve without keys has been refused above. A last key at 0.5
        // and an event at 0.8 give a length of 0.8.
        for (const auto& c : clip->curves) length = std::max(length, c.keys.back().time);
        for (const auto& e : clip->events) length = std::max(length, e.time);
        if (length <= 0) length = 1;
    }
    clip->length = length;
    // An event exactly at the end is allowed. Keys past a given length are not refused:
    // localTime() does not reach them, but they still shape the segment that crosses the end.
    for (const auto& e : clip->events)
        if (e.time > length) fail(file + ": events", "event '" + e.operation + "' lies after the clip's end");
    return clip;
}

Transform* findClipTarget(Transform& root, std::string_view path) {
    if (path.empty()) return &root;
    if (Transform* t = root.find(path)) return t;
    // Only a single name is searched for at any depth. A path with a slash that is not found gives
    // null, so "Body/ArmL" cannot land on an ArmL elsewhere.
    if (path.find('/') == std::string_view::npos) return findDescendant(root, path);
    return nullptr;
}

}  // namespace engine
