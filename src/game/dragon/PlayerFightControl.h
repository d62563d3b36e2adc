#pragma once
// A marker on the dragon's fighting parts; it carries no behaviour.
#include "engine/core/Behaviour.h"

namespace dragon {

class PlayerFightControl : public engine::Behaviour {};

}  // namespace dragon
