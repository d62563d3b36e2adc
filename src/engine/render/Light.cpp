/*
 * A light joins the RenderWorld list when enabled and leaves it when disabled; its direction is
 * read from the transform on each call, so only colour and intensity are registered as data.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

Vector3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { engine().system<RenderWorld>().add(*this); }
void Light::OnDisable() { engine().system<RenderWorld>().remove(*this); }

ENGINE_REGISTER(Light, "Light") {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
}

}  // namespace engine
