#pragma once
// One visual effect the dragon's animations can ask for by name: what to make, where, which way
// and for how long.
#include <string>

#include "engine/core/FieldKinds.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/data/Template.h"

namespace dragon {

struct Effects {
    ENGINE_RECORD_TAG(Effects);
    std::string Name;
    engine::Handle<engine::Transform> AttachTo;
    bool isChild = false;
    engine::TemplateRef Effect;
    engine::Vector3 Direction{0};
    float LifeTime = 1;
    bool active = false;

    bool Active() const { return active; }
    void Active(bool v) { active = v; }
};

}  // namespace dragon
