#pragma once
// Fades, blocks or disables a whole panel at once: alpha multiplies every graphic below, and
// interactable / blocksRaycasts apply to every element below. It is deliberately no ColorTarget:
// an alpha tween on a panel fades the panel's own graphics, and would fade them twice if the
// group took the same tween.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;

    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on);

    void OnEnable() override;
    void OnDisable() override;

    /// Interactable folded over every enabled group from `go` up.
    static bool effectiveInteractable(const GameObject& go);

private:
    friend struct CanvasGroupAccess;
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
