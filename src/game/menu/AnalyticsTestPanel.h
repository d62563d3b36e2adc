#pragma once
// A developer screen that sends test calls through the analytics service: an event, an event with
// parameters, a user property and an error. Each button shows what it sent and what the service
// answered.
#include <string>

#include "engine/core/Behaviour.h"
#include "platform/services/AnalyticsService.h"

namespace engine {
class Text;
}

namespace dragon {

class AnalyticsTestPanel : public engine::Behaviour {
public:
    engine::Handle<engine::Text> sentLabel;
    engine::Handle<engine::Text> answerLabel;
    std::string menuScene = "MainScene";

    void SendTestEvent();
    void SendEventWithParams();
    void SendUserProperty();
    void SendTestError();
    void BackToMenu();
    void OnBack();

    void Start() override;

private:
    void show(const std::string& sent, platform::AnalyticsAnswer answer);
};

}  // namespace dragon
