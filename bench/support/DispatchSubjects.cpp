#include "DispatchSubjects.h"

#include "engine/core/Behaviour.h"

namespace benchsupport {
namespace {

// Work as small as game scripts' common case, so that what is measured is the dispatch.
class LibraryMover : public engine::Behaviour {
public:
    float position = 0, velocity = 1;
    void FixedUpdate() override { velocity *= 0.999f; }
    void Update() override { position += velocity * kMoverStep; }
};

}  // namespace

engine::Component* addMover(engine::GameObject& object) { return &object.addComponent<LibraryMover>(); }

void plainFrame(const std::vector<engine::Component*>& behaviours) {
    for (engine::Component* c : behaviours) c->FixedUpdate();
    for (engine::Component* c : behaviours) c->Update();
}

}  // namespace benchsupport
