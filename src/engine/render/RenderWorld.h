#pragma once
// What the front end draws and what headless runs still need: the enabled renderers, cameras and
// lights of the running engine, the scene's ambient light and fog, and visibility. After every
// LateUpdate it tests the bounds of each renderer whose object hears visibility (a component of
// it has OnBecameVisible or OnBecameInvisible) against the view of every enabled camera; such a
// renderer that comes into the view of any camera sends OnBecameVisible, and one that leaves the
// view of all of them (or is switched off while seen) sends OnBecameInvisible, to every component
// of its object, switched-off ones included. A renderer that is out of view when it first appears
// (or when its object first hears) sends nothing, and an object that is being destroyed is not
// told anything. The other renderers are left alone: drawing culls on its own, so their bounds
// are worked out only when something asks.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SlotList.h"
#include "engine/core/System.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Engine;
class GameObject;
class MeshRenderer;
class Camera;
class Light;

class RenderWorld final : public System {
public:
    explicit RenderWorld(Engine& engine);
    /// After every other system's late work, so it sees where things ended up this frame.
    int order() const override { return 1000; }
    void afterLateUpdate() override;

    /// The running engine's (made on first use); null when no engine runs.
    static RenderWorld* current();

    /// Enabled renderers on active objects, in the order they were switched on.
    const std::vector<MeshRenderer*>& renderers();
    /// Number of renderers checked at the last check, and of those seen by at least one camera.
    int checkedCount() const { return checkedCount_; }
    int visibleCount() const { return visibleCount_; }
    /// Seen by the cameras of the last check, where it stands now (for a renderer not checked).
    bool inViewOfLastCheck(const MeshRenderer& r) const;
    /// Enabled cameras, lowest depth first (equal depths keep their order): the draw order.
    const std::vector<Camera*>& camerasByDepth();
    const std::vector<Light*>& lights();
    /// The first enabled camera tagged "MainCamera", or null.
    Camera* mainCamera();
    /// The first enabled RenderSettings' values, or the defaults.
    RenderEnvironment environment();

    // The components sign themselves in and out from OnEnable and OnDisable.
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(RenderSettings& s);
    void remove(RenderSettings& s);

private:
    struct CameraView {
        Frustum frustum;
        uint32_t mask;
    };

    static void tell(GameObject& go, bool visible);
    bool seenByViews(const MeshRenderer& r) const;

    // Removal leaves a hole (null), so that a list walked while callbacks run never shifts.
    SlotList<MeshRenderer> renderers_;
    SlotList<Camera> cameras_;
    SlotList<Light> lights_;
    SlotList<RenderSettings> settings_;
    std::vector<MeshRenderer*> snapshot_;  // renderers() asked for while the check runs
    std::vector<Camera*> byDepth_;
    std::vector<CameraView> views_;
    std::vector<Handle<MeshRenderer>> leaving_;  // switched off while seen
    Handle<Camera> main_;
    bool checking_ = false;
    int checkedCount_ = 0;
    int visibleCount_ = 0;
};

}  // namespace engine
