// What a player meets in each dragon scene, entered through the main menu's buttons as a player
// enters it: the tutorial guide only in level 1, a health chip with the real health in numbered
// levels and none in quick scenes, and every placed monster moving over 10 s as its movement type
// says. Level 1's straw dummies burn when breathed at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppOptionsForTests.h"
#include "ShippedLevels.h"
#include "app/runner/GameApp.h"
#include "e2e/FreshGameState.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/data/Template.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/PathTween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/level/GameController.h"
#include "game/level/StrawDummy.h"
#include "game/monsters/BossMoveAI.h"
#include "game/monsters/FightController.h"
#include "game/monsters/MonsterBatControl.h"
#include "game/monsters/MonsterBoarControl.h"
#include "game/monsters/MonsterDragonControl.h"
#include "game/monsters/MonsterGhostControl.h"
#include "game/monsters/MonsterKeeperControl.h"
#include "game/monsters/MonsterRockControl.h"
#include "game/monsters/QuickMonster.h"
#include "game/state/GameData.h"
#include "platform/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

using dragon::GameData;
using engine::Vector3;

const std::string kStartButton = "LevelUI/Canvas/PointPanel/StartButton";
const std::string kGuide = "LevelUI/Canvas/CommonPanel/Guide";
const std::string kHealthChip = "LevelUI/Canvas/CommonPanel/HealthChip";

// How a placed monster is moved: by its own movement type, or by the scene around it.
enum class Moves { Walks, Loops, AttacksOnTheSpot, Stands, Breathes, Lunges, Pursues, WaitsForTheArena };

const char* movesName(Moves m) {
    static const char* names[] = {"walks and turns",     "loops without turning",
                                  "attacks on the spot", "stands",
                                  "breathes fire",       "lunges and goes back",
                                  "pursues after 4 s",   "waits for the player in its arena"};
    return names[int(m)];
}

// The kinds' own movement types, read as the shared numbers (the dragon monster has its own).
Moves byMoveType(const dragon::MonsterControl& m) {
    int type = 3;
    if (auto* k = dynamic_cast<const dragon::MonsterDragonControl*>(&m)) {
        using T = dragon::MonsterDragonControl::PathType;
        if (k->MoveType == T::FireBreath) return Moves::Breathes;
        if (k->MoveType == T::FireBall || k->MoveType == T::None) return Moves::Stands;
        type = int(k->MoveType);
    }
    if (auto* k = dynamic_cast<const dragon::MonsterBatControl*>(&m)) type = int(k->MoveType);
    if (auto* k = dynamic_cast<const dragon::MonsterBoarControl*>(&m)) {
        if (k->MoveType == dragon::MonsterBoarControl::PathType::Fixed) return Moves::Stands;  // no attacks
        type = int(k->MoveType);
    }
    if (auto* k = dynamic_cast<const dragon::MonsterGhostControl*>(&m)) type = int(k->MoveType);
    if (auto* k = dynamic_cast<const dragon::MonsterKeeperControl*>(&m)) type = int(k->MoveType);
    if (auto* k = dynamic_cast<const dragon::MonsterRockControl*>(&m)) type = int(k->MoveType);
    switch (type) {
        case 0:
            return Moves::Walks;
        case 1:
            return Moves::Loops;
        case 2:
            return Moves::AttacksOnTheSpot;
        default:
            return Moves::Stands;
    }
}

float yawDelta(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// One placed monster watched for 10 s.
struct Watch {
    engine::Handle<engine::GameObject> body;
    std::string name;
    Moves moves;
    Vector3 start{0};
    float yaw0 = 0;       // its facing once awake (after its first turn)
    float travelled = 0;  // farthest from the start
    float turned = 0;     // largest yaw away from yaw0
    bool attacked = false, breathed = false, hiddenAtFirst = false, shownLater = false;
    float lungedTo = 1e9f, cameBackTo = -1e9f;  // local x: least, and greatest after the lunge
};

class PlayerViewTest : public testing::Test {
protected:
    /// A run of the game from the main menu on a save of its own with these values (none: a new
    /// player's).
    void launch(const std::string& run, const std::map<std::string, int>& save = {}) {
        app::AppOptions o = e2etest::baseOptions(dir_, run);
        o.headless = true;
        o.fixedDt = 1.0f / 60.0f;
        o.scene = "MainScene";
        o.seed = 5;
        if (!save.empty()) {
            auto store = platform::PreferenceStore::open(o.dataDir);
            for (const auto& [key, value] : save) store->setInt(key, value);
        }
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->iterate());
    }
    engine::Engine& engine() { return *app_->engine(); }
    void click(const std::string& path) {
        ASSERT_TRUE(engine().system<engine::UiSystem>().click(path)) << path;
        frames(1);
    }
    bool shown(const std::string& path) {
        engine::GameObject* go = engine().find(path);
        return go && go->activeInHierarchy();
    }
    std::string label(const std::string& path) {
        engine::GameObject* go = engine().find(path);
        auto* t = go ? go->getComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<no label at " + path + ">";
    }
    /// Past the start card of the scene just loaded.
    void start() {
        for (int i = 0; i < 120 && !shown(kStartButton); ++i) frames(1);
        ASSERT_TRUE(shown(kStartButton)) << engine().activeSceneName();
        click(kStartButton);
    }
    /// What the player sees of the HUD right after the start card.
    void expectHud(bool guide, bool quick, int health) {
        EXPECT_EQ(shown(kGuide), guide) << "the tutorial guide";
        EXPECT_EQ(shown(kHealthChip), !quick) << "the health chip";
        if (!quick) {
            EXPECT_EQ(label(kHealthChip + "/CurrentBlood"), std::to_string(health));
            EXPECT_EQ(label(kHealthChip + "/MaxBlood"), std::to_string(health));
        }
    }

    /// Every placed monster watched over 10 s, each through a camera of its own so that it wakes
    /// as it would when the player came by, while the dragon stays at the start.
    void expectMonstersMoveAsTheirTypesSay() {
        // (Level 1 has only straw dummies.)
        std::map<const engine::GameObject*, Moves> movedByScene;
        for (auto* f : engine().findObjectsOfType<dragon::FightController>())
            if (f->Monster) movedByScene[&f->Monster->gameObject()] = Moves::Lunges;
        for (auto* q : engine().findObjectsOfType<dragon::QuickMonster>(true))
            if (q->monster) movedByScene[&q->monster->gameObject()] = Moves::Pursues;
        for (auto* b : engine().findObjectsOfType<dragon::BossMoveAI>())
            if (b->P_Cat) movedByScene[b->P_Cat.get()] = Moves::WaitsForTheArena;

        std::vector<Watch> watches;
        for (auto* m : engine().findObjectsOfType<dragon::MonsterControl>(true)) {
            Watch w;
            w.body = &m->gameObject();
            w.name = m->gameObject().path();
            auto it = movedByScene.find(&m->gameObject());
            w.moves = it != movedByScene.end() ? it->second : byMoveType(*m);
            w.start = m->transform().position();
            w.hiddenAtFirst = !m->gameObject().activeInHierarchy();
            watches.push_back(w);
            auto& eye = engine().createObject("Spectator " + w.name);
            eye.transform().setPosition(w.start + Vector3(0, 1.5f, -9));
            eye.transform().lookAt(w.start);
            eye.addComponent<engine::Camera>();
        }

        for (int frame = 0; frame < 600; ++frame) {
            frames(1);
            for (Watch& w : watches) {
                engine::GameObject* go = w.body.get();
                if (!go) continue;
                w.shownLater = w.shownLater || go->activeInHierarchy();
                const engine::Transform& t = go->transform();
                w.travelled = std::max(w.travelled, engine::math::distance(t.position(), w.start));
                if (frame == 60) w.yaw0 = t.eulerAngles().y;
                if (frame > 60) w.turned = std::max(w.turned, yawDelta(t.eulerAngles().y, w.yaw0));
                if (auto* a = go->getComponent<engine::Animator>())
                    w.attacked = w.attacked || a->getCurrentAnimatorStateInfo(0).isTag("Attack");
                if (auto* d = go->getComponent<dragon::MonsterDragonControl>(); d && d->pas)
                    w.breathed = w.breathed || d->pas->particleCount() > 0;
                if (w.moves == Moves::Lunges) {
                    const float x = t.localPosition().x;
                    if (x < w.lungedTo) w.lungedTo = x;
                    if (w.lungedTo < -1.2f) w.cameBackTo = std::max(w.cameBackTo, x);
                }
            }
        }

        for (const Watch& w : watches) {
            SCOPED_TRACE(engine().activeSceneName() + ": " + w.name + " " + movesName(w.moves));
            switch (w.moves) {
                case Moves::Walks:
                    EXPECT_GT(w.travelled, 0.5f) << "walks its path";
                    EXPECT_GT(w.turned, 90.0f) << "turns on the way back";
                    break;
                case Moves::Loops:
                    EXPECT_GT(w.travelled, 0.5f) << "goes round its loop";
                    EXPECT_LT(w.turned, 1.0f) << "without turning";
                    break;
                case Moves::AttacksOnTheSpot:
                    EXPECT_LT(w.travelled, 0.05f);
                    EXPECT_TRUE(w.attacked) << "an attack within 10 s";
                    break;
                case Moves::Stands:
                case Moves::WaitsForTheArena:
                    EXPECT_LT(w.travelled, 0.05f);
                    break;
                case Moves::Breathes:
                    EXPECT_LT(w.travelled, 0.05f);
                    EXPECT_TRUE(w.breathed) << "its jet opens within 10 s";
                    break;
                case Moves::Lunges:
                    EXPECT_LT(w.lungedTo, -1.2f) << "lunges into the lane";
                    EXPECT_GT(w.cameBackTo, 3.9f) << "and goes back out of it";
                    break;
                case Moves::Pursues:
                    EXPECT_TRUE(w.hiddenAtFirst && w.shownLater) << "appears after 4 s";
                    break;
            }
        }
    }

    /// The dragon yard with a crystal keeper walking back and forth 2 units in front of the
    /// dragon's start, biting for `damage`; too tough to be beaten by a landing.
    engine::GameObject* yardWithAWalkingKeeper(int damage) {
        app::AppOptions o = e2etest::baseOptions(dir_, "yard");
        o.headless = true;
        o.fixedDt = 1.0f / 60.0f;
        o.scene = "DragonTest";
        app_ = std::make_unique<app::GameApp>(o);
        if (!app_->setUp()) return nullptr;
        auto keeperTemplate = engine().assets().load<engine::Template>("monsters/Keeper");
        if (!keeperTemplate) return nullptr;
        engine::GameObject* keeper =
            engine().instantiate(*keeperTemplate, Vector3(4, 1.3f, 0), engine::Quaternion(1, 0, 0, 0));
        auto* walker = keeper->getComponent<dragon::MonsterKeeperControl>();
        walker->MoveType = dragon::MonsterKeeperControl::PathType::Liner;
        walker->Damage = damage;
        walker->CurrentBlood = 1000;
        walker->SetVec2 = {0, -90, 0};
        walker->SetVec = {0, 90, 0};
        walker->PathSet->waypoints = {{-2, 0, 0}};
        walker->PathSet->loopType = engine::PathLoop::Yoyo;
        walker->PathSet->loops = -1;
        walker->PathSet->duration = 1.5f;
        frames(30);
        EXPECT_TRUE(walker->PathSet->isPlaying()) << "woke when the yard's camera saw it";
        return keeper;
    }

    testsupport::TempDir dir_;
    e2etest::FreshGameState fresh_;  // fresh again once app_ is gone
    std::unique_ptr<app::GameApp> app_;
};

// A new player's first quick plays: no tutorial and no health, whichever scene the draw picks.
TEST_F(PlayerViewTest, QuickScenesFromANewSaveShowNoGuideAndNoHealth) {
    launch("fresh");
    const auto& quick = e2etest::shippedLevels().quickScenes();
    std::set<std::string> seen;
    for (int play = 0; play < 12 && seen.size() < quick.size(); ++play) {
        click("Canvas/ItemsPanel/QuickPlayButton");
        frames(2);
        const std::string scene = engine().activeSceneName();
        ASSERT_NE(std::find(quick.begin(), quick.end(), scene), quick.end()) << scene;
        start();
        frames(2);
        SCOPED_TRACE(scene);
        expectHud(/*guide=*/false, /*quick=*/true, 0);
        if (seen.insert(scene).second) expectMonstersMoveAsTheirTypesSay();
        // Caught while standing still, or still running: out either way.
        if (shown("LevelUI/Canvas/LosePanel")) {
            click("LevelUI/Canvas/LosePanel/ExitButton");
        } else {
            click("LevelUI/Canvas/CommonPanel/PauseButton");
            click("LevelUI/Canvas/PausePanel/ExitButton");
        }
        frames(2);
        ASSERT_EQ(engine().activeSceneName(), "MainScene");
    }
    EXPECT_EQ(seen.size(), quick.size()) << "every quick scene was drawn";
}

// Every numbered level from the level list at dragon level 5 (health 55): the guide in level 1
// only, the real health on the chip, and each placed monster moving as its type says.
TEST_F(PlayerViewTest, NumberedLevelsShowTheGuideOnlyInLevelOneAndTheRealHealth) {
    const auto& levels = e2etest::shippedLevels().levels();
    const int count = static_cast<int>(levels.size());
    launch("levels", {{"GameCurrentLevel", count + 1}, {"PlayerLevel1", 5}});
    for (int level = 1; level <= count; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameData::SetHeartNumber(GameData::kMaxHearts);  // a heart for every level, five at most
        click("Canvas/ItemsPanel/PlayButton");
        click("Canvas/LevelsPanel/Grid/Level" + std::to_string(level));
        frames(2);
        ASSERT_EQ(engine().activeSceneName(), levels[level - 1]);
        start();
        frames(2);
        expectHud(/*guide=*/level == 1, /*quick=*/false, 55);
        expectMonstersMoveAsTheirTypesSay();
        if (GameData::GameEnd) {
            ADD_FAILURE() << "the dragon standing at the start was lost";
            return;
        }
        click("LevelUI/Canvas/CommonPanel/PauseButton");
        click("LevelUI/Canvas/PausePanel/ExitButton");
        frames(2);
        ASSERT_EQ(engine().activeSceneName(), "MainScene");
    }
}

// A level started directly (--scene, the level flags left as they start) is not level 1 either.
TEST_F(PlayerViewTest, ALevelStartedDirectlyShowsNoGuide) {
    for (const char* scene : {"Scene3", "QuickScene1"}) {
        SCOPED_TRACE(scene);
        app::AppOptions o = e2etest::baseOptions(dir_, scene);
        o.headless = true;
        o.fixedDt = 1.0f / 60.0f;
        o.scene = scene;
        app_ = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(app_->setUp());
        start();
        frames(2);
        EXPECT_FALSE(shown(kGuide));
        app_.reset();
    }
}

// Level 1's card says to take the flame and breathe at the straw dummies: they catch fire, with
// flames to see and the fire sound to hear, and are gone a moment later.
TEST_F(PlayerViewTest, LevelOnesStrawDummiesBurnWhenBreathedAt) {
    launch("dummies");
    click("Canvas/ItemsPanel/PlayButton");
    click("Canvas/LevelsPanel/Grid/Level1");
    frames(2);
    ASSERT_EQ(engine().activeSceneName(), "Scene1");
    start();
    std::vector<engine::Handle<dragon::StrawDummy>> dummies;
    for (auto* d : engine().findObjectsOfType<dragon::StrawDummy>()) dummies.emplace_back(d);
    ASSERT_EQ(dummies.size(), 2u);

    // Along the meadow, over the pit and the step, past the flame, to just before the dummies.
    engine::InputSource& input = engine::Input::source();
    auto dragonX = [&] { return engine().find("PlayerDragon")->transform().position().x; };
    auto walkTo = [&](float x) {
        input.setStick({1, 0});
        for (int i = 0; i < 900 && dragonX() < x; ++i) frames(1);
        input.setStick({0, 0});
    };
    auto jump = [&] {
        input.setDeviceButton(1, true);
        frames(1);
        input.setDeviceButton(1, false);
        input.setStick({1, 0});
        frames(70);
    };
    walkTo(8.6f);
    jump();
    walkTo(15.0f);
    jump();
    walkTo(23.0f);
    frames(20);
    ASSERT_GT(dragon::GameController::Instance()->AttackNumber, 0) << "took the flame";

    auto* audio = engine::Audio::recording();
    ASSERT_NE(audio, nullptr);
    const int fireSounds = audio->playCount("audio/fire");
    input.setDeviceButton(0, true);
    frames(1);
    input.setDeviceButton(0, false);
    bool flames = false;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        flames = flames || engine().find("StrawBurn(Clone)") != nullptr;
    }
    for (const auto& d : dummies) EXPECT_TRUE(!d || d->burning()) << "each dummy caught fire";
    EXPECT_TRUE(flames) << "flames to see";
    EXPECT_GT(audio->playCount("audio/fire"), fireSounds) << "the fire to hear";
    frames(120);
    for (const auto& d : dummies) EXPECT_FALSE(d) << "and burnt away";
}

// A crystal keeper walks back and forth in front of the yard's start; the dragon walks into it and keeps
// pushing. Each touch hurts and throws the dragon up and back out of it, so it is hurt now and
// then, not drained while it overlaps the keeper; let go, it gets away unhurt.
TEST_F(PlayerViewTest, TouchingAMonsterThrowsTheDragonBackOutOfIt) {
    engine::GameObject* keeper = yardWithAWalkingKeeper(4);
    ASSERT_NE(keeper, nullptr);
    engine::GameObject* dragonBody = engine().find("PlayerDragon");
    auto* level = dragon::GameController::Instance();
    ASSERT_EQ(level->CurrentBlood, 35);

    engine::InputSource& input = engine::Input::source();
    input.setStick({1, 0});  // straight at it, and on pushing
    int hits = 0, last = level->CurrentBlood;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        if (level->CurrentBlood < last) ++hits;
        last = level->CurrentBlood;
    }
    EXPECT_GE(hits, 1) << "touching it from the ground hurts";
    EXPECT_LE(hits, 4) << "each hit throws the dragon out: 2.5 s of pushing is a few hits";
    EXPECT_GT(level->CurrentBlood, 0);
    input.setStick({0, 0});  // let go
    frames(30);
    const int after = level->CurrentBlood;
    frames(60);
    EXPECT_EQ(level->CurrentBlood, after) << "let go, it is hurt no more";
    const Vector3 d = dragonBody->transform().position(), k = keeper->transform().position();
    EXPECT_TRUE(std::abs(d.x - k.x) > 1.0f || d.y > k.y + 1.0f) << "not inside the keeper";
}

// The menu shows the saved progress: the stars of cleared levels filled, the hearts full, and the
// dragon in the look of its level.
TEST_F(PlayerViewTest, TheMenuShowsClearedLevelsFullHeartsAndTheDragonsLevel) {
    auto scalesOf = [&] {
        auto* body = engine().find("MenuDragon/Model/Body/BodyMesh");
        auto* r = body ? body->getComponent<engine::MeshRenderer>() : nullptr;
        return r && r->sharedMaterial() ? r->sharedMaterial()->color : engine::Color();
    };
    launch("new");
    const engine::Color young = scalesOf();
    app_.reset();

    launch("progress", {{"GameCurrentLevel", 3}, {"PlayerLevel1", 6}});
    frames(15);
    EXPECT_EQ(label("Canvas/TopBar/HeartsChip/HeartTime"), "FULL");
    click("Canvas/ItemsPanel/PlayButton");
    const int count = static_cast<int>(e2etest::shippedLevels().levels().size());
    for (int level = 1; level <= count; ++level) {
        auto* stars = engine().find("Canvas/LevelsPanel/Grid/Level" + std::to_string(level) + "/Stars");
        ASSERT_NE(stars, nullptr);
        const float alpha = stars->getComponent<engine::Text>()->color().a;
        if (level < 3)
            EXPECT_FLOAT_EQ(alpha, 1) << "level " << level << " is cleared: its stars are filled";
        else
            EXPECT_LT(alpha, 0.9f) << "level " << level << " is not cleared yet";
    }
    const engine::Color grown = scalesOf();
    EXPECT_GT(std::abs(grown.r - young.r) + std::abs(grown.g - young.g) + std::abs(grown.b - young.b), 0.3f)
        << "a dragon of level 6 looks other than a new one";
}

// A keeper's bite empties the health; the player pays for a revival while the keeper walks on
// and the stick still pushes at it. The revived dragon flickers and the keeper cannot hurt it for
// a moment: time to get away.
TEST_F(PlayerViewTest, ARevivalNextToTheMonsterThatCaughtTheDragonGivesTimeToGetAway) {
    engine::GameObject* keeper = yardWithAWalkingKeeper(40);
    ASSERT_NE(keeper, nullptr);
    auto* level = dragon::GameController::Instance();
    engine::Input::source().setStick({1, 0});
    for (int i = 0; i < 200 && !GameData::GameEnd; ++i) frames(1);
    ASSERT_TRUE(GameData::GameEnd) << "caught";
    frames(60);
    // The yard has no panels: what the revival panel's button does once the diamonds are paid.
    GameData::PlayerDead = false;
    GameData::GameEnd = false;
    level->RevivalPlayer();
    int hits = 0;
    for (int i = 0; i < int(level->RevivalGrace * 60) - 2; ++i) {
        frames(1);
        if (level->CurrentBlood < level->MaxBlood) ++hits;
    }
    EXPECT_EQ(hits, 0) << "no bite during the grace, the stick still pushing";
    EXPECT_FALSE(GameData::GameEnd);
}

}  // namespace
