/*
 * Picks each frame's length and counts the frames run. A turn of the loop calls next, runs the
 * frame, then calls advance with the same length; next reads the frame number that advance moves
 * on.
 */
#include "app/runner/FrameClock.h"

#include <algorithm>
#include <optional>

#include "app/runner/Replay.h"
#include "platform/sdl/SdlClock.h"
#include "platform/services/WallClock.h"

namespace app {

void FrameClock::start(const AppOptions& o, bool replaying) {
    std::optional<platform::DateTime> start;
    if (!o.clock.empty()) start = platform::DateTime::parse(o.clock);
    driven_ = o.fixedDt > 0 || o.headless || !o.record.empty() || replaying;
    if (driven_)
        platform::WallClock::setFixed(start ? *start : platform::WallClock::now());
    else if (start)
        platform::WallClock::startAt(*start);
}

void FrameClock::restart() { last_ = platform::SdlClock::seconds(); }

float FrameClock::next(const Player* player, float fixedDt, bool presenting) {
    const double now = platform::SdlClock::seconds();
    const double real = now - last_;
    last_ = now;
    if (player) return player->frameTime(frame_);
    if (fixedDt > 0) return fixedDt;
    if (!presenting) return 1.0f / 60.0f;
    // A stall longer than 0.25 s counts as 0.25 s, so one slow frame cannot make the game jump.
    return static_cast<float>(std::min(real, 0.25));
}

void FrameClock::advance(float dt) {
    ++frame_;
    elapsed_ += dt;
    if (!driven_) return;
    carry_ += dt;
    // Only whole seconds go to the wall clock: 0.9 carried plus 0.25 gives 1.15, so it moves 1 and
    // 0.15 stays.
    if (carry_ >= 1.0) {
        const auto whole = static_cast<int64_t>(carry_);
        platform::WallClock::advance(whole);
        carry_ -= static_cast<double>(whole);
    }
}

}  // namespace app
