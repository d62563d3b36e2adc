#pragma once
// A bar that shows a value 0..1 through a filled image (health bars, countdown bars). It takes no
// pointer input.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace engine {

class ProgressBar : public Component {
public:
    ProgressBar() = default;

    float value() const { return value_; }
    /// Clamped to 0..1; the fill image's fillAmount follows.
    void setValue(float v);

    /// The filled image (defaults to an Image on the same object); its fill method is made
    /// horizontal if it had none.
    Image* fillImage() const;

    void Awake() override;

private:
    friend struct ProgressBarAccess;
    void updateVisuals();

    float value_ = 1;
    Handle<Image> fillImage_;
};

}  // namespace engine
