// Scene and template data: load errors that point at the fault, template copies whose references
// point into each copy, copies of live objects, event lists and messages by operation name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CoreProbes.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"

namespace coretest {
namespace {

using namespace engine;
using Calls = std::vector<std::string>;
using testing::HasSubstr;

class SceneData : public CoreTest {
protected:
    // Follows a path from a root object down, such as "T1/Barrel/Scope". A failed expectation
    // prints the path, so the output tells which object or probe was missing.
    Probe& probeAt(std::string_view path) {
        GameObject* g = engine().find(path);
        EXPECT_NE(g, nullptr) << path;
        Probe* p = g ? g->getComponent<Probe>() : nullptr;
        EXPECT_NE(p, nullptr) << path;
        return *p;
    }
};

// ---------------------------------------------------------------- load errors

struct ErrorCase {
    // Serves as the printed value and, stripped to letters and digits, as the test's name, so two
    // cases must differ in those characters.
    const char* what;
    // Held as a bare pointer, so the text must outlive the suite; string literals and the static
    // string of the deep scene do.
    const char* scene;
    std::vector<std::string> fragments;  // the file, the object path, the field, the problem
    const char* templateText = nullptr;  // written as templates/Bad
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class LoadError : public SceneData, public testing::WithParamInterface<ErrorCase> {};

// 100 000 nested lists: reading, copying or freeing that recursively ends the process.
const std::string& deeplyNestedScene() {
    // Static because an ErrorCase keeps the c_str() of this string. The brackets balance, 100 000
    // opened and 100 000 closed, so the text is well-formed JSON and its depth is what stops the
    // reader first.
    static const std::string text =
        R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "label": )" +
        std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
    return text;
}

// One broken scene per case: the load must return false, log an error that locates the fault, and
// leave neither objects nor lifecycle calls behind.
TEST_P(LoadError, NamesTheFileTheObjectAndTheField) {
    const ErrorCase& c = GetParam();
    writeScene("Bad", c.scene);
    if (c.templateText) writeTemplate("templates/Bad", c.templateText);
    LogCapture log;
    EXPECT_FALSE(engine().loadSceneNow("Bad")) << c.what;
    ASSERT_GE(log.count(LogLevel::Error), 1) << c.what;
    // Takes the last line logged and looks for every fragment in it, so the file, object, field
    // and problem must come together in one message, and nothing may be logged after it.
    const std::string line = log.lines().back().text;
    for (const auto& f : c.fragments) EXPECT_THAT(line, HasSubstr(f)) << c.what;
    EXPECT_TRUE(engine().objects().empty()) << "a failed load leaves nothing behind";
    EXPECT_TRUE(calls().empty()) << "and wakes nothing";
}

// A field of a known component is named by type, as 'Probe.nosuch'; a component whose type is
// unknown goes by its zero-based place, so the second one is 'components[1]'. Mood has three
// names, numbered 0 to 2, which makes 3 the first number past them. A fault inside a template is
// reported against the template's file, with a path that starts at its root: that root has no name
// in the data and is called Bad after the file, giving 'Bad/Inner'.
INSTANTIATE_TEST_SUITE_P(
    Faults, LoadError,
    testing::Values(
        ErrorCase{
            "unknown type",
            R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Probe"}, {"type": "NoSuchType"}]}]}]})",
            {"scenes/Bad.scene.json", "object 'Root/Kid'", "field 'components[1]'",
             "unknown type 'NoSuchType'"}},
        ErrorCase{
            "unknown field",
            R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Probe", "nosuch": 1}]}]}]})",
            {"scenes/Bad.scene.json", "object 'Root/Kid'", "field 'Probe.nosuch'", "unknown field"}},
        ErrorCase{
            "unknown operation in an event listener",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "onPing": [{"target": "Root", "op": "Fly"}]}]}]})",
            {"scenes/Bad.scene.json", "object 'Root'", "field 'Probe.onPing'", "'Fly'"}},
        ErrorCase{
            "unknown operation of a named component",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "onPing": [{"target": "Root", "component": "Echo", "op": "Fly"}]}, {"type": "Echo"}]}]})",
            {"object 'Root'", "field 'Probe.onPing'", "Echo has no operation 'Fly'"}},
        ErrorCase{
            "listener constant the operation cannot take",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "onPing": [{"target": "Root", "op": "Move", "arg": "north"}]}]}]})",
            {"object 'Root'", "field 'Probe.onPing'", "'Move' takes vector"}},
        ErrorCase{
            "one argument for an operation of two",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "onPing": [{"target": "Root", "op": "Aim", "arg": 7}]}]}]})",
            {"object 'Root'", "field 'Probe.onPing'", "'Aim' takes int and bool"}},
        ErrorCase{
            "two arguments for an operation of one",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "onPing": [{"target": "Root", "component": "Probe", "op": "Hit", "args": [1, 2]}]}]}]})",
            {"object 'Root'", "field 'Probe.onPing'", "'Hit' takes int"}},
        ErrorCase{
            "three arguments",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "onPing": [{"target": "Root", "op": "Aim", "args": [1, true, 3]}]}]}]})",
            {"object 'Root'", "field 'Probe.onPing'", "a list of two constants"}},
        ErrorCase{"malformed JSON",
                  "{\"objects\": [\n  {\"name\": \"Root\",, }\n]}",
                  {"scenes/Bad.scene.json", "malformed JSON", "line 2"}},
        ErrorCase{
            "dangling reference",
            R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Probe", "other": "Root/Missing"}]}]}]})",
            {"scenes/Bad.scene.json", "object 'Root/Kid'", "field 'Probe.other'", "'Root/Missing'"}},
        ErrorCase{
            "reference to an object without the component",
            R"({"objects": [{"name": "Root"}, {"name": "User", "components": [{"type": "Probe", "peer": "Root"}]}]})",
            {"object 'User'", "field 'Probe.peer'", "'Root' has no component"}},
        ErrorCase{"wrong kind of value",
                  R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "hits": "many"}]}]})",
                  {"object 'Root'", "field 'Probe.hits'", "expected a whole number"}},
        ErrorCase{
            "enumeration number past its names",
            R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "mood": 3}]}]})",
            {"scenes/Bad.scene.json", "object 'Root'", "field 'Probe.mood'", "value 3 is out of range"}},
        ErrorCase{"negative enumeration number",
                  R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "mood": -1}]}]})",
                  {"object 'Root'", "field 'Probe.mood'", "out of range"}},
        ErrorCase{"unknown enumeration name",
                  R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "mood": "Furious"}]}]})",
                  {"object 'Root'", "field 'Probe.mood'", "expected one of Calm, Angry, Asleep"}},
        ErrorCase{"unknown object key",
                  R"({"objects": [{"name": "Root", "colour": "red"}]})",
                  {"object 'Root'", "field 'colour'", "unknown key"}},
        ErrorCase{"unknown layer name",
                  R"({"objects": [{"name": "Root", "layer": "Lava"}]})",
                  {"object 'Root'", "field 'layer'"}},
        ErrorCase{
            "unknown template",
            R"({"objects": [{"template": "templates/Nope", "name": "T"}]})",
            {"scenes/Bad.scene.json", "object 'T'", "field 'template'", "no template 'templates/Nope'"}},
        ErrorCase{
            "fault inside a template's own file",
            R"({"objects": [{"template": "templates/Bad"}]})",
            {"templates/Bad.prefab.json", "object 'Bad/Inner'", "field 'Probe.speed'", "expected a number"},
            R"({"children": [{"name": "Inner", "components": [{"type": "Probe", "speed": true}]}]})"},
        ErrorCase{"values nested without bound",
                  deeplyNestedScene().c_str(),
                  {"scenes/Bad.scene.json", "nest deeper than 512 levels"}},
        ErrorCase{"position beyond the float range",
                  R"({"objects": [{"name": "Root", "transform": {"position": [0, 1e308, 0]}}]})",
                  {"object 'Root'", "field 'transform.position'", "beyond the float range"}},
        ErrorCase{"float field beyond the float range",
                  R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "speed": -3.5e38}]}]})",
                  {"object 'Root'", "field 'Probe.speed'", "beyond the float range"}},
        ErrorCase{"whole number beyond 32 bits",
                  R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "hits": 1e10}]}]})",
                  {"object 'Root'", "field 'Probe.hits'", "out of the 32-bit range"}},
        ErrorCase{
            "override of a child the template lacks",
            R"({"objects": [{"template": "templates/Bad", "name": "T", "overrides": {"Ghost": {"tag": "X"}}}]})",
            {"scenes/Bad.scene.json", "object 'T'", "field 'overrides'", "no child 'Ghost'"},
            R"({"children": [{"name": "Inner"}]})"},
        ErrorCase{
            "override adding children that are no list",
            R"({"objects": [{"template": "templates/Bad", "name": "T", "overrides": {"Inner": {"children": 3}}}]})",
            {"scenes/Bad.scene.json", "object 'T/Inner'", "field 'children'", "expected a list of objects"},
            R"({"children": [{"name": "Inner"}]})"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "unknown
        // type" becomes "unknowntype". Names must stay unique after this.
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for a negative char.
        std::erase_if(n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return n;
    });

TEST_F(SceneData, TemplatesThatFanOutStopAtTheObjectCapInsteadOfBuildingForEver) {
    // Seven levels of eight: 2.4 million objects if nothing stopped it.
    for (int level = 1; level < 7; ++level) {
        // The files L1 to L6 each list eight instances of the next level, so a single L1 would
        // unfold to 1 + 8 + 64 + 512 + 4096 + 32 768 + 262 144 = 299 593 objects, far past the cap
        // set below.
        std::string kids;
        for (int i = 0; i < 8; ++i)
            kids += std::string(i ? ", " : "") + R"({"template": "templates/L)" + std::to_string(level + 1) +
                    R"("})";
        writeTemplate("templates/L" + std::to_string(level), R"({"children": [)" + kids + "]}");
    }
    // The last level ends the chain and carries a probe, so a build that woke anything would show
    // up in calls().
    writeTemplate("templates/L7", R"({"components": [{"type": "Probe"}]})");
    writeScene("Fan", R"({"objects": [{"template": "templates/L1", "name": "Fan"}]})");
    // A second engine is needed because the cap is part of the configuration. It shares the
    // fixture's asset folder and so reads the templates just written.
    EngineConfig config;
    config.assetDir = assetDir();
    config.maxObjectsPerLoad = 5000;  // the shipped cap is 100 000; the path is the same
    Engine small(config);
    LogCapture log;
    EXPECT_FALSE(small.loadSceneNow("Fan"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "at most 5000 objects"));
    // The objects built before the cap was hit must be gone as well, not just the ones past it.
    EXPECT_TRUE(small.objects().empty());
    EXPECT_TRUE(calls().empty());
}

TEST_F(SceneData, ACopyOfObjectsNestedWithoutBoundIsRefusedNotRecursedInto) {
    // Builds a single chain of 5001 objects, each Link the child of the one before. The depth is
    // well past the limit of 128 but small enough for the test to build and tear down.
    GameObject* top = &engine().createObject("Chain");
    GameObject* link = top;
    for (int i = 0; i < 5000; ++i) link = &engine().createObject("Link", link);
    // Counted before the copy, so the last check can show that the refusal left no half-made
    // objects.
    const size_t before = engine().objects().size();
    LogCapture log;
    EXPECT_EQ(engine().instantiate(*top), nullptr);
    // Refused while the original is read (tens of thousands of levels would end the process
    // there), not later while the copy is built.
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "nest deeper than 128 levels"));
    // A message about the field 'children' would belong to the building stage, so its absence
    // tells the two stages apart.
    EXPECT_FALSE(log.contains("field 'children'"));
    EXPECT_EQ(engine().objects().size(), before);
}

TEST_F(SceneData, AnEnumerationReadsByNameOrByNumber) {
    // One object gives the name and the other the position counted from zero, so 1 stands for
    // Angry.
    writeScene("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": "Asleep"}]},
                                     {"name": "B", "components": [{"type": "Probe", "mood": 1}]}]})");
    ASSERT_TRUE(start("S"));
    EXPECT_EQ(GameObject::find("A")->getComponent<Probe>()->mood, Mood::Asleep);
    EXPECT_EQ(GameObject::find("B")->getComponent<Probe>()->mood, Mood::Angry);
}

// ---------------------------------------------------------------- templates

constexpr const char* kTurret = R"({
    // References inside a template name paths below its root; "" is the root itself.
    "name": "Turret",
    "components": [{"type": "Probe", "other": "Barrel", "peer": "Turret/Barrel", "list": ["", "Barrel"],
                    "onPing": [{"target": "Barrel", "op": "Hit", "arg": 2}]}],
    "children": [{"name": "Barrel", "components": [{"type": "Probe", "other": ""}]}]
})";

// Two copies of one template, so a reference that leaked from one into the other would be noticed.
TEST_F(SceneData, EveryTemplateCopyGetsReferencesIntoItself) {
    writeTemplate("templates/Turret", kTurret);
    auto tpl = engine().assets().load<Template>("templates/Turret");
    ASSERT_TRUE(tpl);
    GameObject* a = engine().instantiate(*tpl);
    GameObject* b = engine().instantiate(*tpl, Vector3(5, 0, 0), math::euler(0, 90, 0));
    ASSERT_TRUE(a && b);
    // instantiate adds "(Clone)" to the template's name, where instantiateCompiled keeps the plain
    // name.
    EXPECT_EQ(a->name(), "Turret(Clone)");
    EXPECT_EQ(b->transform().position(), Vector3(5, 0, 0));
    for (GameObject* copy : {a, b}) {
        Probe* root = copy->getComponent<Probe>();
        GameObject* barrel = &copy->transform().find("Barrel")->gameObject();
        // The template writes "Barrel" here and "Turret/Barrel" for peer. Both lead to the same
        // child, since a path may also begin with the root's own name.
        EXPECT_EQ(root->other.get(), barrel);
        EXPECT_EQ(root->peer.get(), barrel->getComponent<Probe>());
        // The empty path in the list stands for the root, so the first entry is the copy itself.
        EXPECT_EQ(root->list, (std::vector<Handle<GameObject>>{copy, barrel}));
        EXPECT_EQ(barrel->getComponent<Probe>()->other.get(), copy);
    }
    // Invoked on the first copy alone: its Barrel takes the constant 2, and the second copy's
    // Barrel must stay at 0.
    a->getComponent<Probe>()->onPing.invoke();
    EXPECT_EQ(a->transform().find("Barrel")->gameObject().getComponent<Probe>()->hits, 2);
    EXPECT_EQ(b->transform().find("Barrel")->gameObject().getComponent<Probe>()->hits, 0);
}

TEST_F(SceneData, ATemplateInstanceInASceneTakesOverridesAndCanBeReferenced) {
    writeTemplate("templates/Turret", kTurret);
    // T1 changes the template in three ways: its own component entry changes fields of the root's
    // probe, "overrides" reaches the child Barrel by name, and "children" in there adds Scope. T2
    // uses the same template without those overrides, as the control.
    writeScene("S", R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"template": "templates/Turret", "name": "T1", "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Probe", "hits": 5, "list": ["T1", "T1/Barrel", "Target"], "onPing": []}],
         "overrides": {"Barrel": {"tag": "Gun", "components": [{"type": "Probe", "other": "Target"}],
                                  "children": [{"name": "Scope", "components": [{"type": "Probe", "other": "T1"}]}]}}},
        {"template": "templates/Turret", "name": "T2",
         "components": [{"type": "Probe", "onPing": [{"target": "Target", "op": "Ping"}]}]},
        {"name": "Watcher", "components": [{"type": "Probe", "other": "T1/Barrel"}]}]})");
    ASSERT_TRUE(start("S"));
    GameObject* t1 = engine().find("T1");
    GameObject* target = engine().find("Target");
    ASSERT_TRUE(t1 && target);
    GameObject* barrel = engine().find("T1/Barrel");
    Probe& root = probeAt("T1");
    EXPECT_EQ(t1->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(root.hits, 5);
    // The entry for Probe on T1 is merged into the template's probe and does not replace it, so
    // other still points to Barrel although T1 never mentions it.
    EXPECT_EQ(root.other.get(), barrel) << "what the instance leaves alone stays as the template has it";
    // Lists are replaced as a whole: the template's two entries give way to these three. The paths
    // are read in the scene, which is how "Target" can be reached from inside an instance.
    EXPECT_EQ(root.list, (std::vector<Handle<GameObject>>{t1, barrel, target}));
    // An empty list in the instance counts as a value and removes the template's listener.
    EXPECT_EQ(root.onPing.persistentCount(), 0u);
    EXPECT_EQ(barrel->tag(), "Gun");
    // Barrel's reference pointed to the template's root; the override leads out of the instance to
    // a scene object.
    EXPECT_EQ(probeAt("T1/Barrel").other.get(), target);
    EXPECT_EQ(probeAt("Watcher").other.get(), barrel);
    ASSERT_EQ(barrel->transform().childCount(), 1);
    EXPECT_EQ(probeAt("T1/Barrel/Scope").other.get(), t1) << "a child an override adds reads in the scene";
    // The child added for T1 belongs to that instance and must not have been written into the
    // shared template.
    EXPECT_EQ(engine().find("T2/Barrel")->transform().childCount(), 0);

    Probe& t2 = probeAt("T2");
    // One listener and not two: the instance's list takes the place of the template's and is not
    // appended to it. Were both kept, invoking would also add 2 to the hits of T2's Barrel.
    ASSERT_EQ(t2.onPing.persistentCount(), 1u);
    t2.onPing.invoke();
    EXPECT_EQ(countOf("Target", "Ping"), 1);
    EXPECT_EQ(probeAt("T2/Barrel").hits, 0) << "the replaced listener is gone";
}

TEST_F(SceneData, ATemplateMadeInCodeCanBeInstantiated) {
    // Nothing is read from disk here: the path and file are plain labels set by hand, and the
    // object data goes straight into root().
    Template tpl;
    tpl.path = "generated/Pot";
    tpl.file = "generated pattern";
    tpl.root() = nlohmann::json::parse(R"({"name": "Pot", "components": [{"type": "Probe", "other": "Lid"}],
                                         "children": [{"name": "Lid"}]})");
    GameObject* pot = engine().instantiate(tpl);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->getComponent<Probe>()->other.get(), &pot->transform().find("Lid")->gameObject());
}

TEST_F(SceneData, ABrokenTemplateInstantiatesToNothingAndSaysWhy) {
    writeTemplate("templates/Bad", R"({"components": [{"type": "Probe", "other": "Nowhere"}]})");
    auto tpl = engine().assets().load<Template>("templates/Bad");
    // Loading succeeds although "Nowhere" does not exist, because references are resolved when a
    // copy is made. A test of a broken reference therefore has to instantiate.
    ASSERT_TRUE(tpl);
    // Capturing starts after the load, so the errors checked below come from instantiate.
    LogCapture log;
    EXPECT_EQ(engine().instantiate(*tpl), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "templates/Bad.prefab.json"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Nowhere'"));
    // The root had to exist before its reference could fail, so this checks that the partial copy
    // was removed.
    EXPECT_TRUE(engine().objects().empty());
}

// ---------------------------------------------------------------- copies of live objects

constexpr const char* kSource = R"({"objects": [
    {"name": "Outside", "components": [{"type": "Probe"}]},
    {"name": "Src", "tag": "Enemy", "layer": 3,
     "transform": {"position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [
        {"type": "Probe", "hits": 3, "speed": 1.5, "label": "x", "other": "Outside", "peer": "Src/Kid",
         "list": ["Src", "Src/Kid", "Outside"],
         "onHit": [{"target": "Src/Kid", "op": "Hit", "pass": true},
                   {"target": "Outside", "op": "Ping"},
                   {"target": "Src/Kid", "component": "Probe", "op": "Take", "arg": {"object": "Src"}}]},
        {"type": "Echo", "enabled": false}],
     "children": [{"name": "Kid", "components": [{"type": "Probe", "other": "Src"}]}]}]})";

// The source mixes references inside its own tree (Src, Src/Kid) with one outside it (Outside).
// The rule under test is that the first kind is led to the matching object of the copy and the
// second is left as it is.
TEST_F(SceneData, ACopyOfALiveObjectCopiesFieldsAndRemapsReferencesIntoTheCopy) {
    writeScene("S", kSource);
    ASSERT_TRUE(start("S"));
    GameObject* src = engine().find("Src");
    GameObject* outside = engine().find("Outside");
    ASSERT_TRUE(src && outside);
    src->getComponent<Probe>()->hits = 4;  // live state, not what the file said

    GameObject* copy = engine().instantiate(*src);
    ASSERT_NE(copy, nullptr);
    GameObject* kid = &copy->transform().find("Kid")->gameObject();
    Probe& p = *copy->getComponent<Probe>();
    EXPECT_EQ(copy->name(), "Src(Clone)");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_EQ(p.hits, 4);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.label, "x");
    EXPECT_EQ(p.other.get(), outside) << "a reference outside the copied tree stays";
    EXPECT_EQ(p.peer.get(), kid->getComponent<Probe>());
    // One list holds both kinds, so the choice has to be made for each entry, with the order kept.
    EXPECT_EQ(p.list, (std::vector<Handle<GameObject>>{copy, kid, outside}));
    EXPECT_EQ(kid->getComponent<Probe>()->other.get(), copy);
    EXPECT_FALSE(copy->getComponent<Echo>()->enabled());
    // Position and rotation are compared with a tolerance, since they may pass through float
    // arithmetic on the way; the scale of 2 is expected to be exact.
    EXPECT_LT(glm::length(copy->transform().position() - src->transform().position()), 1e-5f);
    EXPECT_LT(math::angle(copy->transform().rotation(), src->transform().rotation()), 1e-3f);
    EXPECT_EQ(copy->transform().localScale(), Vector3(2));

    calls().clear();
    // The passed 6 reaches the first listener, Outside gets its Ping, and the third listener hands
    // over its constant object. That constant was Src and must now be the copy, hence
    // "Take(Src(Clone))".
    p.onHit.invoke(6);
    EXPECT_EQ(callsOf("Kid"), (Calls{"Hit(6)", "Take(Src(Clone))"}));
    EXPECT_EQ(kid->getComponent<Probe>()->hits, 6);
    // Still 0, so the first listener's target was remapped too and the copy's event does not act
    // on the original's Kid.
    EXPECT_EQ(probeAt("Src/Kid").hits, 0) << "the original's child is not the copy's";
    EXPECT_EQ(callsOf("Outside"), (Calls{"Ping"}));
}

// Holder registers count and ref through its part, and the data names them directly on the
// component. Reading from a scene and copying a live object are both checked, because each has to
// reach through the part.
TEST_F(SceneData, FieldsOfAPartReadCopyAndRemapAsTheComponentsOwn) {
    writeScene("S", R"({"objects": [
        {"name": "Src", "components": [{"type": "Holder", "count": 3, "ref": "Src/Kid"}],
         "children": [{"name": "Kid"}]}]})");
    ASSERT_TRUE(start("S"));
    GameObject* src = engine().find("Src");
    ASSERT_NE(src, nullptr);
    const Holder& h = *src->getComponent<Holder>();
    EXPECT_EQ(h.part.count, 3);
    EXPECT_EQ(h.part.ref.get(), engine().find("Src/Kid"));

    GameObject* copy = engine().instantiate(*src);
    ASSERT_NE(copy, nullptr);
    const Holder& c = *copy->getComponent<Holder>();
    EXPECT_EQ(c.part.count, 3);
    // The scene wrote "Src/Kid", yet the copy's handle must lead to its own Kid, as a handle held
    // directly by the component would.
    EXPECT_EQ(c.part.ref.get(), &copy->transform().find("Kid")->gameObject()) << "into the copy";
}

TEST_F(SceneData, ACopyUnderAParentKeepsItsLocalPlacement) {
    writeScene("S", kSource);
    ASSERT_TRUE(start("S"));
    GameObject* outside = engine().find("Outside");
    // Moved away from the origin so that local and world placement differ; otherwise the check
    // below could not tell which one was kept.
    outside->transform().setPosition(Vector3(10, 0, 0));
    GameObject* copy = engine().instantiate(*engine().find("Src/Kid"), &outside->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &outside->transform());
    // Kid sits at local zero under Src and stays at local zero under Outside, which puts it at x =
    // 10 in the world and not at the x = 1 it had before.
    EXPECT_EQ(copy->transform().localPosition(), Vector3(0));
    // Src is the parent of the copied object and so lies outside the copied tree; the reference is
    // kept and not remapped.
    EXPECT_EQ(copy->getComponent<Probe>()->other.get(), engine().find("Src")) << "its reference led outside";
}

// ---------------------------------------------------------------- event lists and messages

TEST_F(SceneData, EventListenersCallWithTheirConstantOrThePassedValue) {
    writeScene("S", R"({"objects": [
        {"name": "Receiver", "components": [{"type": "Probe"}, {"type": "Echo"}]},
        {"name": "Sender", "components": [{"type": "Probe", "onHit": [
            {"target": "Receiver", "op": "Hit", "arg": 7},
            {"target": "Receiver", "op": "Hit", "pass": true},
            {"target": "Receiver", "op": "Say", "arg": "hello"},
            {"target": "Receiver", "op": "Say", "pass": true},
            {"target": "Receiver", "op": "Scale", "arg": 2},
            {"target": "Receiver", "op": "Flag", "arg": true},
            {"target": "Receiver", "op": "Move", "arg": [1, 2, 3]},
            {"target": "Receiver", "op": "Take", "arg": {"object": "Sender"}},
            {"target": "Receiver", "op": "Ping"},
            {"target": "Receiver", "component": "Echo", "op": "Ping"},
            {"target": "Receiver", "op": "SetActive", "arg": false}]}]}]})");
    ASSERT_TRUE(start("S"));
    Probe& sender = probeAt("Sender");
    GameObject* receiver = engine().find("Receiver");
    int runtime = 0;
    // A listener added in code joins those from the data; its id is what removes it later.
    const int id = sender.onHit.addListener([&](int v) { runtime += v; });
    // Drops the calls from starting the scene, so the expected list begins with the event.
    calls().clear();

    sender.onHit.invoke(3);
    // Eleven listeners give twelve entries. Ping without a component reaches both Probe and Echo,
    // while the one that names Echo adds a single "Echo.Ping". The passed 3 arrives as a number
    // for Hit and as text for Say, and the last listener switches the object off, which ends the
    // list with OnDisable.
    EXPECT_EQ(callsOf("Receiver"),
              (Calls{"Hit(7)", "Hit(3)", "Say(hello)", "Say(3)", "Scale(2)", "Flag(true)", "Move(1,2,3)",
                     "Take(Sender)", "Ping", "Echo.Ping", "Echo.Ping", "OnDisable"}));
    EXPECT_FALSE(receiver->activeSelf());
    EXPECT_EQ(runtime, 3);

    sender.onHit.removeListener(id);
    receiver->setActive(true);
    // From here on the listeners from the data have a target that no longer exists, and invoking
    // the event must cope with that.
    engine().destroyImmediate(receiver);
    sender.onHit.invoke(1);
    // Unchanged, because the code listener was removed before the second invoke; otherwise the sum
    // would be 4.
    EXPECT_EQ(runtime, 3);
}

TEST_F(SceneData, ListenersAndMessagesCallOperationsOfTwoArguments) {
    // The second listener writes its constants as 3.0 and 0: a number without a fraction is taken
    // for the int, and zero becomes false for the bool.
    writeScene("S", R"({"objects": [
        {"name": "Receiver", "components": [{"type": "Probe"}]},
        {"name": "Sender", "components": [{"type": "Probe", "onPing": [
            {"target": "Receiver", "op": "Aim", "args": [7, true]},
            {"target": "Receiver", "component": "Probe", "op": "Aim", "args": [3.0, 0]}]}]}]})");
    ASSERT_TRUE(start("S"));
    calls().clear();
    probeAt("Sender").onPing.invoke();
    EXPECT_EQ(callsOf("Receiver"), (Calls{"Aim(7,true)", "Aim(3,false)"}));

    calls().clear();
    GameObject& receiver = *engine().find("Receiver");
    // sendMessage goes to the whole object and returns how many receivers ran the operation; call,
    // used below, addresses one component and returns whether it ran.
    EXPECT_EQ(receiver.sendMessage("Aim", 2, false), 1);
    EXPECT_TRUE(probeAt("Receiver").call("Aim", 4, true));
    EXPECT_FALSE(probeAt("Receiver").call("Aim", 4)) << "one argument is not enough";
    EXPECT_FALSE(probeAt("Receiver").call("Hit", 1, 2)) << "nor are two for an operation of one";
    // Two entries for four attempts: the calls with the wrong number of arguments ran nothing, not
    // even with a default filled in.
    EXPECT_EQ(callsOf("Receiver"), (Calls{"Aim(2,false)", "Aim(4,true)"}));

    // A scene copy keeps the two constants.
    GameObject* copy = engine().instantiate(*engine().find("Sender"));
    calls().clear();
    // Receiver lies outside the copied Sender, so the copy's listeners still act on the same
    // object.
    copy->getComponent<Probe>()->onPing.invoke();
    EXPECT_EQ(callsOf("Receiver"), (Calls{"Aim(7,true)", "Aim(3,false)"}));
}

TEST_F(SceneData, SendMessageReachesEveryComponentWithTheOperation) {
    GameObject& go = engine().createObject("Many");
    // Two probes on one object, since a message must reach every component that has the operation
    // and not stop at the first of its kind.
    go.addComponent<Probe>();
    go.addComponent<Probe>();
    go.addComponent<Echo>();
    go.addComponent<Keeper>();
    Probe& kid = addProbe("Kid", &go);
    calls().clear();

    // Three receivers: both probes and the Echo. Keeper registers no operation and is passed over
    // without an error.
    EXPECT_EQ(go.sendMessage("Ping"), 3);
    EXPECT_EQ(callsOf("Many"), (Calls{"Ping", "Ping", "Echo.Ping"}));
    // sendMessage stays on the object itself; going down to the children takes broadcastMessage.
    EXPECT_TRUE(callsOf("Kid").empty());

    // Again three, but different ones: the two probes on Many and the one on Kid. Echo has no Hit.
    EXPECT_EQ(go.broadcastMessage("Hit", 2), 3);
    EXPECT_EQ(kid.hits, 2);
    // An operation that nobody has is answered with a count of 0.
    EXPECT_EQ(go.sendMessage("Nothing"), 0);

    LogCapture log;
    // Here the operation exists but takes an int. The vector is not converted: no receiver is
    // counted, and the log names the operation and the object.
    EXPECT_EQ(go.sendMessage("Hit", Vector3(1)), 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Hit' on 'Many' cannot take a vector"));

    // None of these components registers SetActive; the object answers it itself and counts as one
    // receiver.
    EXPECT_EQ(go.sendMessage("SetActive", false), 1);
    EXPECT_FALSE(go.activeSelf());
}

}  // namespace
}  // namespace coretest
