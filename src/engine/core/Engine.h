#pragma once
// The engine: owns the objects, runs the frame in its fixed order, loads scenes, and gives the
// systems (physics, tweens, ...) their places in the frame. Tests drive it with step(dt).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectIndex.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/SlotList.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"

namespace engine {

struct Template;
struct OperationInfo;
struct FieldInfo;
struct TypeInfo;
class SceneBuilder;

struct EngineConfig {
    std::filesystem::path assetDir = ENGINE_ASSET_DIR;
    uint64_t seed = 0x5eed;
    int screenWidth = 1280;
    int screenHeight = 720;
    /// Objects one scene load or instantiation may build: templates that fan out stop here with
    /// a load error instead of building millions of objects.
    size_t maxObjectsPerLoad = 100000;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    const EngineConfig& config() const { return config_; }
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine the static helpers (Time, SceneManager, GameObject::find...) talk to.
    static Engine& current();
    static Engine* currentOrNull();

    /// Runs the start-up hooks and loads the first scene (an error keeps an empty scene).
    bool start(std::string_view firstScene);
    /// One frame of `dt` seconds of real time.
    void step(float dt);
    void runFrames(int frames, float dt = 1.0f / 60.0f);
    void runFor(float seconds, float dt = 1.0f / 60.0f);

    // Objects.
    GameObject& createObject(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Builds a template's object tree (references inside it point into the copy).
    GameObject* instantiate(const Template& tpl, Transform* parent = nullptr);
    GameObject* instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    /// Copies a live object and its children.
    GameObject* instantiate(GameObject& original, Transform* parent = nullptr);
    /// As instantiate(tpl, parent), but from the template's compiled form: a prototype built once,
    /// kept aside unbuilt-for-play, and copied member by member with its inner references pointed at
    /// the copy. The copy is named exactly as the template. A template with a component whose
    /// fields cannot all be copied so is built from its data every time instead.
    GameObject* instantiateCompiled(const Template& tpl, Transform* parent = nullptr);
    /// Destroys at the end of the frame, or after `delay` seconds of scaled time.
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// As above, into the caller's buffer (cleared first), so a search each frame allocates nothing.
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    std::vector<GameObject*> rootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Scenes.
    void loadScene(std::string_view name);
    void reloadActiveScene() { loadScene(activeScene_); }
    const std::string& activeSceneName() const { return activeScene_; }
    /// True from a loadScene() that was accepted until the end of the frame replaces the scene.
    bool sceneLoadPending() const { return scenePending_; }
    /// Loads a scene right now (outside a frame); false if it is unknown or broken.
    bool loadSceneNow(std::string_view name);
    int onSceneLoaded(std::function<void(const std::string&)> cb);
    void removeSceneLoaded(int id);
    /// Functions run once before the first scene of every engine is loaded.
    static void addStartupHook(std::function<void(Engine&)> hook);
    /// Frees what destroy left behind and assets no longer referenced.
    void collectUnused();

    // Services.
    TimeState& time() { return time_; }
    RandomSource& random() { return random_; }
    Assets& assets() { return *assets_; }
    const nlohmann::json& settings() const { return *settings_; }
    template <class T>
    T& system();
    template <class T>
    T* findSystem() const;

    // Delayed calls by operation name (scaled time).
    void invoke(Component& owner, std::string_view operation, float delay, float period = -1) {
        scheduler_.invoke(owner, operation, delay, period);
    }
    void cancelInvoke(Component& owner, std::string_view operation = {}) {
        scheduler_.cancelInvoke(owner, operation);
    }
    bool isInvoking(const Component& owner, std::string_view operation = {}) const {
        return scheduler_.isInvoking(owner, operation);
    }
    /// Room for `count` more delayed calls waiting at once (negative: gives it back).
    void reserveDelayedCalls(int count) { scheduler_.reserveDelayedCalls(count); }
    size_t reservedDelayedCalls() const { return scheduler_.reservedDelayedCalls(); }
    /// A delayed call of a function (for engine code; stops with `owner` if one is given).
    void invokeFunction(std::function<void()> fn, float delay, Component* owner = nullptr) {
        scheduler_.invokeFunction(std::move(fn), delay, owner);
    }

    // Routines.
    RoutineId startRoutine(Component& owner, Routine routine) {
        return scheduler_.startRoutine(owner, std::move(routine));
    }
    void stopRoutine(RoutineId id) { scheduler_.stopRoutine(id); }
    void stopAllRoutines(const Component& owner) { scheduler_.stopRoutinesOf(owner); }
    size_t runningRoutines() const { return scheduler_.runningRoutines(); }

    /// Watched transforms that moved since the physics world last took them (see Transform::watch);
    /// it clears the list when it has synced them.
    SlotList<Transform>& movedTransforms() { return moved_; }
    /// A transform became watched or stopped being watched. Between two compactions of the moved
    /// list a watched transform takes at most two places there (one left as a hole by the physics
    /// write-back, one when it moves again), so room for that many is taken as watching begins and
    /// a steady frame never grows the list.
    void noteWatched(int change);
    /// Objects with a watched transform whose layer changed since the physics world last took
    /// them; it clears the list when it has read their layers.
    SlotList<GameObject>& relayeredObjects() { return relayered_; }

    // Used by GameObject and Component.
    void componentEnabledChanged(Component& c);
    void activationChanged(GameObject& root);

private:
    friend class GameObject;
    friend class SceneBuilder;
    struct PendingDestroy {
        Handle<GameObject> object;
        Handle<Component> component;
        double due = 0;
    };

    void fixedUpdates();
    void runStarts();
    void dispatch(int list, void (Component::*fn)());
    void endOfFrame();
    void runPendingDestroys(size_t from);
    void dropSpentDestroys();  // entries whose object or component is gone already
    void activateTree(GameObject& go);
    void deactivateTree(GameObject& go);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    /// Puts the object's children on walkedChildren_; returns where they begin.
    size_t pushChildren(const GameObject& go);
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void compactLists();
    void renamed(GameObject& go, std::string name);
    void retagged(GameObject& go, std::string tag);
    void destroyNow(GameObject& go);
    void destroyComponentNow(Component& c);
    void releaseObject(GameObject& go);
    bool replaceScene(std::string_view name);
    /// Makes a build live: its objects leave the stage and its roots come alive. A caller that
    /// knows the build has one root names it, and the roots are not searched for.
    void commitStaged(const std::vector<GameObject*>& built, GameObject* soleRoot = nullptr);
    void discardStaged(const std::vector<GameObject*>& built);
    GameObject& newObject(std::string name, GameObject* parent, bool staged);
    struct Prototype;
    const Prototype* prototypeOf(const Template& tpl);
    /// Builds the template's objects, staged, with `b`; on a data error logs it, drops what was
    /// built and gives null.
    GameObject* buildStaged(SceneBuilder& b, const Template& tpl, Transform* parent);
    /// Builds a live copy of the template; placeStaged runs on its root before it becomes live.
    GameObject* buildFromTemplate(const Template& tpl, Transform* parent,
                                  const std::function<void(GameObject&)>& placeStaged);
    /// Makes the prototype's objects again, staged, into `built` (the root first) and gives the root.
    GameObject& copyPrototype(const Prototype& p, GameObject* parent, std::vector<GameObject*>& built);
    void loadSettings();

    EngineConfig config_;
    TimeState time_;
    RandomSource random_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<nlohmann::json> settings_;  // out of line: most users of the engine read no JSON

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Compiled templates: a staged prototype per template (none: it cannot be copied member-wise),
    // with what a copy does laid out once, so that a copy looks up no type, field or object.
    struct Prototype {
        struct Part {  // a component other than the transform, and every field it copies
            const Component* from;
            const TypeInfo* info;
            std::vector<const FieldInfo*> fields;
        };
        struct Piece {  // an object, after its parent: its parent's place here (-1: the root)
            const GameObject* from;
            int parent;
            std::vector<Part> parts;
        };
        struct RemapSite {  // a field holding references, by its part's place among all parts
            size_t part;
            const FieldInfo* field;
        };
        std::string path;
        Handle<GameObject> root;
        bool copyable = false;
        std::vector<Piece> pieces;
        std::vector<RemapSite> remaps;
        size_t partCount = 0;
        std::unordered_map<const GameObject*, size_t> pieceOf;  // for remaps only
        void lay(const GameObject& object, int parent);
    };
    std::unordered_map<const Template*, Prototype> prototypes_;
    ObjectIndex byName_;
    ObjectIndex byTag_;
    SlotList<Transform> moved_{&Transform::movedSlot_};
    size_t watchedTransforms_ = 0;
    size_t movedRoom_ = 0;
    SlotList<GameObject> relayered_{&GameObject::relayeredSlot_};
    SlotList<Component> lists_[3];  // Update, FixedUpdate, LateUpdate of started components
    SlotList<Component> startQueue_;
    std::vector<PendingDestroy> pendingDestroys_;
    Scheduler scheduler_;
    // The children of each object an activation walk is in, as they were when it reached them (a
    // callback may reparent some): one stack for the whole walk, so that switching a tree on or off
    // allocates nothing once trees of that depth have been walked.
    std::vector<Transform*> walkedChildren_;

    std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> systemOrder_;
    int systemWalks_ = 0;
    void sortSystems() {
        std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                         [](System* a, System* b) { return a->order() < b->order(); });
    }
    template <class F>
    void forEachSystem(F&& f) {
        ++systemWalks_;
        for (size_t i = 0, n = systemOrder_.size(); i < n; ++i) f(*systemOrder_[i]);
        if (--systemWalks_ == 0 &&
            !std::is_sorted(systemOrder_.begin(), systemOrder_.end(),
                            [](System* a, System* b) { return a->order() < b->order(); }))
            sortSystems();
    }

    std::string activeScene_;
    std::string pendingScene_;
    bool scenePending_ = false;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneLoaded_;
    int nextSceneLoadedId_ = 0;
    bool started_ = false;
    Engine* previous_ = nullptr;
};

template <class T>
T& Engine::system() {
    auto it = systems_.find(typeid(T));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    systems_.emplace(typeid(T), std::move(sys));
    // A system made while the systems are being walked (a first collider spawned from a contact
    // callback) joins the order when the walk is over.
    systemOrder_.push_back(&ref);
    if (systemWalks_ == 0) sortSystems();
    return ref;
}

template <class T>
T* Engine::findSystem() const {
    auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (go->staged_ || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* t = go->getComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
        if (go->staged_ || (!includeInactive && !go->activeInHierarchy())) continue;
        for (T* t : go->getComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
