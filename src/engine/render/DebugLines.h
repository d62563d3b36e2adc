#pragma once
// A list of coloured line segments drawn on top of the scene for inspecting a level: wire boxes
// of trigger volumes, collider outlines, paths. Code adds lines every frame while the list is on
// (the list is emptied when each frame begins); the front end draws whatever the frame left.
// Off by default, and then adding costs a single test and draws nothing.
#include <vector>

#include "engine/core/System.h"
#include "engine/math/Vector.h"

namespace engine {

class Engine;

class DebugLines final : public System {
public:
    struct Line {
        Vector3 from{0};
        Vector3 to{0};
        Color color{1, 1, 1, 1};
    };

    explicit DebugLines(Engine& engine);
    /// Before input, so the list holds only the lines of the frame being drawn.
    int order() const override { return -1000; }
    void beginFrame() override;

    /// The running engine's list, made on first use; null when no engine runs.
    static DebugLines* current();
    /// True when the running engine's list is on (false with no engine).
    static bool active();

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    void line(const Vector3& from, const Vector3& to, const Color& color);
    /// The twelve edges of a box of `size` around `center`, turned by `rotation`.
    void wireBox(const Vector3& center, const Vector3& size, const Quaternion& rotation, const Color& color);
    /// Three rings (about x, y and z) of a sphere.
    void wireSphere(const Vector3& center, float radius, const Color& color);

    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
    bool enabled_ = false;
};

}  // namespace engine
