#pragma once
// Scene-wide look: ambient light and fog. The front end reads RenderWorld::environment(), which is
// the first enabled RenderSettings in the scene or these defaults.
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FieldKinds.h"
#include "engine/math/Vector.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderEnvironment {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;    // exponential modes
    float fogStartDistance = 0;  // linear mode
    float fogEndDistance = 300;
};

inline constexpr std::array<std::string_view, 3> kFogModeNames = {"Linear", "Exponential",
                                                                  "ExponentialSquared"};

template <>
struct FieldCodec<FogMode> {
    static void read(const nlohmann::json& j, FogMode& out, LoadContext& ctx);
    static nlohmann::json write(FogMode v, SaveContext&);
};

class RenderSettings final : public Component {
public:
    RenderEnvironment values;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    ListSlot slot_;  // place in the render world's list
};

}  // namespace engine
