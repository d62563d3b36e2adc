/*
 * Maps each of the four directions to a yaw and a push along one axis, hands both to orient, then
 * passes the update on to the base class. The choice itself goes to and from data by name through
 * the codec.
 */
#include "game/tiles/objects/SlidingGroundStraight.h"

#include "engine/core/NamedEnum.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
// Kept in the order of SlidingDirection, because the enum's value picks the name.
constexpr std::array<std::string_view, 4> kStraightNames = {"TOP_BOTTOM", "BOTTOM_TOP", "LEFT_RIGHT",
                                                            "RIGHT_LEFT"};
}
// Written by name in data; numbers are read as well.
template <>
struct FieldCodec<Brix::SlidingGroundStraight::SlidingDirection> {
    static void read(const nlohmann::json& j, Brix::SlidingGroundStraight::SlidingDirection& out,
                     LoadContext& ctx) {
        detail::readNamedEnum(j, out, kStraightNames, ctx);
    }
    static nlohmann::json write(Brix::SlidingGroundStraight::SlidingDirection v, SaveContext&) {
        return std::string(detail::enumName(v, kStraightNames));
    }
};
}  // namespace engine

namespace Brix {

// Yaw and push must change together: at yaw 0 the tile pushes 0, 1, so LEFT_RIGHT turns it 90
// degrees and pushes 1, 0.
void SlidingGroundStraight::InspectorUpdate() {
    const engine::Vector3 one(1);
    switch (currentDirection) {
        case SlidingDirection::TOP_BOTTOM:
            orient(180, one, 0, -1);
            break;
        case SlidingDirection::BOTTOM_TOP:
            orient(0, one, 0, 1);
            break;
        case SlidingDirection::LEFT_RIGHT:
            orient(90, one, 1, 0);
            break;
        case SlidingDirection::RIGHT_LEFT:
            orient(-90, one, -1, 0);
            break;
    }
    SlidingGround::InspectorUpdate();
}

ENGINE_REGISTER(SlidingGroundStraight, "SlidingGroundStraight") {
    t.base<SlidingGround>();
    t.field("currentDirection", &SlidingGroundStraight::currentDirection);
}

}  // namespace Brix
