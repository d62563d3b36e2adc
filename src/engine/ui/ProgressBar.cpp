/*
 * Clamps a value to 0..1 and passes it to an image as its fill amount, both on every setValue()
 * and once in Awake(), so the image matches the stored value from the start.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

struct ProgressBarAccess {
    static constexpr auto fillImage = &ProgressBar::fillImage_;
};

void ProgressBar::setValue(float v) {
    value_ = std::clamp(v, 0.0f, 1.0f);
    updateVisuals();
}

Image* ProgressBar::fillImage() const {
    // An image wired through the handle wins over one on the same object.
    if (Image* img = fillImage_.get()) return img;
    return getComponent<Image>();
}

void ProgressBar::updateVisuals() {
    Image* img = fillImage();
    if (!img) return;
    // With FillMethod::None the amount would not show, so a horizontal fill is chosen; an existing
    // method is kept.
    if (img->fillMethod() == FillMethod::None) img->setFillMethod(FillMethod::Horizontal);
    img->setFillAmount(value_);
}

void ProgressBar::Awake() { updateVisuals(); }

ENGINE_REGISTER(ProgressBar, "ProgressBar") {
    t.field("fillImage", ProgressBarAccess::fillImage);
    t.property<float>(
        "value", [](const ProgressBar& p) { return p.value(); },
        [](ProgressBar& p, float v) { p.setValue(v); });
    t.op("SetValue", &ProgressBar::setValue);
}

}  // namespace engine
