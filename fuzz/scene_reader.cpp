// The scene and template reader on arbitrary bytes. The input is a scene document, optionally
// followed by a line "---" and a template document (asset "templates/Input"). The scene is loaded
// into an engine whose asset folder also holds two fixed templates, run for a few frames, copied,
// reloaded and torn down. A bad document must end as a logged load error: any exception that
// escapes, crash, leak or undefined behaviour is a finding.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "FuzzWorkspace.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"

namespace {

using namespace engine;

enum class Mood { Calm, Angry, Asleep };
ENGINE_ENUM_NAMES(Mood, "Calm", "Angry", "Asleep")

struct Wave {
    ENGINE_RECORD_TAG(Wave);
    int count = 0;
    float delay = 0;
    std::vector<Handle<GameObject>> spawns;
};

ENGINE_RECORD(Wave) {
    r.field("count", &Wave::count);
    r.field("delay", &Wave::delay);
    r.field("spawns", &Wave::spawns);
}

int g_spawns = 0;  // per input, so that a listener loop cannot grow the scene without end

// Every kind of designer field, and operations that listeners and delayed calls can reach.
class FuzzProbe : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vector3 offset{0};
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Rect area;
    LayerMask mask;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    std::vector<Wave> waves;
    Handle<GameObject> other;
    Handle<FuzzProbe> peer;
    std::vector<Handle<GameObject>> targets;
    // Shared ownership keeps the template alive for as long as a probe refers to it.
    std::shared_ptr<const Template> spawn;
    IntEvent onHit;
    VoidEvent onPing;

    // The string has to match the name the Ping operation is registered under below.
    void Awake() override {
        if (flag) invokeRepeating("Ping", 0.01f, 0.02f);
    }
    // Both handles are tested each frame because a document may leave them unset and Kill may
    // destroy what they point at. Nothing here stops other from being this object or one of its
    // ancestors, so setParent can be asked for a cycle. flag does double duty as its second
    // argument.
    void Update() override {
        onHit.invoke(count);
        if (peer) peer->transform().setLocalPosition(offset);
        if (other) other->transform().setParent(&transform(), flag);
    }
    void Ping() { onPing.invoke(); }
    void Hit(int n) { count += n; }
    void Say(std::string s) { label = std::move(s); }
    void Move(Vector3 v) { transform().translate(v); }
    // A null argument is ignored. The state is flipped, so a second call on the same object undoes
    // the first.
    void Take(GameObject* g) {
        if (g) g->setActive(!g->activeSelf());
    }
    // The counter moves only for probes that have a template, and the pre-increment lets 15 copies
    // through per input: the 16th call sees 16 < 16 and stops.
    void Spawn() {
        if (spawn && ++g_spawns < 16) engine().instantiate(*spawn, &transform());
    }
    // speed is reused as the delay, so the document chooses it.
    void Kill() { engine().destroy(&gameObject(), speed); }
};

ENGINE_REGISTER_AT_START(FuzzProbe, "FuzzProbe") {
    t.field("count", &FuzzProbe::count);
    t.field("speed", &FuzzProbe::speed);
    t.field("flag", &FuzzProbe::flag);
    t.field("label", &FuzzProbe::label);
    t.field("offset", &FuzzProbe::offset);
    t.field("turn", &FuzzProbe::turn);
    t.field("tint", &FuzzProbe::tint);
    t.field("area", &FuzzProbe::area);
    t.field("mask", &FuzzProbe::mask);
    t.field("mood", &FuzzProbe::mood);
    t.field("numbers", &FuzzProbe::numbers);
    t.field("waves", &FuzzProbe::waves);
    t.field("other", &FuzzProbe::other);
    t.field("peer", &FuzzProbe::peer);
    t.field("targets", &FuzzProbe::targets);
    t.field("spawn", &FuzzProbe::spawn);
    t.field("onHit", &FuzzProbe::onHit);
    t.field("onPing", &FuzzProbe::onPing);
    t.op("Ping", &FuzzProbe::Ping);
    t.op("Hit", &FuzzProbe::Hit);
    t.op("Say", &FuzzProbe::Say);
    t.op("Move", &FuzzProbe::Move);
    t.op("Take", &FuzzProbe::Take);
    t.op("Spawn", &FuzzProbe::Spawn);
    t.op("Kill", &FuzzProbe::Kill);
}

constexpr const char* kCoin = R"({"name": "Coin", "tag": "Coin",
  "components": [{"type": "FuzzProbe", "count": 1, "other": "Shine", "onPing": [{"target": "", "op": "Hit", "arg": 2}]}],
  "children": [{"name": "Shine", "transform": {"position": [0, 1, 0]}}]})";

// Covers a template nested inside another: Egg is a Coin whose Shine child is switched off by an
// override.
constexpr const char* kNest = R"({"name": "Nest",
  "components": [{"type": "FuzzProbe", "spawn": "templates/Coin", "targets": ["", "Egg"]}],
  "children": [{"template": "templates/Coin", "name": "Egg", "overrides": {"Shine": {"active": false}}}]})";

// The asset folder: two fixed templates beside what each input writes.
struct SceneWorkspace : fuzz::Workspace {
    SceneWorkspace() : fuzz::Workspace("scene") {
        write("templates/Coin.prefab.json", kCoin);
        write("templates/Nest.prefab.json", kNest);
    }
};

}  // namespace

FUZZ_TARGET(scene_reader) {
    static const SceneWorkspace workspace;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n---\n");
    workspace.write("scenes/Fuzz.scene.json", input.substr(0, split));
    if (split == std::string_view::npos)
        workspace.remove("templates/Input.prefab.json");
    else
        workspace.write("templates/Input.prefab.json", input.substr(split + 5));

    g_spawns = 0;
    EngineConfig config;
    config.assetDir = workspace.root();
    Engine engine(config);
    if (engine.loadSceneNow("Fuzz")) {
        engine.runFrames(3, 1 / 30.0f);
        const auto roots = engine.rootObjects();
        if (!roots.empty()) engine.instantiate(*roots.front());
        if (roots.size() > 1) engine.instantiate(*roots.back(), &roots.front()->transform());
        for (GameObject* g : engine.rootObjects()) g->broadcastMessage("Spawn");
        engine.step(1.0f);
        engine.reloadActiveScene();
        engine.step(1 / 30.0f);
    }
    if (auto tpl = engine.assets().load<Template>("templates/Input")) {
        if (GameObject* g = engine.instantiate(*tpl)) {
            engine.instantiate(*g);
            engine.destroy(g);
        }
        engine.runFrames(2, 1 / 30.0f);
    }
    return 0;
}
