/*
 * Gathers line segments for one frame in a single list per engine, which beginFrame empties and a
 * reader takes through lines(). Boxes and spheres are broken into single segments that go through
 * line(), which drops them while the list is off. Both shape functions test the same flag first,
 * so they skip the corner and angle work too.
 */
#include "engine/render/DebugLines.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/MathUtil.h"

namespace engine {

DebugLines::DebugLines(Engine&) {}

DebugLines* DebugLines::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<DebugLines>() : nullptr;
}

// Looks the system up with findSystem rather than system, so asking does not make a list; an
// engine that has none yet answers false.
bool DebugLines::active() {
    Engine* e = Engine::currentOrNull();
    if (!e) return false;
    const DebugLines* lines = e->findSystem<DebugLines>();
    return lines && lines->enabled_;
}

void DebugLines::beginFrame() { lines_.clear(); }

void DebugLines::setEnabled(bool on) {
    enabled_ = on;
    if (!on) lines_.clear();
    // Room for a busy level's outlines, so a frame with the view on does not grow the list.
    else if (lines_.capacity() < 4096)
        lines_.reserve(4096);
}

void DebugLines::line(const Vector3& from, const Vector3& to, const Color& color) {
    if (enabled_) lines_.push_back(Line{from, to, color});
}

void DebugLines::wireBox(const Vector3& center, const Vector3& size, const Quaternion& rotation,
                         const Color& color) {
    if (!enabled_) return;
    const Vector3 h = size * 0.5f;
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side in x, y and z: i = 5 (binary 101) is the corner
        // (+h.x, -h.y, +h.z).
        const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        c[i] = center + rotation * local;
    }
    // Corners that differ in exactly one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) line(c[i], c[i | bit], color);
}

void DebugLines::wireSphere(const Vector3& center, float radius, const Color& color) {
    if (!enabled_) return;
    constexpr int kSegments = 24;
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 prev{0};
        // Runs to kSegments inclusive: 25 points give 24 segments of 15 degrees, and the last
        // point comes back to the first to close the ring. The point at s = 0 only fills prev.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = float(s) / kSegments * 2 * math::kPi;
            const float u = std::cos(a) * radius, v = std::sin(a) * radius;
            const Vector3 p = axis == 0 ? Vector3{0, u, v} : axis == 1 ? Vector3{u, 0, v} : Vector3{u, v, 0};
            if (s > 0) line(center + prev, center + p, color);
            prev = p;
        }
    }
}

}  // namespace engine
