#pragma once
// An on/off switch: a click flips isOn and reports it; the check graphic shows while on.
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    Toggle() = default;

    bool isOn() const { return isOn_; }
    /// Fires onValueChanged when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void setCheckGraphic(Graphic* g);

    BoolEvent onValueChanged;

    void pointerClick() override;
    void Awake() override;

private:
    friend struct ToggleAccess;
    void set(bool on, bool notify);
    void updateVisuals();

    bool isOn_ = true;
    Handle<Graphic> checkGraphic_;
};

}  // namespace engine
