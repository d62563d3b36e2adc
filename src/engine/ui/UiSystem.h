#pragma once
// The UI system: keeps screen-space canvases placed on the screen, builds the draw list the front
// end iterates, and routes pointer presses, drags and clicks to the topmost element under the
// pointer.
//
// Coordinates: screen pixels with the origin at the lower left, y up (as cameras report them).
// Under a screen-space canvas, world positions are screen pixels too, so a UI camera's
// screen-to-world conversion is the identity (z = 0): a marker over a 3D object gets its position
// from Camera::worldToScreenPoint directly (see screenToUiWorld).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SlotList.h"
#include "engine/core/System.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

class Engine;
class Canvas;
class Graphic;
class Selectable;
class Transform;
class GameObject;

enum class UiDrawKind { Rect, RoundedRect, Sprite, Text };

/// One thing to draw, in draw order. Pointers stay valid until the draw list is rebuilt.
struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Rect;
    const Graphic* graphic = nullptr;
    const GameObject* object = nullptr;
    /// Unrotated rect in pixels (lower-left origin), every scale applied.
    Rect rect;
    /// Rotation in degrees, counter-clockwise about `pivot` (pixels).
    float rotation = 0;
    Vector2 pivot{0, 0};
    /// Final colour: colour × state tint, alpha × canvas groups.
    Color color;
    /// Rounded rectangles: corner radius in pixels.
    float cornerRadius = 0;
    /// Sprites: the sprite name.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    FillOrigin fillOrigin = FillOrigin::Origin0;
    bool fillClockwise = true;
    // Labels (sizes in pixels).
    std::string text;
    float fontSize = 0;
    float minFontSize = 0;
    float maxFontSize = 0;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool wrap = true;
    bool bestFit = false;
    /// Sorting order of the canvas it belongs to.
    int canvasOrder = 0;
    // State of the selectable this graphic belongs to (its own object or an ancestor's).
    bool pressed = false;
    bool hovered = false;
    bool interactable = true;
    bool isSelectablePart = false;
};

class UiSystem : public System {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    /// Runs after the input system in beginFrame so this frame's touches are fixed.
    int order() const override { return 100; }
    void beginFrame() override;
    void afterLateUpdate() override;
    void sceneChanged() override;

    // Drawing.
    /// Every visible element, canvases by sortingOrder, then hierarchy order (later on top).
    /// Rebuilt only when something changed; a rebuild reuses the list's storage (its strings
    /// included), so a steady UI allocates nothing. Valid until the next UI call.
    std::span<const UiDrawItem> drawList();
    /// Changes whenever the draw list is rebuilt (the contents may be the same).
    uint64_t drawListVersion();

    // Pointer routing (screen pixels). With readInput on, the input module's mouse and touches
    // are fed in at the start of each frame, so handlers run before that frame's FixedUpdate and
    // Update. Pointer 0 is the mouse (it still hovers after a release); a touch is its finger id
    // + 1. Tests and tools may call these directly.
    void pointerDown(const Vector2& screenPx, int pointerId = 0);
    void pointerMove(const Vector2& screenPx, int pointerId = 0);
    void pointerUp(const Vector2& screenPx, int pointerId = 0);
    /// The pointer went away (touch cancelled): no click.
    void pointerCancel(int pointerId = 0);
    /// Press and release at one point; true if a control took the click.
    bool clickAt(const Vector2& screenPx);
    /// Clicks an element programmatically, with the same checks as a pointer click (active in
    /// the hierarchy, under an enabled canvas, interactable). The control is the object's own or
    /// its nearest ancestor's. True if it was clicked.
    bool click(GameObject& element);
    /// As click(GameObject&) for the object at a path ("Canvas/Panel/Button"); false if missing.
    bool click(std::string_view objectPath);

    /// True while a pointer is over a raycast target of an enabled canvas: the mouse once it has
    /// moved, a finger while it is down and in the frame it lifts (so a tap on a button can be
    /// told apart from a tap on the game).
    bool isPointerOverUi() const;
    bool isPointerOverUi(const Vector2& screenPx);
    /// Topmost raycast target under the point, or null.
    Graphic* raycast(const Vector2& screenPx);
    /// The control a press at this point would reach (null if it is blocked or there is none).
    Selectable* selectableAt(const Vector2& screenPx);

    /// Poll the input module (mouse button 0 and touches) at the start of every frame.
    bool readInput() const { return readInput_; }
    void setReadInput(bool on) { readInput_ = on; }

    // Spaces.
    /// A screen point as a UI world position (identity on x and y, z = 0).
    static Vector3 screenToUiWorld(const Vector3& screen) { return {screen.x, screen.y, 0}; }
    static Vector2 uiWorldToScreen(const Vector3& world) { return {world.x, world.y}; }
    /// A screen point in the local canvas units of a UI object (relative to its pivot), e.g. to
    /// place a child of `parent` under a finger.
    static Vector2 screenToLocal(const Transform& parent, const Vector2& screenPx);

    // Used by the UI components.
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    /// Something drawn changed; `layout` when placement, visibility or pointer targets changed.
    void markChanged(bool layout = true) {
        ++changes_;
        if (layout) ++layoutChanges_;
    }

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        bool known = false;          // has had an event (the mouse before it moves is nowhere)
        uint64_t releasedFrame = 0;  // a released touch still counts as over the UI that frame
        Vector2 position{0, 0};
        Handle<Selectable> pressed;
        Handle<Selectable> hovered;
    };
    struct HitEntry {
        const Graphic* graphic = nullptr;
        Selectable* control = nullptr;
        Rect rect;  // as in UiDrawItem
        Vector2 pivot{0, 0};
        float rotation = 0;
        bool contains(const Vector2& p) const;
    };
    /// What a parent hands down while the lists are built.
    struct Scope {
        Rect rect;                 // parent rect in its local canvas units
        Vector2 scale{1, 1};       // world scale (pixels per local unit)
        float rotation = 0;        // world rotation about z, degrees
        float alpha = 1;           // canvas groups
        bool blocks = true;        // canvas groups' blocksRaycasts
        bool interactable = true;  // canvas groups' interactable
        Selectable* control = nullptr;
        int canvasOrder = 0;
    };
    enum KindBits : uint8_t { kRect = 1, kGraphic = 2, kImage = 4, kText = 8, kSelectable = 16, kGroup = 32 };
    /// What a component's class is to the UI, found once per class (dynamic casts across
    /// libraries compare type names, far too slow for every component of every rebuild).
    uint8_t kindOf(const Component& c);
    Pointer& pointer(int id);
    void refreshLayout();
    void refreshAll();
    bool geometryChanged();
    void rebuild();
    void collect(GameObject& go, const Scope& parent, bool isCanvas);
    void emit(const Graphic& g, uint8_t kind, GameObject& go, const Scope& scope, const Rect& px,
              const Vector2& pivot);
    void placeCanvases();
    void updateHover(Pointer& p);
    void pollInput();

    Engine& engine_;
    SlotList<Canvas> canvases_;  // in the order they were enabled; null where one left
    std::vector<Canvas*> sortedCanvases_;
    std::vector<UiDrawItem> items_;
    size_t itemCount_ = 0;
    std::vector<HitEntry> hits_;
    uint64_t changes_ = 1;
    uint64_t seenChanges_ = 0;
    uint64_t layoutChanges_ = 1;
    uint64_t seenLayout_ = 0;
    uint64_t seenTransforms_ = 0;
    int seenWidth_ = -1, seenHeight_ = -1;
    uint64_t version_ = 0;
    std::vector<Pointer> pointers_;
    std::vector<std::pair<const std::type_info*, uint8_t>> kinds_;
    bool readInput_ = true;
    Vector2 lastMousePolled_{0, 0};
    bool rebuilding_ = false;
    int sceneLoadedId_ = 0;
};

}  // namespace engine
