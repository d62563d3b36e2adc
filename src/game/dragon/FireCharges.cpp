#include "game/dragon/FireCharges.h"

#include "engine/core/Behaviour.h"

namespace dragon {
namespace {
// Held by handle: a destroyed level leaves no stock behind.
engine::Handle<engine::Behaviour> gStock;
}  // namespace

FireCharges* FireCharges::current() { return dynamic_cast<FireCharges*>(gStock.get()); }

void FireCharges::provide(engine::Behaviour& self) { gStock = &self; }

}  // namespace dragon
