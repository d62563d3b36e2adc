#pragma once
// Base of the controls the pointer can press (buttons, sliders, toggles): interactable switch and
// the colour tint of a target graphic for the normal, highlighted, pressed and disabled states.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    /// Interactable, active and enabled, and no CanvasGroup above forbids it.
    bool isInteractable() const;

    void setTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);

    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    // Pointer events from the UI system, in screen pixels. Defaults do the state tint only.
    virtual void pointerDown(const Vector2& screenPx);
    virtual void pointerDrag(const Vector2& screenPx);
    virtual void pointerUp(const Vector2& screenPx);
    /// A completed click (press and release on this element), or a programmatic click.
    virtual void pointerClick() {}
    void setHovered(bool on);
    void setPressed(bool on);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Selectable() = default;
    void applyTint() const;

private:
    friend struct SelectableAccess;
    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
    ColorBlock colors_;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
