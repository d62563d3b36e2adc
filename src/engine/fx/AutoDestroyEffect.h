#pragma once
// On an effect template: removes the effect's object once every particle system in it (its own
// object and below) has stopped emitting and its last particle has died.
#include <vector>

#include "engine/core/Component.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

class AutoDestroyEffect final : public Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    std::vector<Handle<ParticleSystem>> systems_;
    bool done_ = false;
};

}  // namespace engine
