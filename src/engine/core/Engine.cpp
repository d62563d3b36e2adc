/*
 * Runs the object world frame by frame: step() advances the clock, runs waiting Starts, fixed
 * steps, updates, delayed calls, routines and the systems' hooks, and endOfFrame() carries out the
 * destroys and the scene change asked for meanwhile. Template and scene builds stay staged, out of
 * finds and activation, until commitStaged() activates them from their roots. Activation calls
 * Awake and OnEnable and queues components for runStarts(), which moves them to the per-frame
 * lists. Callbacks may destroy, disable or reparent what is being walked, so many loops go by
 * index and test handles again after a call.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"

namespace engine {
namespace {

// Not owned. The constructor, start() and step() each set it, so with several engines alive the
// static helpers reach the one that was stepped last.
Engine* g_current = nullptr;
// Engines alive, oldest first: the one made current when the current one goes away.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> live;
    return live;
}

std::vector<std::function<void(Engine&)>>& startupHooks() {
    // A function-local static is built on first use, so a hook can be added even from a static
    // initialiser in another source file.
    static std::vector<std::function<void(Engine&)>> hooks;
    return hooks;
}

// Holds the place of a component that left a dispatch list during a frame (its calls do nothing),
// so that the per-frame loops need no test before each call.
class Vacancy final : public Component {};
Component* vacancy() {
    static Vacancy v;
    return &v;
}

}  // namespace

// One requested destroy, with either the object or the component set. The handle goes empty if its
// target dies first by another path, and the entry then does nothing. `due` is in scaled game
// time, and -1 marks an entry already carried out.
struct Engine::PendingDestroy {
    Handle<GameObject> object;
    Handle<Component> component;
    double due = 0;
};

// The seed is read from config_, because the parameter has already been moved from. The three
// frame lists get the vacancy as filler, while the start queue gets none, so runStarts() has to
// test its entries for null.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      lists_{SlotList<Component>(&Component::updateSlot_, vacancy()),
             SlotList<Component>(&Component::fixedUpdateSlot_, vacancy()),
             SlotList<Component>(&Component::lateUpdateSlot_, vacancy())},
      startQueue_(&Component::startSlot_),
      scheduler_(time_) {
    previous_ = g_current;
    g_current = this;
    liveEngines().push_back(this);
    assets_ = std::make_unique<Assets>(config_.assetDir, [](bool error, const std::string& text) {
        if (error)
            Log::error(text);
        else
            Log::warning(text);
    });
    Screen::setSize(config_.screenWidth, config_.screenHeight);
    // Reads through assets_, so it has to come after that is made.
    loadSettings();
    for (auto& l : lists_) l.reserve(256);
    startQueue_.reserve(256);
}

// Roots are destroyed with their callbacks. Staged objects, such as kept prototypes, are not among
// rootObjects(), so the second loop releases them, and it calls neither OnDisable nor OnDestroy.
Engine::~Engine() {
    // Callbacks run during the teardown must reach this engine through the static helpers, even if
    // another one is current. That other one is put back at the end.
    Engine* const outer = g_current;
    g_current = this;
    // Objects first: their OnDisable/OnDestroy still talk to the systems.
    for (GameObject* root : rootObjects()) destroyNow(*root);
    while (!objects_.empty()) releaseObject(*objects_.back());
    scheduler_.endRoutines();
    // The order list holds bare pointers to what systems_ owns, so it is emptied first.
    systemOrder_.clear();
    systems_.clear();
    // Not previous_: that engine may be gone already, and a newer one may be the current one.
    std::erase(liveEngines(), this);
    // With three engines alive and the youngest current, destroying the youngest makes the second
    // current, while destroying the oldest leaves the youngest current.
    g_current = outer != this ? outer : (liveEngines().empty() ? nullptr : liveEngines().back());
}

// Ends the program when there is no engine; code that may run without one has to use
// currentOrNull().
Engine& Engine::current() {
    if (!g_current) {
        Log::error("no engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

void Engine::loadSettings() {
    Layers::resetCollisions();  // a matrix read by an earlier engine is not this game's
    // A missing file is no error and leaves the settings empty. A file that does not parse is
    // logged, and neither layer names nor the collision matrix are read.
    auto text = assets_->loadText("game");
    if (!text) return;
    try {
        settings_ = parseDataFile(*text, "game.json");
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        return;
    }
    if (auto it = settings_.find("layers"); it != settings_.end() && it->is_object()) {
        for (auto l = it->begin(); l != it->end(); ++l) {
            // The range is tested in 64 bits before the value is narrowed to int, where 4294967297
            // would turn into layer 1. Entries outside 0 to kCount - 1, or not whole numbers, are
            // skipped without a message.
            if (!l.value().is_number_integer() || l.value().get<int64_t>() < 0 ||
                l.value().get<int64_t>() >= Layers::kCount)
                continue;
            Layers::setName(l.value().get<int>(), l.key());
        }
    }
    if (auto it = settings_.find("collisionMatrix"); it != settings_.end()) {
        try {
            Layers::readCollisionMatrix(*it, "game.json");
        } catch (const DataError& e) {
            Log::error("{}", e.what());
        }
    }
}

// Hooks stay registered for the life of the program and run once per engine. One added after an
// engine has started is not run for that engine.
void Engine::addStartupHook(std::function<void(Engine&)> hook) { startupHooks().push_back(std::move(hook)); }

bool Engine::start(std::string_view firstScene) {
    g_current = this;
    if (!started_) {
        // Set before the hooks run, so a hook that steps the engine does not set them all off
        // again.
        started_ = true;
        for (auto& h : startupHooks()) h(*this);
    }
    return loadSceneNow(firstScene);
}

// ---------------------------------------------------------------- frame

void Engine::step(float dt) {
    g_current = this;
    if (!started_) {
        started_ = true;
        for (auto& h : startupHooks()) h(*this);
    }
    // Written as a negation so that NaN, which fails every comparison, also becomes 0 and cannot
    // spread into the clocks.
    if (!(dt >= 0)) dt = 0;
    TimeState& t = time_;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // The cap comes before the scale. With a maximum of 0.1 and a timeScale of 0.5, a stall of 2
    // seconds adds 2 to unscaledTime but only 0.05 to time, which also limits how many fixed steps
    // this frame has to catch up on.
    const float capped = std::min(dt, t.maximumDeltaTime);
    t.deltaTime = capped * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    forEachSystem([&](System& s) { s.beginFrame(); });
    runStarts();
    fixedUpdates();
    // A second pass, because fixed steps may have enabled new components: they get Start and their
    // first Update in this same frame. What is first enabled from Update onwards waits for the
    // next frame's first pass.
    runStarts();
    dispatch(0, &Component::Update);
    scheduler_.runDelayedCalls();
    scheduler_.runRoutines();
    forEachSystem([&](System& s) { s.lateTick(t.deltaTime); });
    dispatch(2, &Component::LateUpdate);
    forEachSystem([&](System& s) { s.afterLateUpdate(); });
    forEachSystem([&](System& s) { s.render(); });
    endOfFrame();
}

void Engine::runFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) step(dt);
}

void Engine::runFor(float seconds, float dt) {
    // Rounds up to whole frames: 0.1 seconds at a dt of 0.04 is 2.5, so 3 frames run. The small
    // subtraction keeps a quotient that rounding left a hair above a whole number from costing an
    // extra frame. `dt` must be above zero.
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    runFrames(frames, dt);
}

void Engine::fixedUpdates() {
    TimeState& t = time_;
    // Scaled time is fed in, so a timeScale of 0 adds nothing. With a fixed step of 0.02 and 0.01
    // left over, a frame of 0.035 makes 0.045: two steps run and 0.005 carries over.
    t.accumulator += t.deltaTime;
    // The tolerance lets a step run when rounding left the sum just short of it, which can leave a
    // tiny negative rest that is set to 0 after the loop. fixedDeltaTime must be above zero, or
    // the loop would not end.
    while (t.accumulator + 1e-7 >= t.fixedDeltaTime) {
        t.accumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        dispatch(1, &Component::FixedUpdate);
        forEachSystem([&](System& s) { s.fixedStep(t.fixedDeltaTime); });
        t.inFixedStep = false;
    }
    if (t.accumulator < 0) t.accumulator = 0;
}

void Engine::runStarts() {
    // The size is read on every turn, so a component enabled by another's Start is started in this
    // same pass. Removing an entry leaves a null in its place, which keeps the index valid until
    // the queue is cleared.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        startQueue_.remove(*c);
        if (c->started_ || !c->onEnabled_) continue;  // queued again when enabled
        // Set before the call: if Start switches the component off and on again, enableComponent()
        // puts it on the frame lists instead of queueing a second Start.
        c->started_ = true;
        Handle<Component> h(c);
        c->Start();
        // Frame calls begin once Start has run (and only if Start left it enabled).
        if (h && c->onEnabled_) addToLists(*c);
    }
    startQueue_.clear();
}

#if defined(__GNUC__) && !defined(__clang__)
// A guess at the callee's type only adds a compare: the lists hold every kind of behaviour.
__attribute__((optimize("no-devirtualize-speculatively")))
#endif
void Engine::dispatch(int list, void (Component::*)()) {
    // The per-frame hot path. The lists hold started components only, and a vacancy where one
    // left during the frame, so each entry is called without a test. Bounds are taken once:
    // what a call adds lands past `n` and waits for the next frame. The buffer is checked after
    // each call (a call may grow the list and move it) without the next load waiting on it.
    auto run = [](const std::vector<Component*>& l, auto call) {
        Component* const* data = l.data();
        const size_t n = l.size();
        for (size_t i = 0; i < n; ++i) {
            call(data[i]);
            if (l.data() != data) [[unlikely]]
                data = l.data();
        }
    };
    switch (list) {
        case 0:
            run(lists_[0].items(), [](Component* c) { c->Update(); });
            break;
        case 1:
            run(lists_[1].items(), [](Component* c) { c->FixedUpdate(); });
            break;
        default:
            run(lists_[2].items(), [](Component* c) { c->LateUpdate(); });
            break;
    }
}

void Engine::endOfFrame() {
    // Destroys come first so that compactLists() closes the gaps they leave. The scene change
    // comes last, when the frame's walks over the lists are over.
    runPendingDestroys(0);
    scheduler_.retireDelayedCalls();
    compactLists();
    if (scenePending_) {
        // Cleared before the load, so that a request made while the new scene comes alive stays
        // set for the end of the next frame.
        scenePending_ = false;
        replaceScene(pendingScene_);
    }
}

// Handles the entries from index `from` on. The end of a frame passes 0 for all of them, while
// replaceScene() passes the old length to reach only what its new objects asked for.
void Engine::runPendingDestroys(size_t from) {
    if (pendingDestroys_.size() > from) {
        const double now = time_.time;
        // Index loop: OnDestroy may ask for more destroys, which then run this frame too.
        for (size_t i = from; i < pendingDestroys_.size(); ++i) {
            if (pendingDestroys_[i].due > now + 1e-9) continue;
            // Copied out and emptied before the destroy, because a callback may append to the
            // vector and move its storage. An emptied entry has nothing left to destroy if it is
            // met again.
            PendingDestroy d = pendingDestroys_[i];
            pendingDestroys_[i].due = -1;  // done
            pendingDestroys_[i].object.reset();
            pendingDestroys_[i].component.reset();
            if (GameObject* g = d.object.get())
                destroyNow(*g);
            else if (Component* c = d.component.get())
                destroyComponentNow(*c);
        }
        // Also drops entries whose target died by another path before its time came.
        std::erase_if(pendingDestroys_,
                      [](const PendingDestroy& d) { return d.due < 0 || (!d.object && !d.component); });
    }
}

// ---------------------------------------------------------------- objects

GameObject& Engine::newObject(std::string name, GameObject* parent, bool staged) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *go;
    ref.staged_ = staged;
    // The object knows its own index in objects_, which lets releaseObject() take it out without a
    // search.
    ref.slot_ = objects_.size();
    objects_.push_back(std::move(go));
    byName_.add(ref.name_, ref);
    byTag_.add(ref.tag_, ref);
    if (parent) ref.transform().attach(&parent->transform(), -1);
    return ref;
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    // There is no staged phase here: the object becomes active at once unless its parent is
    // inactive.
    GameObject& go = newObject(std::move(name), parent, false);
    activationChanged(go);
    return go;
}

GameObject* Engine::instantiate(const Template& tpl, Transform* parent) {
    SceneBuilder b(*this, tpl.file);
    GameObject* root = nullptr;
    try {
        root = b.buildTemplate(tpl, parent);
        b.resolve();
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return nullptr;
    }
    // Named before the commit, so that Awake already sees the final name.
    root->setName(tpl.name() + "(Clone)");
    commitStaged(b.built());
    return root;
}

GameObject* Engine::instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    SceneBuilder b(*this, tpl.file);
    GameObject* root = nullptr;
    try {
        root = b.buildTemplate(tpl, parent);
        b.resolve();
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return nullptr;
    }
    root->setName(tpl.name() + "(Clone)");
    // Placed while still staged, so that Awake and OnEnable find the object where it was asked to
    // be.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    commitStaged(b.built());
    return root;
}

GameObject* Engine::instantiate(GameObject& original, Transform* parent) {
    SaveContext save(&original);
    SceneBuilder b(*this, "copy of " + original.path());
    GameObject* root = nullptr;
    try {
        // The original is written out as data and the copy is built from that, so its fields pass
        // through the same builder that templates use.
        const nlohmann::json desc = writeObjectTree(original, save);
        root = b.buildCopy(desc, save.pinned, parent);
        b.resolve();
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return nullptr;
    }
    root->setName(original.name() + "(Clone)");
    // Without a parent the copy takes the original's world pose. An original at local x 1 under an
    // unrotated, unscaled parent at x 10 gives a copy at x 11, where the bare local value would
    // have put it at 1.
    if (!parent) {
        root->transform().setPosition(original.transform().position());
        root->transform().setRotation(original.transform().rotation());
    }
    commitStaged(b.built());
    return root;
}

GameObject* Engine::prototypeOf(const Template& tpl) {
    // The key is an address, so the stored path tells apart another template that later lives at
    // the same address. A "not copyable" verdict is a valid hit too and gives null without
    // building again; a copyable entry whose root has gone is rebuilt.
    auto it = prototypes_.find(&tpl);
    if (it != prototypes_.end() && it->second.path == tpl.path && (!it->second.copyable || it->second.root))
        return it->second.copyable ? it->second.root.get() : nullptr;
    Prototype& p = prototypes_[&tpl];
    // Entered as not copyable before the build. The early returns below leave that verdict in
    // place, so later calls go straight to building from data.
    p = Prototype{tpl.path, {}, false};
    SceneBuilder b(*this, tpl.file);
    GameObject* root = nullptr;
    try {
        root = b.buildTemplate(tpl, nullptr);
        b.resolve();
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return nullptr;
    }
    // Every component must be one that can be made and copied field by field.
    std::string blocker;
    // A single field without a copy function, or a component without type info or a create
    // function, rules out the whole template. The first such case is kept for the log.
    for (const GameObject* g : b.built())
        for (const auto& c : g->components()) {
            if (!blocker.empty() || dynamic_cast<const Transform*>(c.get())) continue;
            const TypeInfo* info = c->typeInfo();
            if (!info || !info->create)
                blocker = "a component made in code";
            else
                for (const FieldInfo* f : info->allFields())
                    if (!f->copy && blocker.empty()) blocker = info->name + "." + f->name;
        }
    if (!blocker.empty()) {
        Log::info("template '{}' is built from its data each time: {} cannot be copied member-wise", tpl.path,
                  blocker);
        discardStaged(b.built());
        return nullptr;
    }
    // Kept staged: outside the scene, never awake, never found; it survives scene loads.
    p.root = root;
    p.copyable = true;
    return root;
}

// Copies an object, then its children in order, so `built` lists parents before their children.
// `copies` records which copy stands for which prototype object, for the remapping that follows.
GameObject& Engine::copyPrototype(const GameObject& from, GameObject* parent, std::vector<GameObject*>& built,
                                  std::unordered_map<const GameObject*, GameObject*>& copies) {
    GameObject& to = newObject(from.name(), parent, true);
    built.push_back(&to);
    copies.emplace(&from, &to);
    retagged(to, from.tag_);  // through the tag index, as every tag change
    to.layer_ = from.layer_;
    to.activeSelf_ = from.activeSelf_;
    const Transform& ft = from.transform();
    Transform& tt = to.transform();
    tt.setLocalPosition(ft.localPosition());
    tt.setLocalRotation(ft.localRotation());
    tt.setLocalScale(ft.localScale());
    for (const auto& c : from.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* info = c->typeInfo();
        Component& made = to.attachComponent(info->create(), info, info->callbacks);
        made.enabled_ = c->enabled_;
        // Values are taken as they stand: a reference to another object of the prototype still
        // points there until instantiateCompiled() remaps it.
        for (const FieldInfo* f : info->allFields()) f->copy(made, *c);
    }
    for (const Transform* child : ft.children()) copyPrototype(child->gameObject(), &to, built, copies);
    return to;
}

GameObject* Engine::instantiateCompiled(const Template& tpl, Transform* parent) {
    GameObject* proto = prototypeOf(tpl);
    if (!proto) {
        GameObject* built = instantiate(tpl, parent);
        if (built) built->setName(tpl.name());
        return built;
    }
    std::vector<GameObject*> built;
    std::unordered_map<const GameObject*, GameObject*> copies;
    GameObject& root = copyPrototype(*proto, parent ? &parent->gameObject() : nullptr, built, copies);
    const CopyRemap map = [&copies](const GameObject* g) -> GameObject* {
        auto it = copies.find(g);
        return it == copies.end() ? nullptr : it->second;
    };
    // Done once the whole tree is copied, because a field may refer to an object that was copied
    // after its owner.
    for (const auto& [from, to] : copies) {
        const auto& fc = from->components();
        const auto& tc = to->components();
        // Other components were attached in the prototype's order, so skipping transforms on both
        // sides keeps the pairs aligned. With a transform and two more on each side, index 1 meets
        // 1 and index 2 meets 2.
        for (size_t i = 0, k = 0; i < fc.size(); ++i) {
            if (dynamic_cast<const Transform*>(fc[i].get())) continue;
            while (k < tc.size() && dynamic_cast<const Transform*>(tc[k].get())) ++k;
            Component& made = *tc[k++];
            for (const FieldInfo* f : fc[i]->typeInfo()->allFields())
                if (f->remap) f->remap(made, map);
        }
    }
    root.setName(tpl.name());
    commitStaged(built);
    return &root;
}

void Engine::commitStaged(const std::vector<GameObject*>& built) {
    // Every flag is cleared before the first activation, since activationChanged() stops at a
    // staged object and finds skip it. The first Awake can therefore already look up any active
    // object of the build.
    for (GameObject* g : built) g->staged_ = false;
    // A set, not a search of the list per object: a big board commits thousands at once.
    const std::unordered_set<const GameObject*> inBuild(built.begin(), built.end());
    // Handles, because the callbacks of one root may destroy another. Only objects whose parent is
    // missing or outside the build are listed; activateTree() reaches the rest from them.
    std::vector<Handle<GameObject>> roots;
    for (GameObject* g : built) {
        Transform* p = g->transform().parent();
        if (!p || !inBuild.count(&p->gameObject())) roots.emplace_back(g);
    }
    for (auto& r : roots)
        if (GameObject* g = r.get()) activationChanged(*g);
}

// Goes from the last built to the first, so children leave before their parents where the list has
// parents first. Neither OnDisable nor OnDestroy is called.
void Engine::discardStaged(const std::vector<GameObject*>& built) {
    for (auto it = built.rbegin(); it != built.rend(); ++it) releaseObject(**it);
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object) return;
    // The object stays in place until the end of the frame, but the flag already keeps
    // activationChanged() from switching it on. A delayed destroy leaves it unset until the time
    // comes.
    if (delay <= 0) object->destroyPending_ = true;
    // Asked for at time 10 with a delay of 2, the destroy runs at the end of the first frame whose
    // scaled time reaches 12. A negative delay counts as 0.
    pendingDestroys_.push_back({Handle<GameObject>(object), {}, time_.time + std::max(0.0f, delay)});
}

void Engine::destroy(Component* component, float delay) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::error("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    if (delay <= 0) component->destroyPending_ = true;
    pendingDestroys_.push_back({{}, Handle<Component>(component), time_.time + std::max(0.0f, delay)});
}

void Engine::destroyImmediate(GameObject* object) {
    if (object) destroyNow(*object);
}

void Engine::destroyImmediate(Component* component) {
    if (component && !dynamic_cast<Transform*>(component)) destroyComponentNow(*component);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object)
        Log::warning("only root objects survive scene loads; '{}' keeps its root '{}'", object.path(),
                     root.name());
    // Only the root is marked, because replaceScene() tests roots alone and then keeps or destroys
    // the tree as a whole.
    root.persistent_ = true;
}

// Makes three passes over a list of the tree taken up front: everything is disabled, then
// OnDestroy is called, then the objects are released, children first. Release waits for the last
// OnDestroy, so these callbacks can still reach the rest of the tree. The handles skip objects
// that a callback has destroyed itself.
void Engine::destroyNow(GameObject& go) {
    std::vector<Handle<GameObject>> tree;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.emplace_back(g);
        const auto& kids = g->transform().children();
        // Pushed in reverse so that the stack gives them back in child order, each with its
        // subtree before the next sibling.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (auto& h : tree)
        if (GameObject* g = h.get()) {
            g->destroyPending_ = true;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (c->onEnabled_) disableComponent(*c);
            }
            g->activeInHierarchy_ = false;
        }
    for (auto& h : tree)
        if (GameObject* g = h.get())
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                scheduler_.forget(*c);
                if (c->awoken_) {
                    // Cleared before the call, so a destroy nested inside OnDestroy does not call
                    // it twice. A component that never had Awake gets no OnDestroy.
                    c->awoken_ = false;
                    c->OnDestroy();
                }
            }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (GameObject* g = it->get()) releaseObject(*g);
}

void Engine::destroyComponentNow(Component& c) {
    Handle<Component> h(&c);
    if (c.onEnabled_) disableComponent(c);
    if (!h) return;
    scheduler_.forget(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    if (!h) return;
    removeFromLists(c);
    auto& comps = c.owner_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == &c) {
            // Ownership is taken out of the vector first, so the destructor runs only after the
            // gap has closed.
            std::unique_ptr<Component> dead = std::move(*it);
            comps.erase(it);
            break;
        }
}

void Engine::releaseObject(GameObject& go) {
    for (auto& c : go.components_) {
        removeFromLists(*c);
        scheduler_.forget(*c);
    }
    // Children are cut loose, not destroyed: they become parentless and would otherwise keep a
    // pointer to a transform that is about to go.
    for (Transform* ch : go.transform().children()) ch->parent_ = nullptr;
    go.transform().children_.clear();
    go.transform().detach();
    byName_.remove(go.name_, go);
    byTag_.remove(go.tag_, go);
    moved_.remove(go.transform());
    const size_t slot = go.slot_;
    std::unique_ptr<GameObject> dead = std::move(objects_[slot]);
    // The last object fills the gap: releasing slot 1 of 5 moves the object at 4 to 1 and corrects
    // its slot. The order of objects_ is therefore not the order of creation.
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
    // Released children (when a tree is dropped root first) stay owned until their own turn.
}

GameObject* Engine::find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* go : byName_.find(nameOrPath))
            if (!go->staged_ && go->activeInHierarchy_) return go;
        return nullptr;
    }
    // "/Board/Cell" needs a root named Board, while "Board/Cell" may begin at any object of that
    // name. If one Board has no active Cell, the next Board is tried.
    const bool absolute = slash == 0;
    std::string_view path = absolute ? nameOrPath.substr(1) : nameOrPath;
    const size_t s2 = path.find('/');
    const std::string_view first = path.substr(0, s2);
    const std::string_view rest = s2 == std::string_view::npos ? std::string_view() : path.substr(s2 + 1);
    for (GameObject* go : byName_.find(first)) {
        if (go->staged_) continue;
        if (absolute && go->transform().parent()) continue;
        if (rest.empty()) {
            if (go->activeInHierarchy_) return go;
            continue;
        }
        if (Transform* t = go->transform().find(rest); t && t->gameObject().activeInHierarchy_)
            return &t->gameObject();
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (GameObject* go : byTag_.find(tag))
        if (!go->staged_ && go->activeInHierarchy_) return go;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    findAllWithTag(tag, out);
    return out;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    for (GameObject* go : byTag_.find(tag))
        if (!go->staged_ && go->activeInHierarchy_) out.push_back(go);
}

void Engine::renamed(GameObject& go, std::string name) {
    // The index is keyed by name, so the entry has to be removed while the object still has its
    // old one.
    byName_.remove(go.name_, go);
    go.name_ = std::move(name);
    byName_.add(go.name_, go);
}

void Engine::retagged(GameObject& go, std::string tag) {
    byTag_.remove(go.tag_, go);
    go.tag_ = std::move(tag);
    byTag_.add(go.tag_, go);
}

std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->staged_ && !go->transform().parent()) out.push_back(go.get());
    return out;
}

// ---------------------------------------------------------------- activation

void Engine::activationChanged(GameObject& go) {
    const Transform* p = go.transform().parent();
    // An object is active only if it is switched on itself, its parent is active and no immediate
    // destroy is waiting for it. If the result equals the present state, nothing below runs and no
    // callback repeats.
    const bool now = go.activeSelf_ && (!p || p->gameObject().activeInHierarchy_) && !go.destroyPending_;
    if (go.staged_) {
        go.activeInHierarchy_ = false;
        return;
    }
    if (now == go.activeInHierarchy_) return;
    if (now)
        activateTree(go);
    else
        deactivateTree(go);
}

void Engine::activateTree(GameObject& go) {
    Handle<GameObject> h(&go);
    // Set before the callbacks, so that they see the object as active and a nested
    // activationChanged() on it finds nothing to do.
    go.activeInHierarchy_ = true;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        // Awake runs once per component, even for a disabled one. Each component gets Awake and
        // OnEnable before the next gets its Awake, and the walk stops if either call destroyed the
        // object or switched it off.
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!h || !go.activeInHierarchy_) return;
        }
        if (c->enabled_ && !c->onEnabled_) enableComponent(*c);
        if (!h || !go.activeInHierarchy_) return;
    }
    // The children as they were, since their callbacks may reparent them; kept on a shared stack
    // so that switching a tree on and off again allocates nothing once the stack has grown.
    const size_t from = pushChildren(go);
    // Goes by index, because nested walks push their own children on the same stack and may move
    // its storage. Each walk cuts the stack back to where it began, which leaves the caller's
    // entries intact.
    for (size_t i = from; i < treeStack_.size(); ++i) {
        if (!h || !go.activeInHierarchy_) break;
        GameObject& kg = treeStack_[i]->gameObject();
        if (kg.activeSelf_ && !kg.activeInHierarchy_ && !kg.staged_) activateTree(kg);
    }
    treeStack_.resize(from);
}

size_t Engine::pushChildren(GameObject& go) {
    const size_t from = treeStack_.size();
    const auto& kids = go.transform().children();
    treeStack_.insert(treeStack_.end(), kids.begin(), kids.end());
    return from;
}

void Engine::deactivateTree(GameObject& go) {
    Handle<GameObject> h(&go);
    go.activeInHierarchy_ = false;
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        // Routines end with their object's activation, whether or not the component is enabled.
        scheduler_.stopRoutinesOf(*c);
        if (c->onEnabled_) disableComponent(*c);
        if (!h) return;
    }
    const size_t from = pushChildren(go);
    // The children's own activeSelf_ is not touched, so switching the parent on again brings back
    // just those that were on by themselves.
    for (size_t i = from; i < treeStack_.size(); ++i)
        if (treeStack_[i]->gameObject().activeInHierarchy_) deactivateTree(treeStack_[i]->gameObject());
    treeStack_.resize(from);
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject& go = *c.owner_;
    // Nothing to do while the object is inactive: activateTree() reads enabled_ when its turn
    // comes.
    if (go.staged_ || !go.activeInHierarchy_) return;
    if (!c.awoken_) {
        Handle<Component> h(&c);
        c.awoken_ = true;
        c.Awake();
        if (!h || !go.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.onEnabled_)
        enableComponent(c);
    else if (!c.enabled_ && c.onEnabled_)
        disableComponent(c);
}

void Engine::enableComponent(Component& c) {
    c.onEnabled_ = true;
    // Listed or queued before OnEnable runs. If OnEnable switches the component off again,
    // disableComponent() takes it off the lists; in the other order a disabled component would end
    // up on them.
    if (c.started_)
        addToLists(c);
    else
        startQueue_.add(c);
    c.OnEnable();
}

void Engine::disableComponent(Component& c) {
    // Disabling a behaviour leaves its routines running; deactivation and destruction end them.
    c.onEnabled_ = false;
    removeFromLists(c);
    c.OnDisable();
}

void Engine::addToLists(Component& c) {
    // Bit 0 stands for Update, bit 1 for FixedUpdate and bit 2 for LateUpdate, so a value of 5
    // puts the component on the first and third lists.
    for (int k = 0; k < 3; ++k)
        if (c.callbacks_ & (1u << k)) lists_[k].add(c);
}

void Engine::removeFromLists(Component& c) {
    for (auto& l : lists_) l.remove(c);
    startQueue_.remove(c);
}

// Closing gaps moves entries, so this must not run while dispatch() is walking a list whose length
// it took beforehand.
void Engine::compactLists() {
    for (auto& l : lists_) l.compact();
}

// ---------------------------------------------------------------- scenes

void Engine::loadScene(std::string_view name) {
    // The name is checked now, so an unknown scene is reported at the call and the running one
    // goes on. The load waits for endOfFrame(), and a later request in the same frame replaces
    // this one.
    if (!assets_->sceneFile(name)) {
        Log::error("Scene '{}' couldn't be loaded because {}", name, assets_->whyNoScene(name));
        return;
    }
    pendingScene_ = std::string(name);
    scenePending_ = true;
}

bool Engine::loadSceneNow(std::string_view name) {
    if (!assets_->sceneFile(name)) {
        Log::error("Scene '{}' couldn't be loaded because {}", name, assets_->whyNoScene(name));
        return false;
    }
    return replaceScene(name);
}

bool Engine::replaceScene(std::string_view name) {
    const auto file = assets_->sceneFile(name);
    if (!file) return false;
    const std::string label = file->lexically_relative(assets_->root()).string();
    SceneBuilder b(*this, label);
    try {
        AssetSource src{std::string(name), *file, assets_.get()};
        const nlohmann::json scene = parseDataFile(src.readText(), label);
        // The new scene is built, staged, while the old one still stands, so a data error discards
        // the build and leaves the running scene as it was.
        b.buildScene(scene);
        b.resolve();
        if (auto o = scene.find("orientation"); o != scene.end() && o->is_string()) {
            const std::string s = o->get<std::string>();
            Screen::setOrientation(s == "portrait"    ? Orientation::Portrait
                                   : s == "landscape" ? Orientation::Landscape
                                                      : Orientation::Any);
        }
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return false;
    }
    for (GameObject* root : rootObjects())
        if (!root->persistent_ && !root->staged_) destroyNow(*root);
    std::erase_if(pendingDestroys_, [](const PendingDestroy& d) { return !d.object && !d.component; });
    byName_.prune();
    byTag_.prune();
    activeScene_ = std::string(name);
    ++sceneGeneration_;
    // Systems hear of the change when the old scene's objects are gone and before the new ones get
    // Awake.
    forEachSystem([&](System& s) { s.sceneChanged(); });
    const size_t destroysBefore = pendingDestroys_.size();
    commitStaged(b.built());
    // What the new objects destroyed in their Awake (a second copy of a single instance) goes
    // now, before any of it starts or updates.
    runPendingDestroys(destroysBefore);
    compactLists();
    // Called from a copy, because a callback may add or remove callbacks, its own included.
    auto callbacks = sceneLoaded_;
    for (auto& cb : callbacks) cb.second(activeScene_);
    return true;
}

int Engine::onSceneLoaded(std::function<void(const std::string&)> cb) {
    // Ids count up from 1 and are not reused, so removing one a second time cannot hit a later
    // callback.
    sceneLoaded_.emplace_back(++nextSceneLoadedId_, std::move(cb));
    return nextSceneLoadedId_;
}

void Engine::removeSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void Engine::collectUnused() {
    // Destroyed objects are freed at the end of their frame; what is left to drop is cached assets.
    std::erase_if(pendingDestroys_, [](const PendingDestroy& d) { return !d.object && !d.component; });
    compactLists();
    const size_t n = assets_->purgeUnused();
    Log::info("collected unused objects: {} assets released", n);
}

}  // namespace engine
