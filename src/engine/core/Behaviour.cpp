/*
 * Forwards a script's delayed calls and routines to the engine, mostly passing the script itself
 * along so the engine can tell whose they are; nothing is stored here.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

void Behaviour::invoke(std::string_view operation, float delay) { engine().invoke(*this, operation, delay); }
void Behaviour::invokeRepeating(std::string_view operation, float firstDelay, float period) {
    engine().invoke(*this, operation, firstDelay, period);
}
void Behaviour::cancelInvoke(std::string_view operation) { engine().cancelInvoke(*this, operation); }
void Behaviour::cancelInvoke() { engine().cancelInvoke(*this); }
bool Behaviour::isInvoking(std::string_view operation) const { return engine().isInvoking(*this, operation); }
bool Behaviour::isInvoking() const { return engine().isInvoking(*this); }
RoutineId Behaviour::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}
// Goes by the id alone, unlike stopAllRoutines, which passes this script.
void Behaviour::stopRoutine(RoutineId id) { engine().stopRoutine(id); }
void Behaviour::stopAllRoutines() { engine().stopAllRoutines(*this); }

}  // namespace engine
