// Scene loads by name: deferred to the end of the frame, survivors kept, single instances kept
// unique, and a bad name or a broken file leaving the current scene as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "CoreProbes.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace coretest {
namespace {

using namespace engine;
using Calls = std::vector<std::string>;

// Two small scenes, A and B, are written to disk before each test, and the tests swap between them
// to see what a load keeps, destroys and logs. Both hold a Keeper, told apart by serial 1 and 2,
// so a test can tell which copy is left; Stuff exists in A alone and Other in B alone, so finding
// either shows which scene is in place. SceneManager::loadScene takes effect during a later engine
// step, while loadSceneNow swaps at once and returns whether it worked. The recorded calls then
// show which objects woke, started or were destroyed.
class SceneLoad : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        writeScene("A", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Keeper", "serial": 1}]},
            {"name": "Stuff", "components": [{"type": "Probe"}]}]})");
        writeScene("B", R"({"objects": [
            {"name": "Keeper", "components": [{"type": "Keeper", "serial": 2}]},
            {"name": "Other", "components": [{"type": "Probe"}]}]})");
    }

    std::vector<std::string> rootNames() {
        std::vector<std::string> out;
        for (GameObject* g : engine().rootObjects()) out.push_back(g->name());
        // Sorted, so that comparisons do not depend on the order in which the engine holds its
        // roots.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SceneLoad, ALoadAskedDuringAFrameReplacesTheSceneAtItsEnd) {
    ASSERT_TRUE(start("A"));
    engine().step(0.01f);
    Probe* stuff = engine().find("Stuff")->getComponent<Probe>();
    Handle<Probe> stuffHandle(stuff);
    std::vector<std::string> loaded;
    engine().onSceneLoaded([&](const std::string& name) { loaded.push_back(name); });
    std::string sceneInLateUpdate;
    // Starts as true, the opposite of what is expected, so the check below also fails if
    // lateUpdate never runs.
    bool otherInLateUpdate = true;
    stuff->update = [](Probe&) { SceneManager::loadScene("B"); };
    stuff->lateUpdate = [&](Probe&) {
        sceneInLateUpdate = SceneManager::activeSceneName();
        otherInLateUpdate = engine().find("Other") != nullptr;
    };
    calls().clear();
    engine().step(0.01f);

    EXPECT_EQ(sceneInLateUpdate, "A");
    EXPECT_FALSE(otherInLateUpdate);
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
    EXPECT_EQ(loaded, Calls{"B"});
    EXPECT_FALSE(stuffHandle);
    EXPECT_EQ(lifecycleOf("Stuff"), (Calls{"OnDisable", "OnDestroy"}));
    // Other wakes within the step that swaps the scenes, but its Start waits for the next step,
    // where it comes along with the first Update.
    EXPECT_EQ(lifecycleOf("Other"), (Calls{"Awake", "OnEnable"}));
    calls().clear();
    engine().step(0.01f);
    EXPECT_EQ(lifecycleOf("Other"), (Calls{"Start"}));
    EXPECT_EQ(countOf("Other", "Update"), 1);
}

TEST_F(SceneLoad, TheFirstSingleInstanceSurvivesAndALaterCopyDestroysItsOwnObject) {
    ASSERT_TRUE(start("A"));
    engine().step(0.01f);
    Handle<Keeper> first(SingleInstance<Keeper>::instance());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->serial, 1);

    SceneManager::loadScene("B");
    engine().step(0.01f);
    EXPECT_EQ(SingleInstance<Keeper>::instance(), first.get());
    EXPECT_EQ(first->serial, 1);
    // One Keeper among the roots means that the copy from B took its whole object with it, within
    // the same step that loaded it.
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"Keeper", "Other"}));
    EXPECT_EQ(engine().findObjectsOfType<Keeper>(true).size(), 1u);
    EXPECT_EQ(countOf("Keeper", "Keeper.Awake"), 2) << "the copy awoke and found the instance taken";

    engine().runFrames(2);
    EXPECT_EQ(countOf("Keeper", "Keeper.Start"), 1) << "the copy is gone before it could start";
    EXPECT_EQ(engine().findObjectsOfType<Keeper>(true).size(), 1u);
}

TEST_F(SceneLoad, AnObjectMarkedToSurviveKeepsItsStateChildrenAndRoutines) {
    ASSERT_TRUE(start("A"));
    Probe& survivor = addProbe("Survivor");
    Probe& kid = addProbe("Kid", &survivor.gameObject());
    engine().dontDestroyOnLoad(survivor.gameObject());
    survivor.hits = 7;
    // The probe is passed as an argument and not captured: a coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, which is gone after this statement.
    survivor.startRoutine([](Probe& p) -> Routine {
        for (;;) {
            p.note("tick");
            co_await NextFrame{};
        }
    }(survivor));
    engine().step(0.01f);
    // Drops the waking calls and the ticks made so far, so that the two steps below must leave
    // exactly two ticks.
    calls().clear();

    SceneManager::loadScene("B");
    engine().step(0.01f);
    engine().step(0.01f);
    ASSERT_EQ(engine().find("Survivor"), &survivor.gameObject());
    EXPECT_EQ(engine().find("Survivor/Kid"), &kid.gameObject());
    EXPECT_EQ(survivor.hits, 7);
    EXPECT_TRUE(lifecycleOf("Survivor") == (Calls{"tick", "tick"}))
        << "no OnDisable, OnDestroy or second Awake";
    // Kid was never marked itself; it is kept, and not woken again, because its parent is.
    EXPECT_TRUE(lifecycleOf("Kid").empty());
}

TEST_F(SceneLoad, TheNewSceneCanReferToASurvivorButNotToWhatItReplaces) {
    writeScene(
        "C",
        R"({"objects": [{"name": "User", "components": [{"type": "Probe", "other": "Survivor/Kid"}]}]})");
    writeScene("D",
               R"({"objects": [{"name": "User", "components": [{"type": "Probe", "other": "Stuff"}]}]})");
    ASSERT_TRUE(start("A"));
    Probe& survivor = addProbe("Survivor");
    Probe& kid = addProbe("Kid", &survivor.gameObject());
    engine().dontDestroyOnLoad(survivor.gameObject());
    ASSERT_TRUE(engine().loadSceneNow("C"));
    EXPECT_EQ(engine().find("User")->getComponent<Probe>()->other.get(), &kid.gameObject());

    // Brings Stuff back, so that D is refused although an object of that name is alive while D
    // loads.
    ASSERT_TRUE(engine().loadSceneNow("A"));
    LogCapture log;
    EXPECT_FALSE(engine().loadSceneNow("D")) << "'Stuff' goes with scene A";
    EXPECT_TRUE(log.contains(LogLevel::Error, "no object at 'Stuff'"));
}

TEST_F(SceneLoad, ReloadingTheActiveSceneBuildsItAfresh) {
    ASSERT_TRUE(start("A"));
    Handle<GameObject> old(engine().find("Stuff"));
    // The reload is deferred like other loads, hence the step before the checks. The old handle
    // must go empty while the name is found again, which proves a new object and not the old one
    // kept.
    SceneManager::reloadActiveScene();
    engine().step(0.01f);
    EXPECT_FALSE(old);
    EXPECT_NE(engine().find("Stuff"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "A");
}

TEST_F(SceneLoad, AnUnknownSceneIsNamedInTheLogAndTheSceneStays) {
    ASSERT_TRUE(start("A"));
    Handle<GameObject> stuff(engine().find("Stuff"));
    LogCapture log;
    SceneManager::loadScene("Nowhere");
    engine().step(0.01f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Nowhere'"));
    EXPECT_EQ(SceneManager::activeSceneName(), "A");
    EXPECT_TRUE(stuff);
    EXPECT_FALSE(engine().loadSceneNow("Nowhere"));
    EXPECT_TRUE(stuff);
}

TEST_F(SceneLoad, ASceneNameOnAFolderOrAFifoSaysWhatStandsThere) {
    std::filesystem::create_directories(assetDir() / "scenes" / "Folder.scene.json");
    // Opening a FIFO for reading blocks until a writer comes, so the loader has to look at the
    // kind of file before it opens it.
    ASSERT_EQ(mkfifo((assetDir() / "scenes" / "Pipe.scene.json").c_str(), 0644), 0);
    ASSERT_TRUE(start("A"));
    LogCapture log;
    EXPECT_FALSE(engine().loadSceneNow("Folder"));  // and the FIFO is never opened, or this would wait
    EXPECT_FALSE(engine().loadSceneNow("Pipe"));
    SceneManager::loadScene("Pipe");
    EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/Folder.scene.json is a folder"));
    // One error for Folder and two for Pipe. No step has run since loadScene, so the deferred load
    // must report a bad target at the call itself.
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/Pipe.scene.json is a FIFO"));
    EXPECT_FALSE(log.contains("asset catalogue"));
    EXPECT_EQ(SceneManager::activeSceneName(), "A");
}

struct BrokenCase {
    const char* what;
    const char* text;
    const char* logged;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's title instead of its
// raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenScene : public SceneLoad, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScene, KeepsTheCurrentSceneWhole) {
    const BrokenCase c = GetParam();
    writeScene("Broken", c.text);
    ASSERT_TRUE(start("A"));
    engine().step(0.01f);
    const auto before = rootNames();
    // Counts the objects too, since rootNames would miss leftovers below a root.
    const size_t objectsBefore = engine().objects().size();
    calls().clear();
    LogCapture log;
    SceneManager::loadScene("Broken");
    engine().step(0.01f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/Broken.scene.json")) << c.what;
    EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.what;
    EXPECT_EQ(SceneManager::activeSceneName(), "A");
    EXPECT_EQ(rootNames(), before);
    EXPECT_EQ(engine().objects().size(), objectsBefore) << "nothing of the broken file is left behind";
    EXPECT_TRUE(lifecycleOf("Stuff").empty()) << "the old scene got no OnDisable";
    EXPECT_TRUE(callsOf("Half").empty()) << "objects built before the error never woke";
}

// The cases fail at three depths: while parsing, at a component type after Half was read as valid,
// and when a reference is resolved. The last one names Stuff, which is alive in scene A but would
// be replaced by the load.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenScene,
    testing::Values(BrokenCase{"malformed", R"({"objects": [{"name": "Half", }]})", "malformed JSON"},
                    BrokenCase{"unknown type",
                               R"({"objects": [{"name": "Half", "components": [{"type": "Probe"}]},
                                                   {"name": "Bad", "components": [{"type": "NoSuchType"}]}]})",
                               "unknown type 'NoSuchType'"},
                    BrokenCase{"dangling reference", R"({"objects": [
                                   {"name": "Half", "components": [{"type": "Probe", "other": "Stuff"}]}]})",
                               "no object at 'Stuff'"}));

}  // namespace
}  // namespace coretest
