#pragma once
// Removes its object 6 s after it has left the view, once it has been seen at all. Coming back
// into view within those seconds does not save it.
#include "engine/core/Behaviour.h"

namespace dragon {

class Destroyer : public engine::Behaviour {
public:
    bool isObjDestoy = false;

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

}  // namespace dragon
