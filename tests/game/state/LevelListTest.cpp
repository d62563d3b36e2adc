// The level list as data: what a well-formed list gives the menu, and a clear error naming the
// file and entry for each way a hand edit can break it.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/DataError.h"
#include "game/state/LevelList.h"

namespace dragon {
namespace {

// Level numbers are one-based: 1 gives the first entry and 3 the last of three. The text starts
// with a line comment, which plain JSON forbids, so parse has to accept it.
TEST(LevelListTest, NumbersTheLevelsFromOneInListOrder) {
    const LevelList list = LevelList::parse(R"(// a comment is allowed
        {"levels": ["Meadow", "Cave", "Peak"], "quickScenes": ["Chase"]})");
    EXPECT_EQ(list.levels().size(), 3u);
    EXPECT_EQ(list.sceneOf(1), "Meadow");
    EXPECT_EQ(list.sceneOf(3), "Peak");
    // Zero, a negative number and one past the end give an empty name, not an exception. The
    // streamed number tells which of them failed.
    for (int outside : {0, -1, 4}) EXPECT_EQ(list.sceneOf(outside), "") << outside;
    EXPECT_EQ(list.quickScenes(), std::vector<std::string>{"Chase"});
    // Leaving out quickScenes gives an empty list, whereas a missing levels is refused in the test
    // below.
    EXPECT_TRUE(LevelList::parse(R"({"levels": ["Meadow"]})").quickScenes().empty());
}

// Entry indexes in the messages count from zero, unlike level numbers: in Scene1, Scene2, Scene1
// the repeat is reported as levels[2].
TEST(LevelListTest, BrokenListsNameTheFaultyEntry) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"(["Scene1"])", "the list is not an object"},
        {R"({"quickScenes": []})", "levels is missing"},
        {R"({"levels": []})", "levels is empty"},
        {R"({"levels": "Scene1"})", "levels is not a list of scene names"},
        {R"({"levels": ["Scene1", 2]})", "levels[1] is not a scene name"},
        {R"({"levels": ["Scene1", ""]})", "levels[1] is not a scene name"},
        {R"({"levels": ["Scene1", "Scene2", "Scene1"]})", "levels[2] names Scene1 a second time"},
        {R"({"levels": ["Scene1"], "quickScenes": {"a": 1}})", "quickScenes is not a list of scene names"},
        {R"({"levels": ["Scene1",]})", "levels.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            LevelList::parse(c.text);
            // Reached only if parse returns normally; without it an accepted broken list would
            // pass the test silently.
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("level/levels.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace dragon
