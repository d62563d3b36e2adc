#pragma once
// Events made now for a later frame (the later halves of taps, swipes and key presses), handed out
// in the order they were made once their frame comes.
#include <cstdint>
#include <vector>

#include "platform/input/InputEvent.h"

namespace platform {

class LaterEvents {
public:
    void add(uint64_t frame, InputEvent event) { waiting_.push_back({frame, std::move(event)}); }
    /// Appends the events due on or before `frame`; one pass, however many wait.
    void take(uint64_t frame, std::vector<InputEvent>& out);
    bool empty() const { return waiting_.empty(); }
    void clear() { waiting_.clear(); }

private:
    struct Later {
        uint64_t frame;
        InputEvent event;
    };
    std::vector<Later> waiting_;
};

}  // namespace platform
