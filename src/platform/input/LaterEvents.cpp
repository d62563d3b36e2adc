/*
 * Hands out due events in the order they were added, closing the gaps in place.
 */
#include "platform/input/LaterEvents.h"

namespace platform {

void LaterEvents::take(uint64_t frame, std::vector<InputEvent>& out) {
    size_t kept = 0;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        // The index test keeps an event from being moved onto itself.
        if (waiting_[i].frame <= frame)
            out.push_back(std::move(waiting_[i].event));
        else if (kept++ != i)
            waiting_[kept - 1] = std::move(waiting_[i]);
    }
    waiting_.resize(kept);
}

}  // namespace platform
