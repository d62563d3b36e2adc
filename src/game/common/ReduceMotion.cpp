#include "game/common/ReduceMotion.h"

#include "platform/services/PlayerPrefs.h"

namespace game {

// A choice never saved reads as off; any value but zero counts as on.
bool ReduceMotion::enabled() { return platform::PlayerPrefs::GetInt(kKey, 0) != 0; }
void ReduceMotion::set(bool on) { platform::PlayerPrefs::SetInt(kKey, on ? 1 : 0); }

}  // namespace game
