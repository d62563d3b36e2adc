#include "game/common/CountUpText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

void CountUpText::OnEnable() {
    // The text is read at the end of the frame it shows in: the panel's owner may write it after
    // showing the panel.
    reading_ = true;
    target_ = -1;
    elapsed_ = 0;
}

void CountUpText::LateUpdate() {
    auto* text = getComponent<engine::Text>();
    if (!text) return;
    if (reading_) {
        reading_ = false;
        const std::string& s = text->text();
        const auto first = std::find_if(s.begin(), s.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        const auto last =
            std::find_if(first, s.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
        if (first == s.end() || last - first > 9) {
            elapsed_ = delay + seconds;  // nothing to count
            return;
        }
        target_ = std::stoi(std::string(first, last));
        before_.assign(s.begin(), first);
        after_.assign(last, s.end());
        show(0);
        return;
    }
    if (target_ < 0 || elapsed_ >= delay + seconds) return;
    // Real time: a win panel may stop the game's clock.
    elapsed_ += engine::Time::unscaledDeltaTime();
    const float t = std::clamp((elapsed_ - delay) / std::max(1e-3f, seconds), 0.0f, 1.0f);
    const float eased = 1 - (1 - t) * (1 - t);
    show(static_cast<int>(std::lround(eased * static_cast<float>(target_))));
}

void CountUpText::show(int value) {
    auto* text = getComponent<engine::Text>();
    if (!text) return;
    shown_ = before_ + std::to_string(value) + after_;
    text->setText(shown_);
}

ENGINE_REGISTER(CountUpText, "CountUpText") {
    t.field("seconds", &CountUpText::seconds);
    t.field("delay", &CountUpText::delay);
}

}  // namespace game
