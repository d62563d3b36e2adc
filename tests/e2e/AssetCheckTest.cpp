// Every shipped scene and template loads and runs its first seconds with no error or warning;
// every animation event, delayed call by name and animator parameter the code relies on exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"
#include "game/dragon/DragonFixture.h"
#include "game/tiles/core/BrixObjectPool.h"

namespace {

namespace fs = std::filesystem;
using dragon::testing_support::DragonTest;

std::string stem(const std::string& assetPath) { return fs::path(assetPath).filename().string(); }

std::vector<std::string> shipped(const char* suffix) {
    engine::Engine e;
    return e.assets().list("", suffix);
}

std::string problems(const engine::LogCapture& log) {
    std::string out;
    for (const auto& l : log.lines())
        if (l.level != engine::LogLevel::Info) out += "\n  " + l.text;
    return out;
}

/// The clip events of an object's animators and clip players that no behaviour of it receives.
std::vector<std::string> unheardEvents(const engine::GameObject& go) {
    std::vector<std::string> out;
    auto heard = [&](const std::string& op) {
        for (const auto& c : go.components())
            if (c->typeInfo() && c->typeInfo()->findOperation(op)) return true;
        return false;
    };
    auto check = [&](const engine::AnimationClip* clip) {
        if (!clip) return;
        for (const auto& ev : clip->events)
            if (!heard(ev.operation)) out.push_back(go.path() + ": " + clip->name + " calls " + ev.operation);
    };
    if (auto* a = go.getComponent<engine::Animator>(); a && a->controller())
        for (const auto& layer : a->controller()->layers)
            for (const auto& state : layer.states) check(state.clip.get());
    if (auto* l = go.getComponent<engine::LegacyAnimation>()) {
        check(l->clip.get());
        for (const auto& c : l->clips) check(c.get());
    }
    return out;
}

class AssetCheckTest : public DragonTest {};

TEST_F(AssetCheckTest, EveryScenePlaysItsFirstSecondsCleanly) {
    const auto scenes = shipped(".scene.json");
    ASSERT_FALSE(scenes.empty());
    for (const std::string& path : scenes) {
        const std::string name = stem(path);
        SCOPED_TRACE(name);
        dragon::GameData::resetLevelFlags();
        dragon::GameData::IsQuickMode = name.rfind("QuickScene", 0) == 0;
        resetEngine();
        engine::LogCapture log;
        ASSERT_TRUE(engine().loadSceneNow(name)) << problems(log);
        // Long enough for monsters to wake, attack and breathe, and for the start card to open.
        engine().runFor(7.0f, 1.0f / 30.0f);
        EXPECT_EQ(problems(log), "");
        std::vector<std::string> unheard;
        for (const auto& go : engine().objects()) {
            auto u = unheardEvents(*go);
            unheard.insert(unheard.end(), u.begin(), u.end());
        }
        EXPECT_TRUE(unheard.empty()) << testing::PrintToString(unheard);
    }
}

TEST_F(AssetCheckTest, EveryTemplateInstantiatesCleanly) {
    const auto templates = shipped(".prefab.json");
    ASSERT_FALSE(templates.empty());
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        resetEngine();
        // A tile takes its model from the pool every tile scene holds.
        if (path.rfind("tiles/", 0) == 0) engine().createObject("Pool").addComponent<Brix::BrixObjectPool>();
        engine::LogCapture log;
        auto tpl = engine().assets().load<engine::Template>(path);
        ASSERT_TRUE(tpl) << problems(log);
        ASSERT_TRUE(engine().instantiate(*tpl)) << problems(log);
        engine().runFrames(2, 1.0f / 30.0f);
        EXPECT_EQ(problems(log), "");
    }
}

// A delayed call names an operation of the calling class; a renamed operation would make the
// call fail only when it comes due, so every name written in the game code is checked here.
TEST_F(AssetCheckTest, EveryDelayedCallNamesAnOperationOfItsClass) {
    const fs::path src = fs::path(ENGINE_ASSET_DIR).parent_path() / "src" / "game";
    const std::regex call(R"re(invoke(Repeating)?\(\s*"([A-Za-z_]\w*)")re");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        const std::string cls = entry.path().stem().string();
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
            const std::string op = (*it)[2];
            const engine::TypeInfo* type = engine::TypeRegistry::instance().find(cls);
            ASSERT_TRUE(type) << entry.path() << " calls " << op << " but " << cls << " is not registered";
            EXPECT_TRUE(type->findOperation(op))
                << cls << " calls " << op << " by name, but has no such operation";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// What the monster and boss code sets on each model's animator.
TEST_F(AssetCheckTest, MonsterAnimatorsDeclareEveryParameterTheCodeSets) {
    struct Model {
        const char* path;
        std::vector<const char*> parameters;
    };
    const std::vector<const char*> bat = {"Right Punch Attack", "Shockwave Attack", "Spin Attack Once"};
    const std::vector<const char*> keeper = {"Left Punch Attack", "Hit Ground Attack", "Spell Cast"};
    const std::vector<const char*> ghost = {"Bite Attack", "Cast Spell", "Surround Attack"};
    auto with = [](std::vector<const char*> v, std::initializer_list<const char*> more) {
        v.insert(v.end(), more);
        return v;
    };
    const Model models[] = {
        {"monsters/Bat", with(bat, {"Walk", "Die"})},
        {"monsters/Boar", {"Walk", "Die"}},
        {"monsters/Dragon", with(keeper, {"Walk", "Die", "Fire Breath Attack"})},
        {"monsters/Ghost", with(ghost, {"Walk", "Die"})},
        {"monsters/Keeper", with(keeper, {"Walk", "Die"})},
        {"monsters/Rock", with(bat, {"Walk", "Die"})},
        // Bosses also run on their kind's run bool.
        {"monsters/KeeperBoss", with(keeper, {"Walk", "Die", "Run"})},
        {"monsters/RockBoss", with(bat, {"Walk", "Die", "Move"})},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.path);
        auto tpl = engine().assets().load<engine::Template>(m.path);
        ASSERT_TRUE(tpl);
        engine::GameObject* go = engine().instantiate(*tpl);
        ASSERT_TRUE(go);
        auto* anim = go->getComponent<engine::Animator>();
        ASSERT_TRUE(anim && anim->controller());
        for (const char* p : m.parameters)
            EXPECT_GE(anim->controller()->findParameter(engine::Animator::stringToHash(p)), 0) << p;
        EXPECT_TRUE(anim->keepStateOnDisable) << "off screen it must not start over";
    }
}

}  // namespace
