/*
 * Fades an image's alpha from peak to zero. The enabled instance puts itself in a shared pointer,
 * through which the static call reaches it; Flash then sets the timer that Update runs down.
 */
#include "game/common/ScreenFlash.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/common/ReduceMotion.h"

namespace game {
namespace {
ScreenFlash* g_running = nullptr;
}

void ScreenFlash::FlashScreen() {
    if (g_running) g_running->Flash();
}

void ScreenFlash::Awake() { show(0); }
void ScreenFlash::OnEnable() { g_running = this; }
void ScreenFlash::OnDisable() {
    // If another instance was enabled later, the pointer is already its own and must stay.
    if (g_running == this) g_running = nullptr;
}

void ScreenFlash::Flash() {
    // Also keeps the division in Update away from a zero duration.
    if (ReduceMotion::enabled() || !(seconds > 0)) return;
    left_ = seconds;
    show(peak);
}

void ScreenFlash::Update() {
    if (left_ <= 0) return;
    left_ -= engine::Time::unscaledDeltaTime();
    // Linear fade: with peak 0.45 and 0.25 seconds, 0.15 left gives alpha 0.27. Unscaled time lets
    // it finish while the game is paused.
    show(left_ > 0 ? peak * left_ / seconds : 0);
}

void ScreenFlash::show(float alpha) {
    auto* image = getComponent<engine::Image>();
    if (!image) return;
    engine::Color c = image->color();
    c.a = alpha;
    image->setColor(c);
    image->setEnabled(alpha > 0);
}

ENGINE_REGISTER(ScreenFlash, "ScreenFlash") {
    t.field("peak", &ScreenFlash::peak);
    t.field("seconds", &ScreenFlash::seconds);
    t.op("Flash", &ScreenFlash::Flash);
}

}  // namespace game
