#pragma once
// Base class of game scripts: a component with delayed calls by operation name and routines.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    /// Calls the named operation once after `delay` seconds of scaled time.
    void invoke(std::string_view operation, float delay);
    /// Calls it after `firstDelay`, then every `period` seconds.
    void invokeRepeating(std::string_view operation, float firstDelay, float period);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;
    bool isInvoking() const;

    /// Runs the routine now up to its first wait; the engine resumes it later.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    GameObject& gameObject() const { return Component::gameObject(); }
};

}  // namespace engine
