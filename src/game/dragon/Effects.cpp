/*
 * Lists the fields of the Effects record for the engine's field codec, pairing each field name
 * with the member it fills.
 */
#include "game/dragon/Effects.h"

#include "engine/core/FieldCodec.h"

namespace dragon {

ENGINE_RECORD(Effects) {
    r.field("Name", &Effects::Name);
    r.field("AttachTo", &Effects::AttachTo);
    r.field("isChild", &Effects::isChild);
    r.field("Effect", &Effects::Effect);
    r.field("Direction", &Effects::Direction);
    r.field("LifeTime", &Effects::LifeTime);
    r.field("active", &Effects::active);
}

}  // namespace dragon
