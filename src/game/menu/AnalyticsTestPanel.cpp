/*
 * Sends fixed sample calls to the analytics service and writes the outcome into two labels. Each
 * Send method makes its call while building the arguments for show, so the labels change only
 * after the service has answered. The labels may be missing, in which case the calls are still
 * made.
 */
#include "game/menu/AnalyticsTestPanel.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace dragon {
namespace {

using platform::Analytics;

}  // namespace

void AnalyticsTestPanel::Start() {
    if (engine::Text* t = sentLabel.get()) t->setText("Sent: nothing yet");
    // The session state is read once, as the panel starts; the line stays until the first test
    // call replaces it with that call's answer.
    if (engine::Text* t = answerLabel.get())
        t->setText(Analytics::instance().sessionStarted() ? "Answer: the session is running"
                                                          : "Answer: no session, calls are dropped");
}

void AnalyticsTestPanel::show(const std::string& sent, platform::AnalyticsAnswer answer) {
    if (engine::Text* t = sentLabel.get()) t->setText("Sent: " + sent);
    if (engine::Text* t = answerLabel.get())
        t->setText(std::string("Answer: ") + platform::analyticsAnswerText(answer));
}

void AnalyticsTestPanel::SendTestEvent() {
    show("event \"test_event\"", Analytics::instance().logEvent("test_event"));
}

void AnalyticsTestPanel::SendEventWithParams() {
    // Parameter values are text, numbers included. The description shown below is written out by
    // hand, so a change to these values has to be repeated there.
    const platform::AnalyticsService::Params params{{"level", "3"}, {"coins", "120"}, {"mode", "test"}};
    show("event \"test_event_params\" (level 3, coins 120, mode test)",
         Analytics::instance().logEvent("test_event_params", params));
}

void AnalyticsTestPanel::SendUserProperty() {
    show("user property \"test_property\" = \"tester\"",
         Analytics::instance().setUserProperty("test_property", "tester"));
}

// Goes through logError, with a name and a message, rather than through logEvent.
void AnalyticsTestPanel::SendTestError() {
    show("error \"test_error\": \"a test error from the developer panel\"",
         Analytics::instance().logError("test_error", "a test error from the developer panel"));
}

// The target scene is a registered field, and the back key takes the same route through OnBack.
void AnalyticsTestPanel::BackToMenu() { engine::SceneManager::loadScene(menuScene); }

void AnalyticsTestPanel::OnBack() { BackToMenu(); }

ENGINE_REGISTER(AnalyticsTestPanel, "AnalyticsTestPanel") {
    t.field("sentLabel", &AnalyticsTestPanel::sentLabel);
    t.field("answerLabel", &AnalyticsTestPanel::answerLabel);
    t.field("menuScene", &AnalyticsTestPanel::menuScene);
    t.op("SendTestEvent", &AnalyticsTestPanel::SendTestEvent);
    t.op("SendEventWithParams", &AnalyticsTestPanel::SendEventWithParams);
    t.op("SendUserProperty", &AnalyticsTestPanel::SendUserProperty);
    t.op("SendTestError", &AnalyticsTestPanel::SendTestError);
    t.op("BackToMenu", &AnalyticsTestPanel::BackToMenu);
    t.op("OnBack", &AnalyticsTestPanel::OnBack);
}

}  // namespace dragon
