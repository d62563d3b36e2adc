#pragma once
// A coloured rectangle, rounded rectangle or named sprite; optionally filled part way (bars,
// countdown rings).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnums.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRectangle, Sprite };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where a fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
/// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Origin0, Origin1, Origin2, Origin3 };

class Image : public Graphic {
public:
    Image() = default;

    ImageShape shape() const { return shape_; }
    void setShape(ImageShape s);
    /// Corner radius in canvas units (RoundedRectangle only).
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r);
    /// Sprite name for the front end's atlas (Sprite shape); empty draws a plain rectangle.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name);

    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    /// 0..1, clamped. Only drawn partly when fillMethod is not None.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(FillOrigin o);
    /// Radial fills: clockwise from the origin.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on);

    /// The part of the screen rect that is filled for linear fills (the whole rect otherwise).
    Rect filledScreenRect() const;

private:
    friend struct ImageAccess;
    ImageShape shape_ = ImageShape::Rectangle;
    float cornerRadius_ = 0;
    std::string sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = FillOrigin::Origin0;
    bool fillClockwise_ = true;
};

}  // namespace engine

ENGINE_UI_NAMED_ENUM(ImageShape, "Rectangle", "RoundedRectangle", "Sprite")
ENGINE_UI_NAMED_ENUM(FillMethod, "None", "Horizontal", "Vertical", "Radial360")
ENGINE_UI_NAMED_ENUM(FillOrigin, "Origin0", "Origin1", "Origin2", "Origin3")
