#pragma once
// What the dispatch benchmark calls, built as a library of its own the way game behaviours are,
// with a plain loop of the same virtual calls next to them for the baseline.
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace benchsupport {

constexpr float kMoverStep = 0.02f;

/// Adds a behaviour with trivial Update and FixedUpdate overrides.
engine::Component* addMover(engine::GameObject& object);
/// FixedUpdate of each, then Update of each: one frame's calls without the engine.
void plainFrame(const std::vector<engine::Component*>& behaviours);

}  // namespace benchsupport
