/*
 * Flattens the object trees under the root canvases into a list of draw items and a list of hit
 * entries, and drives controls from mouse and touch input. Both lists are a cache: change
 * counters, the global transform version, the screen size and watched canvas fields tell a query
 * whether to rebuild first. One top-down walk fills them back to front, so hit tests read from the
 * end. Pointer events use those tests to find a control, then remember it per pointer from press
 * to release.
 */
#include "engine/ui/UiSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Selectable.h"

namespace engine {

UiSystem::UiSystem(Engine& engine) : engine_(engine), canvases_(&Canvas::systemSlot_) {
    // Hidden panels get no Awake until shown; placing them now means game code or a tween that
    // moves one before it is first shown is not undone by its first Awake.
    sceneLoadedId_ = engine_.onSceneLoaded([this](const std::string&) {
        for (const auto& go : engine_.objects())
            if (const auto* rp = go->getComponent<RectPlacement>()) rp->sync();
    });
}

// The handler captures this, so it must not outlive the system.
UiSystem::~UiSystem() { engine_.removeSceneLoaded(sceneLoadedId_); }

// ---------------------------------------------------------------- canvases

void UiSystem::addCanvas(Canvas& c) {
    // Adding a canvas twice has no effect.
    if (canvases_.contains(c)) return;
    // Starts the watched values at the current ones, so that geometryChanged reports only later
    // edits.
    c.seenOrder_ = c.sortingOrder;
    c.seenScale_ = c.scaleFactor();
    canvases_.add(c);
    markChanged();
}

void UiSystem::removeCanvas(Canvas& c) {
    canvases_.remove(c);
    markChanged();
}

void UiSystem::placeCanvases() {
    for (Canvas* c : canvases_.items())
        if (c && c->isActiveAndEnabled()) c->applyScreenPlacement();
}

// ---------------------------------------------------------------- frame

void UiSystem::beginFrame() {
    // The seen size is updated only by rebuild, so after a resize the canvases are placed again
    // here until some query rebuilds the lists.
    if (Screen::width() != seenWidth_ || Screen::height() != seenHeight_) placeCanvases();
    if (readInput_) pollInput();
}

void UiSystem::afterLateUpdate() {
    // Game code reads UI positions as screen pixels; keep the canvases placed after a resize.
    if (Screen::width() != seenWidth_ || Screen::height() != seenHeight_) placeCanvases();
}

void UiSystem::sceneChanged() {
    // Drops the empty entries that loops over the canvases otherwise have to skip.
    canvases_.compact();
    // Forgets presses and hovers without telling the controls, unlike pointerCancel. The known
    // flag and position stay, so a resting mouse still counts.
    for (auto& p : pointers_) {
        p.pressed.reset();
        p.hovered.reset();
        p.down = false;
    }
    markChanged();
}

void UiSystem::pollInput() {
    InputSystem* in = engine_.findSystem<InputSystem>();
    if (!in) return;
    const InputState& s = in->state();
    if (!s.touches.empty()) {
        // Touch pointers are numbered from 1 so they never meet the mouse's pointer 0.
        for (const Touch& t : s.touches) {
            const int id = t.fingerId + 1;
            switch (t.phase) {
                case TouchPhase::Began:
                    pointerDown(t.position, id);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    pointerMove(t.position, id);
                    break;
                case TouchPhase::Ended:
                    pointerUp(t.position, id);
                    break;
                case TouchPhase::Canceled:
                    pointerCancel(id);
                    break;
            }
        }
        // While there are touches the mouse is ignored, so one gesture cannot act through two
        // pointers.
        return;
    }
    // The mouse counts once it has moved or pressed: on a phone it never does, and its resting
    // place at (0, 0) must not hover the UI in that corner.
    const bool moved = s.mousePosition != lastMousePolled_;
    lastMousePolled_ = s.mousePosition;
    if (moved) pointerMove(s.mousePosition, 0);
    // Move, press, release in this order lets a press and release that arrive in the same poll
    // still make a full click.
    if (s.mouseDown[0]) pointerDown(s.mousePosition, 0);
    if (s.mouseUp[0]) pointerUp(s.mousePosition, 0);
}

// ---------------------------------------------------------------- draw list

bool UiSystem::geometryChanged() {
    if (Transform::globalVersion() != seenTransforms_) return true;
    if (Screen::width() != seenWidth_ || Screen::height() != seenHeight_) return true;
    // Canvas fields are plain designer fields: watch the ones that change the picture.
    for (const Canvas* c : canvases_.items()) {
        // An empty entry means a canvas has gone, and the lists may still show its items.
        if (!c) return true;
        if (c->sortingOrder != c->seenOrder_ || c->scaleFactor() != c->seenScale_) return true;
    }
    return false;
}

// Enough for hit tests: it ignores changes counted only in changes_, which drawList and
// drawListVersion pick up through refreshAll.
void UiSystem::refreshLayout() {
    // A query made during a rebuild gets the lists as they stand instead of starting a second
    // rebuild inside the first.
    if (rebuilding_) return;
    if (layoutChanges_ != seenLayout_ || geometryChanged()) rebuild();
}

void UiSystem::refreshAll() {
    if (rebuilding_) return;
    if (changes_ != seenChanges_ || layoutChanges_ != seenLayout_ || geometryChanged()) rebuild();
}

void UiSystem::rebuild() {
    rebuilding_ = true;
    canvases_.compact();
    seenWidth_ = Screen::width();
    seenHeight_ = Screen::height();

    // Root canvases by sortingOrder, then by the order they were enabled (insertion sort: a
    // handful of canvases, and no scratch storage).
    sortedCanvases_.clear();
    for (Canvas* c : canvases_.items()) {
        if (!c) continue;  // switched off while placed
        // Recorded for nested and inactive canvases as well, because geometryChanged compares
        // every listed one; skipping them would cause a rebuild on each query after an edit.
        c->seenOrder_ = c->sortingOrder;
        c->seenScale_ = c->scaleFactor();
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->applyScreenPlacement();
        sortedCanvases_.push_back(c);
        // The strict comparison keeps canvases of equal order as they were enabled: with orders 0
        // and 5 placed, another 0 moves before the 5 but stays behind the first 0.
        for (size_t i = sortedCanvases_.size() - 1;
             i > 0 && sortedCanvases_[i - 1]->sortingOrder > c->sortingOrder; --i)
            std::swap(sortedCanvases_[i], sortedCanvases_[i - 1]);
    }

    // Only the count is reset; the items stay allocated so their strings can reuse storage.
    itemCount_ = 0;
    hits_.clear();
    for (Canvas* c : sortedCanvases_) {
        Scope root;
        // The canvas's own rect; its children are measured against it.
        root.rect = c->localRect();
        root.canvasOrder = c->sortingOrder;
        collect(c->gameObject(), root, true);
    }

    // Read after the walk, because placing canvases and syncing rects can move transforms. An
    // earlier reading would make the next query rebuild again for this pass's own moves.
    seenTransforms_ = Transform::globalVersion();
    seenChanges_ = changes_;
    seenLayout_ = layoutChanges_;
    // Lets a caller of drawListVersion notice that the list was rebuilt.
    ++version_;
    rebuilding_ = false;
}

namespace {
// Extracts the turn about z in degrees; a quaternion with z and w both 0.7071 gives atan2(1, 0),
// which is 90. The early return keeps unrotated elements at exactly 0, which HitEntry::contains
// tests for.
float zDegrees(const Quaternion& q) {
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
    return glm::degrees(std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)));
}

// Scales a pivot-relative rect and moves it to the pivot: pivot (200, 100), local rect (-50, -20,
// 100, 40) and scale 2 give (100, 60, 200, 80).
Rect pixelRect(const Vector2& pivot, const Rect& local, const Vector2& scale) {
    Rect r{pivot.x + local.x * scale.x, pivot.y + local.y * scale.y, local.width * scale.x,
           local.height * scale.y};
    // A mirrored element has negative scale, so its rect is turned round to a positive size: x 300
    // with width -200 becomes x 100 with width 200.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    return r;
}
}  // namespace

bool UiSystem::HitEntry::contains(const Vector2& p) const {
    if (rect.width <= 0 || rect.height <= 0) return false;
    if (rotation == 0) return rect.contains(p);
    // Turn the point back about the pivot and test the unrotated rect.
    const float a = glm::radians(-rotation);
    // For a rotation of 90, a point 10 above the pivot turns back to 10 right of it, where the
    // unrotated rect can be tested.
    const float c = std::cos(a), s = std::sin(a);
    const Vector2 d = p - pivot;
    return rect.contains(pivot + Vector2{d.x * c - d.y * s, d.x * s + d.y * c});
}

// Runs the casts once for each concrete type and caches the flags under its type_info, since the
// walk asks this for every component on every rebuild.
uint8_t UiSystem::kindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [t, k] : kinds_)
        if (t == type) return k;
    uint8_t k = 0;
    // The flags add up: an Image carries both kGraphic and kImage.
    if (dynamic_cast<const RectPlacement*>(&c)) k |= kRect;
    if (dynamic_cast<const Graphic*>(&c)) k |= kGraphic;
    if (dynamic_cast<const Image*>(&c)) k |= kImage;
    if (dynamic_cast<const Text*>(&c)) k |= kText;
    if (dynamic_cast<const Selectable*>(&c)) k |= kSelectable;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= kGroup;
    kinds_.emplace_back(type, k);
    return k;
}

// Visits an object before its children and passes inherited state down in a Scope. Children are
// therefore emitted later and lie on top of their parent. An inactive object ends its whole
// branch.
void UiSystem::collect(GameObject& go, const Scope& parent, bool isCanvas) {
    if (!go.activeInHierarchy()) return;
    // A copy, so what this object adds reaches its children but not its siblings.
    Scope scope = parent;
    const Transform& t = go.transform();
    const RectPlacement* rp = nullptr;

    // Groups and controls apply to every graphic of their object, whatever the component order.
    uint8_t present = 0;
    for (const auto& comp : go.components()) {
        const uint8_t k = kindOf(*comp);
        present |= k;
        // Taken before the enabled check, so a disabled RectPlacement still places the object.
        if (!rp && (k & kRect)) rp = static_cast<const RectPlacement*>(comp.get());
        if (!(k & (kGroup | kSelectable)) || !comp->isActiveAndEnabled()) continue;
        if (k & kGroup) {
            const auto* g = static_cast<const CanvasGroup*>(comp.get());
            // Nested groups multiply their alpha: 0.5 inside 0.5 gives 0.25. For blocking and
            // interaction, one group that says no is enough.
            scope.alpha *= g->alpha();
            scope.blocks = scope.blocks && g->blocksRaycasts();
            scope.interactable = scope.interactable && g->interactable();
        } else {
            // Replaces an inherited control, so a button's label belongs to the button unless a
            // nearer object has its own.
            scope.control = static_cast<Selectable*>(comp.get());
        }
    }

    // A root canvas keeps the rect it was handed; everything below measures its own.
    if (rp && !isCanvas) {
        // Must come before the scale and position are read below, as it may move the Transform. An
        // object without a placement keeps its parent's rect from the copied scope.
        rp->sync(parent.rect);
        scope.rect = rp->localRectIn(parent.rect);
    }
    // The canvas starts with its full world scale; below it, local scales are multiplied on the
    // way down, so a canvas at 2 and a child at 0.5 give 1.
    const Vector3 ls = isCanvas ? t.lossyScale() : t.localScale();
    scope.scale = isCanvas ? Vector2{ls.x, ls.y} : parent.scale * Vector2{ls.x, ls.y};
    scope.rotation = parent.rotation + zDegrees(t.localRotation());

    const Vector3 wp = t.position();
    const Vector2 pivot{wp.x, wp.y};
    const Rect px = pixelRect(pivot, scope.rect, scope.scale);
    // Needs a second pass, because a group or control listed after the graphic must already be in
    // the scope.
    if (present & kGraphic)
        for (const auto& comp : go.components()) {
            const uint8_t k = kindOf(*comp);
            if ((k & kGraphic) && comp->isActiveAndEnabled())
                emit(*static_cast<const Graphic*>(comp.get()), k, go, scope, px, pivot);
        }

    for (Transform* child : t.children()) collect(child->gameObject(), scope, false);
}

void UiSystem::emit(const Graphic& g, uint8_t kind, GameObject& go, const Scope& scope, const Rect& px,
                    const Vector2& pivot) {
    // Comes before the alpha test, so an invisible graphic still gets a hit entry. A group that
    // does not block raycasts keeps its graphics out of hit testing altogether.
    if (g.raycastTarget() && scope.blocks) {
        HitEntry& h = hits_.emplace_back();
        h.graphic = &g;
        h.control = scope.control;
        h.rect = px;
        h.pivot = pivot;
        h.rotation = scope.rotation;
    }

    const Color& base = g.color();
    const Color& tint = g.tint();
    const Color col{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a * scope.alpha};
    if (col.a <= 0) return;  // still catches the pointer above, as a transparent blocker should

    // Reuses a slot from an earlier rebuild when there is one. Its strings still hold old content,
    // so each branch below must assign or clear both sprite and text.
    if (itemCount_ == items_.size()) items_.emplace_back();
    UiDrawItem& it = items_[itemCount_++];
    it.graphic = &g;
    it.object = &go;
    it.rect = px;
    it.pivot = pivot;
    it.rotation = scope.rotation;
    it.color = col;
    // Corner radii and font sizes take one scale for both axes, the smaller one: a scale of (2, 1)
    // leaves a radius of 8 at 8. The absolute value keeps mirrored elements from getting negative
    // sizes.
    const float scale = std::min(std::fabs(scope.scale.x), std::fabs(scope.scale.y));
    it.canvasOrder = scope.canvasOrder;
    Selectable* control = scope.control;
    it.isSelectablePart = control != nullptr;
    it.pressed = control && control->isPressed();
    it.hovered = control && control->isHovered();
    it.interactable = !control || (control->interactable() && scope.interactable);

    if (kind & kImage) {
        const auto* img = static_cast<const Image*>(&g);
        // A sprite shape with no sprite name, or a rounded one without a radius, is drawn as a
        // plain rect.
        const bool sprite = img->shape() == ImageShape::Sprite && !img->sprite().empty();
        const bool rounded = img->shape() == ImageShape::RoundedRectangle && img->cornerRadius() > 0;
        it.kind = sprite ? UiDrawKind::Sprite : rounded ? UiDrawKind::RoundedRect : UiDrawKind::Rect;
        it.cornerRadius = rounded ? img->cornerRadius() * scale : 0;
        if (sprite)
            it.sprite.assign(img->sprite());
        else
            it.sprite.clear();
        it.fillMethod = img->fillMethod();
        it.fillAmount = img->fillAmount();
        it.fillOrigin = img->fillOrigin();
        it.fillClockwise = img->fillClockwise();
        it.text.clear();
        it.fontSize = it.minFontSize = it.maxFontSize = 0;
    } else if (kind & kText) {
        const auto* txt = static_cast<const Text*>(&g);
        it.kind = UiDrawKind::Text;
        it.cornerRadius = 0;
        it.sprite.clear();
        it.fillMethod = FillMethod::None;
        it.fillAmount = 1;
        it.text.assign(txt->text());
        it.fontSize = txt->fontSize() * scale;
        it.minFontSize = txt->minFontSize() * scale;
        it.maxFontSize = txt->maxFontSize() * scale;
        it.alignment = txt->alignment();
        it.bold = txt->bold();
        it.wrap = txt->wrap();
        it.bestFit = txt->bestFit();
    } else {
        it.kind = UiDrawKind::Rect;
        it.cornerRadius = 0;
        it.sprite.clear();
        it.text.clear();
    }
}

// The span points into items_, which the next rebuild overwrites and may reallocate, so use it at
// once and do not keep it.
std::span<const UiDrawItem> UiSystem::drawList() {
    refreshAll();
    return {items_.data(), itemCount_};
}

uint64_t UiSystem::drawListVersion() {
    refreshAll();
    return version_;
}

// ---------------------------------------------------------------- hit tests

Graphic* UiSystem::raycast(const Vector2& screenPx) {
    refreshLayout();
    // Reads from the end because later entries are drawn on top.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->contains(screenPx)) return const_cast<Graphic*>(it->graphic);
    return nullptr;
}

Selectable* UiSystem::selectableAt(const Vector2& screenPx) {
    refreshLayout();
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (!it->contains(screenPx)) continue;
        // The topmost target decides: a panel or a disabled button over a control blocks it.
        Selectable* s = it->control;
        return s && s->isInteractable() ? s : nullptr;
    }
    return nullptr;
}

bool UiSystem::isPointerOverUi(const Vector2& screenPx) { return raycast(screenPx) != nullptr; }

// Refreshing the cached lists needs a non-const system, hence the cast.
bool UiSystem::isPointerOverUi() const {
    auto* self = const_cast<UiSystem*>(this);
    const uint64_t frame = engine_.time().frameCount;
    for (const Pointer& p : pointers_) {
        // The mouse counts once its place is known. A finger counts while down and during the
        // frame it lifts, so game code checking on release still sees the UI under it.
        const bool live = p.id == 0 ? p.known : (p.down || p.releasedFrame == frame);
        if (live && self->raycast(p.position)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- pointers

UiSystem::Pointer& UiSystem::pointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

void UiSystem::updateHover(Pointer& p) {
    Selectable* now = p.known ? selectableAt(p.position) : nullptr;
    Selectable* was = p.hovered.get();
    if (now == was) return;
    // The old control is told before the new one, and neither hears anything while the pointer
    // stays on the same control.
    if (was) was->setHovered(false);
    p.hovered = now;
    if (now) now->setHovered(true);
}

void UiSystem::pointerDown(const Vector2& screenPx, int pointerId) {
    Pointer& p = pointer(pointerId);
    // A second press without a release in between must not leave the earlier control looking
    // pressed.
    if (Selectable* old = p.pressed.get()) old->setPressed(false);
    p.down = true;
    p.known = true;
    p.position = screenPx;
    updateHover(p);
    // Null over empty space or a blocked control; the pointer then counts as down, but its drags
    // reach nobody.
    Selectable* s = selectableAt(screenPx);
    p.pressed = s;
    if (s) {
        s->setPressed(true);
        s->pointerDown(screenPx);
    }
}

void UiSystem::pointerMove(const Vector2& screenPx, int pointerId) {
    Pointer& p = pointer(pointerId);
    p.known = true;
    p.position = screenPx;
    updateHover(p);
    // Drags go to the control that took the press, even outside its rect, so a slider keeps
    // following the pointer.
    if (p.down)
        if (Selectable* s = p.pressed.get()) s->pointerDrag(screenPx);
}

void UiSystem::pointerUp(const Vector2& screenPx, int pointerId) {
    Pointer& p = pointer(pointerId);
    p.known = true;
    p.position = screenPx;
    p.down = false;
    p.releasedFrame = engine_.time().frameCount;
    // The pointer's own handle is cleared before the control's handlers run, so they already find
    // it released.
    Handle<Selectable> pressed = p.pressed;
    p.pressed.reset();
    if (Selectable* s = pressed.get()) {
        // One last drag brings a slider to the exact release point.
        s->pointerDrag(screenPx);
        s->pointerUp(screenPx);
        s->setPressed(false);
        // A click is a press and a release on the same control.
        if (selectableAt(screenPx) == s) s->pointerClick();
    }
    // A finger that lifts hovers nothing; the mouse stays where it is.
    if (pointerId != 0) {
        if (Selectable* h = p.hovered.get()) h->setHovered(false);
        p.hovered.reset();
    } else {
        updateHover(p);
    }
}

// Ends a touch without drag, release or click events; the controls only lose their pressed and
// hovered states.
void UiSystem::pointerCancel(int pointerId) {
    Pointer& p = pointer(pointerId);
    p.down = false;
    if (Selectable* s = p.pressed.get()) s->setPressed(false);
    p.pressed.reset();
    if (Selectable* h = p.hovered.get()) h->setHovered(false);
    p.hovered.reset();
}

bool UiSystem::clickAt(const Vector2& screenPx) {
    // A spare pointer id, so a held mouse button or finger is left alone.
    constexpr int kScripted = -1;
    // Looked up before the press, because the click itself may hide or disable the control.
    Selectable* s = selectableAt(screenPx);
    pointerDown(screenPx, kScripted);
    pointerUp(screenPx, kScripted);
    pointer(kScripted).known = false;
    return s != nullptr;
}

// Clicks by object rather than by position: no hit test is made, so an element covered by another
// still responds, and only pointerClick runs, without press or release events.
bool UiSystem::click(GameObject& element) {
    if (!element.activeInHierarchy()) return false;
    const Canvas* canvas = element.getComponentInParent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    Selectable* control = nullptr;
    // Searches the element and then its parents, so clicking a button's label works. The first
    // enabled control decides; if it is not interactable, the search does not go on to one higher
    // up.
    for (const Transform* t = &element.transform(); t && !control; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) {
                control = s;
                break;
            }
    if (!control || !control->isInteractable()) return false;
    control->pointerClick();
    return true;
}

bool UiSystem::click(std::string_view objectPath) {
    GameObject* go = engine_.find(objectPath);
    return go && click(*go);
}

// ---------------------------------------------------------------- spaces

Vector2 UiSystem::screenToLocal(const Transform& parent, const Vector2& screenPx) {
    // Takes the parent's own z so that the point lies in its plane. For an unrotated parent at
    // (400, 300) with scale 2, the pixel (500, 300) becomes (50, 0).
    const Vector3 l = parent.inverseTransformPoint({screenPx.x, screenPx.y, parent.position().z});
    return {l.x, l.y};
}

}  // namespace engine
