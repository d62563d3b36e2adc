/*
 * Turns one choice of direction into a yaw, a mirroring and a push, applies them through orient,
 * and stores the choice in data by name. InspectorUpdate recomputes all three, so a horizontal or
 * vertical set by hand on a corner lasts only until its next call.
 */
#include "game/tiles/objects/SlidingGroundCorner.h"

#include "engine/core/NamedEnum.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
// Looked up by the enum's value, so the order must follow CornerDirection; a swapped pair would
// load and save the wrong corner.
constexpr std::array<std::string_view, 8> kCornerNames = {"TOP_LEFT",     "TOP_RIGHT",   "BOTTOM_LEFT",
                                                          "BOTTOM_RIGHT", "LEFT_TOP",    "LEFT_BOTTOM",
                                                          "RIGHT_TOP",    "RIGHT_BOTTOM"};
}
// Written by name in data; numbers are read as well.
template <>
struct FieldCodec<Brix::SlidingGroundCorner::CornerDirection> {
    static void read(const nlohmann::json& j, Brix::SlidingGroundCorner::CornerDirection& out,
                     LoadContext& ctx) {
        detail::readNamedEnum(j, out, kCornerNames, ctx);
    }
    static nlohmann::json write(Brix::SlidingGroundCorner::CornerDirection v, SaveContext&) {
        return std::string(detail::enumName(v, kCornerNames));
    }
};
}  // namespace engine

namespace Brix {

void SlidingGroundCorner::InspectorUpdate() {
    using V = engine::Vector3;
    switch (currentDirection) {
        case CornerDirection::TOP_LEFT:
            orient(0, V(1, 1, 1), -1, 0);
            break;
        case CornerDirection::TOP_RIGHT:
            orient(0, V(-1, 1, 1), 1, 0);
            break;
        case CornerDirection::BOTTOM_LEFT:
            orient(0, V(1, 1, -1), -1, 0);
            break;
        case CornerDirection::BOTTOM_RIGHT:
            orient(0, V(-1, 1, -1), 1, 0);
            break;
        // The plain model joins +z and -x, as TOP_LEFT uses it. Here the mirror first moves -x to
        // +x, then the -90 turn takes +z to -x and +x to +z, which joins left to top.
        case CornerDirection::LEFT_TOP:
            orient(-90, V(-1, 1, 1), 0, 1);
            break;
        case CornerDirection::LEFT_BOTTOM:
            orient(90, V(-1, 1, -1), 0, -1);
            break;
        case CornerDirection::RIGHT_TOP:
            orient(90, V(1, 1, 1), 0, 1);
            break;
        case CornerDirection::RIGHT_BOTTOM:
            orient(-90, V(1, 1, -1), 0, -1);
            break;
    }
    SlidingGround::InspectorUpdate();
}

ENGINE_REGISTER(SlidingGroundCorner, "SlidingGroundCorner") {
    t.base<SlidingGround>();
    t.field("currentDirection", &SlidingGroundCorner::currentDirection);
}

}  // namespace Brix
