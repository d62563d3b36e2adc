#pragma once
// A marker on the dragon's fire attack volume; it carries no behaviour.
#include "engine/core/Behaviour.h"

namespace dragon {

class FireAttackBox : public engine::Behaviour {};

}  // namespace dragon
