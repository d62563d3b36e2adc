// Clip and controller data: curve sampling, which events a playhead crosses, and the load errors
// a designer sees for a broken file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPose.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/LoadContext.h"

namespace engine::animtest {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// The file name is what load errors must quote; "inline" is the name a clip gets when its JSON
// gives none.
std::shared_ptr<AnimationClip> clipFrom(const std::string& json) {
    return AnimationClip::fromJson(nlohmann::json::parse(json), "inline.clip.json", "inline");
}

// The times cover before the first key, between keys, on a key and after the last one. "constant"
// holds the earlier key up to the next: still 0 at 0.99 and 10 from 1 on.
TEST(ClipCurve, InterpolatesBetweenKeysAndHoldsOutside) {
    struct Case {
        const char* interpolation;
        float time;
        float x;
    };
    // Keys: 0 → 0, 1 → 10, 2 → 30.
    const Case cases[] = {
        {"linear", -1, 0},
        {"linear", 0.5f, 5},
        {"linear", 1.5f, 20},
        {"linear", 3, 30},
        {"constant", 0.99f, 0},
        {"constant", 1, 10},
        {"constant", 1.5f, 10},
        // Smooth: passes through the keys, flat at the ends, the middle key's slope from its
        // neighbours (30 - 0) / 2; half way through the first span 5 - 15 / 8.
        {"smooth", 1, 10},
        {"smooth", 0.5f, 3.125f},
        {"smooth", 2, 30},
        {"smooth", 0.01f, 0.0015f},
    };
    // Interpolation is set for the whole clip, so each case builds its own. Near the start, smooth
    // at 0.01 gives about 0.0030 from the next key's value less 0.0015 from its slope of 15, so
    // 0.0015; a straight line would give 0.1 there.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interpolation) + " at " + std::to_string(c.time));
        const auto clip = clipFrom(std::string(R"({"interpolation": ")") + c.interpolation + R"(", "curves": [
            {"path": "A", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [10, 1, 0]], [2, [30, 2, 0]]]}]})");
        EXPECT_NEAR(clip->curves[0].evaluate(c.time).x, c.x, 1e-3);
    }
}

TEST(ClipCurve, RotationSamplesTurnLikeTheEngineEulerConvention) {
    // Turns about a single axis catch a wrong axis or sign, mixed ones a wrong order of axes, and
    // angles beyond a full circle a missing wrap.
    const Vector3 angles[] = {{0, 0, 0},     {90, 0, 0},      {0, 90, 0},     {0, 0, 90},
                              {30, -45, 60}, {-170, 200, 15}, {400, 10, -720}};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>{a.x, a.y, a.z}));
        // Compares the angle between the two rotations rather than their components, because a
        // quaternion and its negative are the same turn.
        EXPECT_NEAR(math::angle(anim::eulerRotation(a), math::euler(a)), 0, 0.01);
    }
}

TEST(ClipTiming, LengthDefaultsAndLoopingWrapsThePlayhead) {
    // The clip gives no length, so it has to come from the data: the last key at 0.8, not the
    // event at 0.4.
    const auto clip = clipFrom(R"({"loop": true, "curves": [{"path": "", "property": "localScale",
        "keys": [[0, [1, 1, 1]], [0.8, [2, 2, 2]]]}], "events": [{"time": 0.4, "operation": "Ping"}]})");
    EXPECT_FLOAT_EQ(clip->length, 0.8f) << "the last key's time";
    // Looping takes off whole lengths: 2.0 - 2 * 0.8 = 0.4. Without looping, the time is held
    // between 0 and 0.8, as the next two checks show.
    EXPECT_NEAR(clip->localTime(2.0, true), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(clip->localTime(2.0, false), 0.8f);
    EXPECT_FLOAT_EQ(clip->localTime(-0.1, false), 0);
    // Looping, a curve's travel accumulates over whole loops.
    EXPECT_NEAR(clip->unwrappedValue(clip->curves[0], 2.0, true).x, 1 + 2 * 1 + 0.5f, 1e-5);

    EXPECT_FLOAT_EQ(clipFrom(R"({"events": [{"time": 0, "operation": "Ping"}]})")->length, 1)
        << "nothing timed: 1 s";
    EXPECT_EQ(clipFrom("{}")->name, "inline");
    EXPECT_EQ(clipFrom(R"({"name": "wave"})")->name, "wave");
}

// The start of a span counts and its end does not, so an event exactly on the border of two frames
// fires in one of them only. From 0 to 1 "end" stays out; it belongs to the span that begins at 1.
TEST(ClipEvents, EachCrossingFiresOnceInPlayOrder) {
    struct Case {
        const char* what;
        bool loop;
        double from, to;
        std::vector<std::string> fired;
    };
    // Events "start" at 0, "mid" at 0.5 and "end" at 1 of a one-second clip.
    const Case cases[] = {
        {"first loop", true, 0, 1, {"start", "mid"}},
        {"across the loop point", true, 0.9, 1.1, {"end", "start"}},
        {"three loops at once", true, 0, 3, {"start", "mid", "end", "start", "mid", "end", "start", "mid"}},
        {"the far side of a loop", true, 2.4, 2.6, {"mid"}},
        {"standing still", true, 0.5, 0.5, {}},
        {"backwards", true, 0.6, 0.4, {"mid"}},
        {"once: the end", false, 0.9, 1.5, {"end"}},
        {"once: past the end", false, 1.5, 3, {}},
    };
    // The events are written out of time order on purpose: the expected lists hold only if the
    // clip fires them by time.
    const auto clip = clipFrom(R"({"length": 1, "events": [{"time": 1, "operation": "end"},
        {"time": 0, "operation": "start"}, {"time": 0.5, "operation": "mid"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> fired;
        // For the span 0 to 3 this collects eight events: both "end" and the next loop's "start"
        // fire at 1 and at 2, while the "end" at 3 is left for the following span.
        clip->forEachEventCrossed(c.from, c.to, c.loop,
                                  [&](const ClipEvent& e) { fired.push_back(e.operation); });
        EXPECT_THAT(fired, ElementsAreArray(c.fired));
    }
    // Arguments keep their kind.
    const auto args = clipFrom(
        R"({"events": [{"time": 0, "operation": "a", "arg": 3}, {"time": 0, "operation": "b", "arg": 0.5},
        {"time": 0, "operation": "c", "arg": "x"}, {"time": 0, "operation": "d", "arg": true}, {"time": 0, "operation": "e", "arg": [1, 2, 3]},
        {"time": 0, "operation": "f"}]})");
    // All six events share time 0, so the checks by index also require that events of equal time
    // keep the file's order.
    ASSERT_EQ(args->events.size(), 6u);
    // A whole number stays an integer, a fraction becomes a float and a list of three a vector; an
    // event without an argument holds the empty alternative.
    EXPECT_EQ(args->events[0].argument, Value(3));
    EXPECT_EQ(args->events[1].argument, Value(0.5f));
    EXPECT_EQ(args->events[2].argument, Value(std::string("x")));
    EXPECT_EQ(args->events[3].argument, Value(true));
    EXPECT_EQ(args->events[4].argument, Value(Vector3(1, 2, 3)));
    EXPECT_EQ(args->events[5].argument, Value(std::monostate{}));
}

TEST(ClipData, BrokenClipsNameTheProblem) {
    // Each pair is a clip with one mistake and a piece of the message it must raise. A misspelt
    // key counts as an error too, since ignoring it would leave the designer with a default length
    // and no hint.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"curves": [{"path": "A", "property": "localPosition", "keys": [[1, [0, 0, 0]], [0.5, [1, 1, 1]]]}]})",
         "key times must increase"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": [[0, [0, 0, 0]]]}]})", "property is"},
        {R"({"curves": [{"path": "A", "property": "localScale", "keys": []}]})", "expected a list of keys"},
        {R"({"curves": [{"path": "A", "property": "localScale", "keys": [[0, [1, 1]]]}]})",
         "expected [x, y, z]"},
        {R"({"curves": [{"path": "A", "keys": [[0, [1, 1, 1]]]}]})", "needs a property"},
        {R"({"length": 1, "events": [{"time": 2, "operation": "Late"}]})", "after the clip's end"},
        {R"({"events": [{"time": 0.1}]})", "an event is"},
        {R"({"interpolation": "cubic"})", "interpolation is"},
        {R"({"lenght": 1})", "lenght: unknown key"},
    };
    for (const auto& [json, problem] : cases) {
        SCOPED_TRACE(json);
        try {
            // A clip that loads in spite of its mistake reaches the failure below; only a
            // DataError is accepted as the answer.
            clipFrom(json);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr("inline.clip.json"));
            EXPECT_THAT(e.what(), HasSubstr(problem));
        }
    }
}

// A valid controller that each case below breaks in one place.
nlohmann::json goodController() {
    // Has a hook, a clip, a condition and parameters of two types, because the cases below each
    // reach for one of these. Parsed anew on each call, so a change made by one case can't reach
    // the next.
    return nlohmann::json::parse(R"({
        "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Speed", "type": "float"}],
        "layers": [{"name": "Base", "states": [
            {"name": "Idle", "hooks": [{"type": "TestRecorder", "label": "idle"}]},
            {"name": "Walk", "clip": "anim/test/swing"}],
          "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}]}]}]})");
}

TEST(ControllerData, BrokenControllersNameTheFileThePlaceAndTheProblem) {
    Engine engine;  // clip paths and hook values are read through it
    // `breakIt` edits a copy of the good controller; `where` and `problem` are then both looked
    // for in the error text.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* where;
        const char* problem;
    };
    // The explicit reference return types matter: with a plain auto return the lambdas would hand
    // out copies, and the cases would edit those instead of the document.
    auto transition = [](nlohmann::json& c) -> nlohmann::json& { return c["layers"][0]["transitions"][0]; };
    auto state = [](nlohmann::json& c, int i) -> nlohmann::json& { return c["layers"][0]["states"][i]; };
    const Case cases[] = {
        {"unknown target", [&](auto& c) { transition(c)["to"] = "Run"; }, "transitions[0].to",
         "no state 'Run'"},
        {"unknown parameter", [&](auto& c) { transition(c)["conditions"][0]["parameter"] = "Fly"; },
         "conditions[0].parameter", "no parameter 'Fly'"},
        {"number mode on a bool", [&](auto& c) { transition(c)["conditions"][0]["mode"] = "Greater"; },
         "conditions[0].mode", "use If or IfNot"},
        {"flag mode on a float",
         [&](auto& c) {
             // Replaces the whole condition, so the parameter exists and only the mode doesn't
             // suit a float.
             transition(c)["conditions"][0] = {{"parameter", "Speed"}, {"mode", "If"}};
         },
         "conditions[0].mode", "use Greater, Less"},
        {"no threshold",
         [&](auto& c) {
             // The mode suits a float here, which leaves the absent threshold as the only mistake.
             transition(c)["conditions"][0] = {{"parameter", "Speed"}, {"mode", "Less"}};
         },
         "conditions[0]", "needs a threshold"},
        {"nothing to wait for", [&](auto& c) { transition(c).erase("conditions"); }, "transitions[0]",
         "needs a condition or an exit time"},
        {"any state with an exit time",
         [&](auto& c) {
             // The condition on Walk stays in place, so the transition has something to wait for
             // and the exit time alone is at fault.
             transition(c)["from"] = "Any State";
             transition(c)["hasExitTime"] = true;
         },
         "transitions[0]", "no exit time"},
        {"unknown hook", [&](auto& c) { state(c, 0)["hooks"][0]["type"] = "Jumper"; }, "states[0].hooks[0]",
         "unknown state hook type 'Jumper'"},
        {"unknown hook field", [&](auto& c) { state(c, 0)["hooks"][0]["colour"] = 1; }, "hooks[0].colour",
         "has no such field"},
        {"hook value of the wrong kind", [&](auto& c) { state(c, 0)["hooks"][0]["threshold"] = "high"; },
         "hooks[0].threshold", ""},
        {"missing clip", [&](auto& c) { state(c, 1)["clip"] = "anim/test/none"; }, "states[1].clip",
         "no clip"},
        {"two states of one name", [&](auto& c) { state(c, 1)["name"] = "Idle"; }, "states", "two states"},
        {"misspelt key", [&](auto& c) { state(c, 1)["sped"] = 2; }, "states[1].sped", "unknown key"},
        {"unknown default", [&](auto& c) { c["layers"][0]["defaultState"] = "Run"; }, "defaultState",
         "no state 'Run'"},
        {"speed parameter not a float", [&](auto& c) { state(c, 1)["speedParameter"] = "Walk"; },
         "speedParameter", "no float parameter 'Walk'"},
        {"parameter type", [&](auto& c) { c["parameters"][0]["type"] = "boolean"; }, "parameters[0].type",
         "type is"},
        {"trigger default",
         [&](auto& c) {
             // This also takes away the Walk parameter that the transition uses; the message must
             // still point at the trigger's default.
             c["parameters"][0] = {{"name", "T"}, {"type", "trigger"}, {"default", true}};
         },
         "parameters[0].default", "no default"},
        {"no layers", [&](auto& c) { c.erase("layers"); }, "", "needs a list of layers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = goodController();
        c.breakIt(j);
        try {
            // The engine's assets are passed in so that clip paths are really looked up, which the
            // missing clip case depends on.
            AnimatorController::fromJson(j, "anim/broken.controller.json", &engine.assets());
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr("anim/broken.controller.json"));
            EXPECT_THAT(e.what(), HasSubstr(c.where));
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
    }
    // The unbroken controller must load; otherwise the cases above could be failing for a reason
    // of its own rather than for their change.
    EXPECT_NO_THROW(
        AnimatorController::fromJson(goodController(), "anim/good.controller.json", &engine.assets()));
}

TEST(ControllerData, AssetsLoadOnceAndResolveStatesAndParameters) {
    Engine engine;
    const auto a = engine.assets().load<AnimatorController>("anim/test/Character");
    ASSERT_TRUE(a);
    // Comparing shared pointers compares addresses: the second load must return the same object,
    // not an equal copy.
    EXPECT_EQ(a, engine.assets().load<AnimatorController>("anim/test/Character"));
    EXPECT_EQ(a->name, "Character");
    const AnimatorLayer& base = a->layers[0];
    // A state is found by the hash of its short name as well as by that of its name with the layer
    // in front; both must lead to the same index.
    const int idle = base.findState(Animator::stringToHash("Idle"));
    ASSERT_GE(idle, 0);
    EXPECT_EQ(base.findState(Animator::stringToHash("Base.Idle")), idle);
    EXPECT_EQ(base.states[idle].clip, engine.assets().load<AnimationClip>("anim/test/bob"))
        << "clips are shared assets";
    EXPECT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_EQ(a->findParameter(Animator::stringToHash("Jump")), 1);

    // The shipped generic set loads whole.
    for (const char* clip : {"idle", "walk", "flap", "attack", "die"})
        EXPECT_TRUE(engine.assets().load<AnimationClip>(std::string("anim/common/") + clip)) << clip;
    EXPECT_TRUE(engine.assets().load<AnimatorController>("anim/common/Character"));
}

// Plays each clip on a bare skeleton and compares every part a curve names with its pose before
// playing, so a wrong path or a curve without effect shows up.
TEST(CommonClips, EveryPartTheyNameMovesOnAPrimitiveCharacter) {
    Engine engine;
    GameObject& character = engine.createObject("Character");
    GameObject& body = engine.createObject("Body", &character);
    for (const char* part : {"LegL", "LegR"}) engine.createObject(part, &character);
    for (const char* part : {"ArmL", "ArmR", "WingL", "WingR"})
        engine.createObject(part, &body).transform().setLocalPosition({0, 0.5f, 0});
    auto& player = character.addComponent<LegacyAnimation>();
    for (const char* name : {"idle", "walk", "flap", "attack", "die"}) {
        SCOPED_TRACE(name);
        const auto clip = engine.assets().load<AnimationClip>(std::string("anim/common/") + name);
        ASSERT_TRUE(clip);
        player.clips = {clip};
        std::vector<std::pair<Transform*, anim::RestPose>> parts;
        // Rest poses are taken before play() moves anything. A path that finds no part stops the
        // test here, before the pointer is used.
        for (const ClipCurve& c : clip->curves) {
            Transform* t = findClipTarget(character.transform(), c.path);
            ASSERT_NE(t, nullptr) << c.path;
            parts.emplace_back(t, anim::restPoseOf(*t));
        }
        ASSERT_TRUE(player.play(name));
        // Stops part of the way into the clip, where a swinging part is less likely to be passing
        // through its rest pose. A clip of one second runs for 0.35 s, in steps of 0.05.
        engine.runFor(0.3f * clip->length + 0.05f, 0.05f);
        for (const auto& [t, rest] : parts) {
            SCOPED_TRACE(t->gameObject().name());
            // Either a shift of more than 0.001 or a turn of more than half a degree counts, which
            // keeps rounding errors from passing as movement.
            const bool moved = math::distance(t->localPosition(), rest.position) > 1e-3f ||
                               math::angle(t->localRotation(), rest.rotation) > 0.5f;
            EXPECT_TRUE(moved);
        }
        // Playback is stopped and the parts are put back, so that the next clip's rest poses are
        // not taken from where this one left them.
        player.stop();
        for (const auto& [t, rest] : parts) {
            t->setLocalPosition(rest.position);
            t->setLocalRotation(rest.rotation);
        }
    }
}

}  // namespace
}  // namespace engine::animtest
