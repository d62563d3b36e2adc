#pragma once
// What one frame draws, as plain data: filled from the engine's components by SceneCollector and
// drawn by GlRenderer. Keeping the two apart lets the renderer be tested with hand-made frames and
// lets the collector be tested without a GL context.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace platform {

enum class PrimitiveMesh : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Count };

/// One batch: every instance shares the mesh and the material look.
struct MeshBatch {
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    engine::Color color{1, 1, 1, 1};
    engine::Color emission{0, 0, 0, 1};
    bool transparent = false;
    bool fog = true;  // the view's fog reaches it
    /// Placed with a negative scale: the triangles turn the other way.
    bool mirrored = false;
    std::vector<engine::Matrix4> models;
    float sortDepth = 0;  // view depth of its first instance: the nearest if opaque, else the farthest
};

struct ParticleBatch {
    struct Particle {
        engine::Vector3 position;
        float size;
        engine::Color color;
    };
    std::vector<Particle> particles;
    bool additive = false;
};

/// One end of a debug line.
struct LineVertex {
    engine::Vector3 position{0};
    engine::Color color{1, 1, 1, 1};
};

struct ViewSetup {
    engine::Matrix4 view{1.0f};
    engine::Matrix4 projection{1.0f};
    engine::Vector3 eye{0};
    // Pixels from the bottom-left of the drawable.
    int x = 0, y = 0, width = 1, height = 1;
    bool clearColor = true;
    bool clearDepth = true;
    engine::Color background{0.19f, 0.30f, 0.47f, 1};
    std::vector<MeshBatch> batches;
    std::vector<ParticleBatch> particles;
    /// Debug lines in pairs, drawn over everything the view drew (main camera only).
    std::vector<LineVertex> lines;
};

struct Lighting {
    engine::Vector3 lightDirection{-0.3f, -1.0f, 0.4f};  // direction the light travels, world space
    engine::Color lightColor{1, 1, 1, 1};
    float lightIntensity = 1;
    bool hasLight = true;
    engine::Color ambient{0.35f, 0.35f, 0.4f, 1};
    bool fog = false;
    int fogMode = 0;  // 0 linear, 1 exponential, 2 exponential squared
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f, fogStart = 0, fogEnd = 300;
};

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

/// A 2D element in pixels from the top-left of the drawable, drawn in list order.
struct UiItem {
    enum class Kind : uint8_t { Rect, Text, Circle } kind = Kind::Rect;
    /// What drew it (a label component, a touch control), if anything: a label keeps its layout
    /// from frame to frame by it.
    const void* source = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    engine::Color color{1, 1, 1, 1};
    float cornerRadius = 0;
    // Rect fill: 0 none, 1 horizontal, 2 vertical, 3 radial; `fill` is the shown fraction.
    // fillOrigin: horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial 0 bottom,
    // 1 right, 2 top, 3 left.
    uint8_t fillMethod = 0;
    uint8_t fillOrigin = 0;
    bool fillClockwise = true;
    float fill = 1;
    // Counter-clockwise degrees about the pivot (pixels, top-left origin).
    float rotation = 0;
    float pivotX = 0, pivotY = 0;
    // Circle: ring thickness in pixels (0 = solid disc).
    float ring = 0;
    // Text.
    std::string text;
    float fontSize = 14;
    bool bold = false;
    bool wrap = true;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    // Clip rectangle (pixels, top-left origin); width < 0 means none.
    float clipX = 0, clipY = 0, clipW = -1, clipH = -1;

    bool operator==(const UiItem&) const = default;
};

struct RenderFrame {
    int width = 1, height = 1;  // drawable pixels
    engine::Color clear{0, 0, 0, 1};
    Lighting lighting;
    std::vector<ViewSetup> views;  // in camera depth order
    std::vector<UiItem> ui;
    /// The UI is drawn after this many views (a UI camera's place in the depth order); -1: last.
    int uiAfterViews = -1;
    /// The first this many UI items are the canvases'; the rest (controls, help) draw last.
    size_t canvasItems = 0;
    /// The first this many UI items are backdrop canvases', drawn before every view.
    size_t backdropItems = 0;

    // Additions that take the storage of an earlier frame's views, batches and texts, so that a
    // steady frame allocates nothing.
    ViewSetup& addView();
    /// `instances`, `particles`: how many it will hold, to pick a list that has room for them.
    MeshBatch& addBatch(ViewSetup& view, size_t instances = 0);
    ParticleBatch& addParticles(ViewSetup& view, size_t particles = 0);
    UiItem& addUi();
    /// Empties the frame; what its lists held is kept for the additions of the next one.
    void reset();

private:
    std::vector<ViewSetup> spareViews_;
    std::vector<std::vector<engine::Matrix4>> spareModels_;
    std::vector<std::vector<ParticleBatch::Particle>> spareParticles_;
    std::vector<std::string> spareTexts_;
};

/// Counters of the last drawn frame (for benchmarks and the draw-call check).
struct RenderStats {
    int drawCalls = 0;
    int uiDrawCalls = 0;  // of drawCalls, the UI's
    int instances = 0;
    int uiQuads = 0;
    int particles = 0;
};

}  // namespace platform
