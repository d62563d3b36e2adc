// The analytics test panel's answers with and without a running session, and the debug-only entry
// that leads to it.
#include <fstream>

#include "engine/core/Screen.h"
#include "engine/ui/Text.h"
#include "game/dragon/DragonFixture.h"
#include "game/menu/AnalyticsTestPanel.h"
#include "game/menu/SceneEntry.h"
#include "platform/services/AnalyticsLocal.h"

namespace dragon {
namespace {

using testing_support::DragonTest;

// Works on DragonTest's engine and data folder. A panel is built by hand and its labels are read
// back, and the service's own file is counted, so what the player sees is checked against what was
// stored.
class AnalyticsTestPanelTest : public DragonTest {
protected:
    // Both labels are set before the frame is run, so the panel already has them in its first
    // frame.
    AnalyticsTestPanel& makePanel() {
        auto& go = engine().createObject("Panel");
        auto& panel = go.addComponent<AnalyticsTestPanel>();
        panel.sentLabel = &engine().createObject("Sent").addComponent<engine::Text>();
        panel.answerLabel = &engine().createObject("Answer").addComponent<engine::Text>();
        frames(1);
        return panel;
    }
    // Counts the lines of the event file. If there is no file the stream fails at the first read
    // and the result is 0, which the row without a session relies on.
    int recorded() const {
        std::ifstream in(folder() / "analytics.jsonl");
        int n = 0;
        for (std::string l; std::getline(in, l);) ++n;
        return n;
    }
};

TEST_F(AnalyticsTestPanelTest, EachCallShowsTheServiceAnswer) {
    struct Case {
        bool session;
        const char* answer;
        int lines;  // in the file after the four calls
    };
    // With a session the four calls leave five lines, one more than the calls themselves.
    const Case cases[] = {{false, "Answer: dropped: no session", 0}, {true, "Answer: recorded", 5}};
    for (const Case& c : cases) {
        // The service and its file outlive an engine, so both are cleared for each row. A session
        // left running would make the first row record instead of drop.
        platform::Analytics::resetLocal();
        std::filesystem::remove(folder() / "analytics.jsonl");
        if (c.session) platform::Analytics::instance().startSession("ios", "android");
        AnalyticsTestPanel& panel = makePanel();
        for (void (AnalyticsTestPanel::*call)() :
             {&AnalyticsTestPanel::SendTestEvent, &AnalyticsTestPanel::SendEventWithParams,
              &AnalyticsTestPanel::SendUserProperty, &AnalyticsTestPanel::SendTestError}) {
            (panel.*call)();
            EXPECT_EQ(panel.answerLabel->text(), c.answer);
        }
        EXPECT_NE(panel.sentLabel->text().find("test_error"), std::string::npos);
        EXPECT_EQ(recorded(), c.lines) << "session " << c.session;
        resetEngine();
    }
}

TEST_F(AnalyticsTestPanelTest, WithoutADataFolderTheAnswerSaysNothingWasStored) {
    // A session is still started after this, so the answer cannot be the one for a missing
    // session.
    platform::DataFolder::clear();
    platform::Analytics::instance().startSession("ios", "android");
    AnalyticsTestPanel& panel = makePanel();
    panel.SendTestEvent();
    EXPECT_EQ(panel.answerLabel->text(),
              std::string("Answer: ") + platform::analyticsAnswerText(platform::AnalyticsAnswer::NotStored));
}

TEST_F(AnalyticsTestPanelTest, DebugOnlyEntryShowsOnlyWithTheDebugOption) {
    for (bool debug : {false, true}) {
        engine::Application::setDebugMode(debug);
        auto& go = engine().createObject("Entry");
        // The object stays off while the fields are filled in, so the entry wakes with its real
        // settings and can then hide its own object.
        go.setActive(false);
        auto& entry = go.addComponent<SceneEntry>();
        entry.scene = "AnalyticsTest";
        entry.debugOnly = true;
        go.setActive(true);
        EXPECT_EQ(go.activeSelf(), debug);
        resetEngine();
    }
    // The debug mode belongs to the application, not to one engine, so it is put back for later
    // tests.
    engine::Application::setDebugMode(false);
}

}  // namespace
}  // namespace dragon
