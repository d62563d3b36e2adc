#pragma once
// Base of everything the UI draws (images, labels): colour with alpha, a tint its selectable may
// apply, and whether it catches the pointer. Colour and alpha tweens reach it through ColorTarget.
#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectPlacement;

class Graphic : public Component, public ColorTarget {
public:
    const Color& color() const { return color_; }
    void setColor(const Color& c);
    float alpha() const { return color_.a; }
    void setAlpha(float a);
    /// Multiplied onto the colour when drawn (a button's state tint).
    const Color& tint() const { return tint_; }
    void setTint(const Color& c);

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on);

    RectPlacement* placement() const;
    /// Screen rect in pixels (see RectPlacement::screenRect; a plain object covers its parent).
    Rect screenRect() const;

    Color tweenColor() const override { return color_; }
    void setTweenColor(const Color& c) override { setColor(c); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Graphic() = default;
    /// Tells the UI system that what it draws changed; `layout` when where it is or whether it
    /// catches the pointer changed too.
    void markChanged(bool layout = false) const;

private:
    friend struct GraphicAccess;
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
