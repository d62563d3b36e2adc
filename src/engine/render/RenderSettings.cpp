/*
 * Connects a scene's ambient light and fog values to RenderWorld and to the data format. An
 * enabled component is listed in RenderWorld, whose environment() returns a copy of the first
 * listed one's values. Fog modes are stored by name.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/NamedEnum.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void FieldCodec<FogMode>::read(const nlohmann::json& j, FogMode& out, LoadContext& ctx) {
    detail::readNamedEnum(j, out, kFogModeNames, ctx);
}
nlohmann::json FieldCodec<FogMode>::write(FogMode v, SaveContext&) {
    // The name table must follow the order of the enumerators, since the two are matched by
    // position.
    return std::string(detail::enumName(v, kFogModeNames));
}

void RenderSettings::OnEnable() { engine().system<RenderWorld>().add(*this); }
void RenderSettings::OnDisable() { engine().system<RenderWorld>().remove(*this); }

namespace {
// The values live in one record so the front end can take them whole; data names them flat.
template <class F>
void flat(TypeBuilder<RenderSettings>& t, std::string name, F RenderEnvironment::*member) {
    // Both lambdas capture the member pointer, so one template serves fields of different types:
    // for "fog", F is bool and they read and write s.values.fog.
    t.property<F>(
        std::move(name), [member](const RenderSettings& s) { return s.values.*member; },
        [member](RenderSettings& s, F v) { s.values.*member = std::move(v); });
}
}  // namespace

// A new RenderEnvironment member needs its own line here to be loaded and saved.
ENGINE_REGISTER(RenderSettings, "RenderSettings") {
    flat(t, "ambientLight", &RenderEnvironment::ambientLight);
    flat(t, "fog", &RenderEnvironment::fog);
    flat(t, "fogMode", &RenderEnvironment::fogMode);
    flat(t, "fogColor", &RenderEnvironment::fogColor);
    flat(t, "fogDensity", &RenderEnvironment::fogDensity);
    flat(t, "fogStartDistance", &RenderEnvironment::fogStartDistance);
    flat(t, "fogEndDistance", &RenderEnvironment::fogEndDistance);
}

}  // namespace engine
