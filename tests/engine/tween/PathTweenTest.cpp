/*
 * Plays PathTween components inside small loaded scenes and checks where the object stands, which
 * waypoint indices it reports and how often it ends. All tests but the load-error one go through
 * walker(), which wires the path's events to a PathProbe on the same object, loads the scene and
 * runs one frame. seconds() then moves time on in fixed steps, and the probe's records are
 * compared with the expected ones. The records pile up for as long as that object lives, so a
 * replay appends to them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

namespace engine {
namespace {

// A power of two is exact in a float, so 32 frames add up to exactly one second. With a step such
// as 1/60, rounding could push a waypoint or the end into the neighbouring frame.
constexpr float kDt = 1.0f / 32;

// What a monster does with its path's events: remembers each step and the end.
struct PathProbe final : Behaviour {
    std::vector<int> steps;
    // Runs parallel to steps: entry i is where the object stood when steps[i] was reported.
    std::vector<Vector3> stepPositions;
    int ends = 0;
    void OnStep(int index) {
        steps.push_back(index);
        stepPositions.push_back(transform().position());
    }
    void MoveEnd() { ++ends; }
};

// The type and op names must match the strings that walker() writes into the scene.
ENGINE_REGISTER_AT_START(PathProbe, "PathProbe") {
    t.op("OnStep", &PathProbe::OnStep);
    t.op("MoveEnd", &PathProbe::MoveEnd);
}

class PathTweenTest : public testsupport::EngineTest {
protected:
    // A walker in a scene of its own, its path events wired in data as a level designer wires them.
    GameObject& walker(const nlohmann::json& path, Vector3 at = {1, 0, 0}) {
        nlohmann::json component = path;
        component["type"] = "PathTween";
        // "pass" hands the event's own argument, the waypoint index, on to OnStep. MoveEnd takes
        // no argument, so its entry goes without.
        component["onWaypointChanged"] =
            nlohmann::json::parse(R"([{"target": "Walker", "op": "OnStep", "pass": true}])");
        component["onComplete"] = nlohmann::json::parse(R"([{"target": "Walker", "op": "MoveEnd"}])");
        const nlohmann::json object = {
            {"name", "Walker"},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components", nlohmann::json::array({component, {{"type", "PathProbe"}}})}};
        resetEngine();
        writeScene("Walk", nlohmann::json{{"objects", {object}}}.dump());
        // ASSERT_TRUE cannot be used here because it returns void and this function returns a
        // reference. A missing walker therefore ends the test by the exception below.
        EXPECT_TRUE(start("Walk"));
        GameObject* go = engine().find("Walker");
        if (!go) throw std::runtime_error("no walker");
        // The first frame runs Start, where the path begins; its time counts from the next frame.
        engine().runFrames(1, kDt);
        return *go;
    }
    static PathProbe& probe(GameObject& go) { return *go.getComponent<PathProbe>(); }
    static PathTween& path(GameObject& go) { return *go.getComponent<PathTween>(); }
    // Adding 0.5 before the cast rounds to the nearest frame count: 1.5 s gives 48 frames.
    void seconds(float s) { engine().runFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
};

// Length 6 from the start: 4 along x, then 2 along z.
const nlohmann::json kLShape = {
    {"waypoints", {{4, 0, 0}, {4, 0, 2}}}, {"relative", true}, {"duration", 3}, {"ease", "Linear"}};

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(PathTweenTest, WalksAtAnEvenSpeedAndReportsEachWaypointAndTheEnd) {
    GameObject& go = walker(kLShape);
    seconds(1.5f);
    expectNear(go.transform().position(), {4, 0, 0});  // 3 of 6 units: still on the first leg
    EXPECT_TRUE(probe(go).steps.empty());
    // 2.5 s at 2 units per second is 5 units: 4 along x, then 1 along z, hence (5,0,1). The start
    // is point 0 and is not reported, so the first index is 1.
    seconds(1);
    EXPECT_EQ(probe(go).steps, std::vector<int>({1}));
    expectNear(go.transform().position(), {5, 0, 1});
    seconds(0.5f);
    EXPECT_EQ(probe(go).steps, std::vector<int>({1, 2}));
    EXPECT_EQ(probe(go).ends, 1);
    EXPECT_FALSE(path(go).isPlaying());
    EXPECT_EQ(path(go).currentWaypoint(), 2);
    expectNear(go.transform().position(), {5, 0, 2});
    // Frames after the end must not report it a second time.
    seconds(2);
    EXPECT_EQ(probe(go).ends, 1);
}

TEST_F(PathTweenTest, LoopStylesReportTheirWaypointsInOrder) {
    struct Case {
        int loopType, loops;
        std::vector<int> steps;
        Vector3 end;
    };
    // Type 0 plays once even with loops at 5. Type 1 jumps back to the start and reports 0 there
    // before walking again. Type 2 walks back and forth, so an even count ends at the start and an
    // odd one at the far end.
    const Case cases[] = {
        {0, 5, {1, 2}, {5, 0, 2}},
        {1, 2, {1, 2, 0, 1, 2}, {5, 0, 2}},
        {2, 2, {1, 2, 1, 0}, {1, 0, 0}},
        {2, 3, {1, 2, 1, 0, 1, 2}, {5, 0, 2}},
    };
    for (const Case& c : cases) {
        nlohmann::json p = kLShape;
        p["loopType"] = c.loopType;
        p["loops"] = c.loops;
        GameObject& go = walker(p);
        // One duration per pass plus a spare second, which would reveal surplus events: 4 s for
        // type 0, 10 s for three passes.
        seconds(3.0f * std::max(1, c.loopType == 0 ? 1 : c.loops) + 1);
        EXPECT_EQ(probe(go).steps, c.steps) << "loop type " << c.loopType << " x" << c.loops;
        EXPECT_EQ(probe(go).ends, 1);
        expectNear(go.transform().position(), c.end);
    }
}

TEST_F(PathTweenTest, RestartFromTheCurrentPositionRebasesARelativePath) {
    GameObject& go = walker(kLShape);
    seconds(3);
    ASSERT_EQ(probe(go).ends, 1);
    go.transform().setPosition({10, 0, 0});
    // The waypoints are offsets, so with the start moved to (10,0,0) the last one, (4,0,2), lands
    // on (14,0,2).
    path(go).restart(true);
    seconds(3);
    EXPECT_EQ(probe(go).ends, 2);
    EXPECT_EQ(probe(go).steps, std::vector<int>({1, 2, 1, 2}));
    expectNear(go.transform().position(), {14, 0, 2});
    EXPECT_EQ(path(go).pathPoints().front(), Vector3(10, 0, 0));
}

TEST_F(PathTweenTest, RestartWithoutRebasingGoesBackToTheOriginalStart) {
    GameObject& go = walker(kLShape);
    seconds(1);
    // Calls the op by name, as wired data would. The object is back at the start before another
    // frame runs, and the run cut short does not count as an end.
    ASSERT_TRUE(path(go).call("Restart"));
    expectNear(go.transform().position(), {1, 0, 0});
    seconds(3);
    expectNear(go.transform().position(), {5, 0, 2});
    EXPECT_EQ(probe(go).ends, 1);
}

TEST_F(PathTweenTest, CurvedPathsBendYetPassThroughEveryWaypoint) {
    nlohmann::json p = {{"waypoints", {{2, 0, 2}, {4, 0, 0}}}, {"pathType", 1}, {"duration", 2}};
    GameObject& go = walker(p, {0, 0, 0});
    PathTween& pt = path(go);
    // pointAt() takes a fraction of the whole length, so the distance to each point is divided by
    // it. Index 0 is the start, which makes three points for two waypoints.
    for (int i = 0; i < 3; ++i)
        expectNear(pt.pointAt(pt.pointDistance(i) / pt.pathLength()), pt.pathPoints()[i]);
    // Half way along the first leg the curve stands off the straight line from (0,0,0) to (2,0,2).
    const Vector3 mid = pt.pointAt(pt.pointDistance(1) / pt.pathLength() * 0.5f);
    // On the straight line x equals z, so their difference shows the bend. The two straight legs
    // measure sqrt(8) each, and a curve through the same points has to be longer.
    EXPECT_GT(std::abs(mid.x - mid.z), 0.1f);
    EXPECT_GT(pt.pathLength(), 2 * std::sqrt(8.0f));

    seconds(2);
    ASSERT_EQ(probe(go).steps, std::vector<int>({1, 2}));
    // A waypoint is reported on the frame that passes it, so the object may already be about one
    // frame's travel further on. The end point is compared exactly.
    const float stepTravel = pt.pathLength() / 2 * kDt;
    expectNear(probe(go).stepPositions[0], {2, 0, 2}, stepTravel);
    EXPECT_EQ(go.transform().position(), Vector3(4, 0, 0));
}

TEST_F(PathTweenTest, WaitsForPlayAndStopsWithTheObjectsTweens) {
    nlohmann::json p = kLShape;
    p["autoPlay"] = false;
    GameObject& go = walker(p);
    seconds(1);
    EXPECT_EQ(go.transform().position(), Vector3(1, 0, 0));
    EXPECT_FALSE(Tweens::isTweening(go));

    path(go).play();
    seconds(1);
    expectNear(go.transform().position(), {3, 0, 0});
    EXPECT_TRUE(Tweens::isTweening(go));
    Tweens::cancel(go);
    EXPECT_FALSE(Tweens::isTweening(go));
    seconds(1);
    expectNear(go.transform().position(), {3, 0, 0});

    path(go).play();  // goes on from where it stopped
    // The path had covered 2 of its 6 units, so the other 4 take 2 s. A fresh start would only
    // have reached (5,0,0) by now.
    seconds(2);
    expectNear(go.transform().position(), {5, 0, 2});
    EXPECT_EQ(probe(go).ends, 1);
}

TEST_F(PathTweenTest, AMisspelledEaseIsALoadErrorNamingTheField) {
    // The capture has to exist before start(), which is where the error is logged.
    LogCapture log;
    writeScene("Typo", R"({"objects": [{"name": "Walker",
        "components": [{"type": "PathTween", "waypoints": [[1, 0, 0]], "ease": "OutBackwards"}]}]})");
    EXPECT_FALSE(start("Typo"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "ease"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "OutBackwards"));
}

TEST_F(PathTweenTest, TimeScaleZeroHoldsThePath) {
    GameObject& go = walker(kLShape);
    seconds(1);
    Time::setTimeScale(0);
    const Vector3 at = go.transform().position();
    seconds(2);
    EXPECT_EQ(go.transform().position(), at);
    // The 2 s at scale zero count for nothing: 1 s before and 2 s after make up the duration of 3
    // s.
    Time::setTimeScale(1);
    seconds(2);
    EXPECT_EQ(probe(go).ends, 1);
}

}  // namespace
}  // namespace engine
