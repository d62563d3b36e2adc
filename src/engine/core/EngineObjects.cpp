/*
 * Makes, copies, destroys and looks up the game objects an engine owns. New objects enter one
 * owning list plus a name and a tag index; those built from data, from a live object or from a
 * prototype enter staged, which hides them from searches until their fields and references are
 * complete. Committing clears that mark and only then switches the new roots on, so callbacks meet
 * a finished tree. Destroying queues a handle with a due time, and the end of the frame runs the
 * disabling, destroy callbacks and release. List slot, index entries and parent links must change
 * together, so creation and release each happen in one place.
 */
#include <algorithm>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/Template.h"

// The engine's objects: creating, copying templates, destroying and finding them.
namespace engine {

// Only the sign of `change` counts. Room grows and is never given back: watching one transform
// after another takes it from 0 to 2, 4 and 8, and the fourth transform (needing 8) reserves
// nothing more.
void Engine::noteWatched(int change) {
    watchedTransforms_ = change > 0 ? watchedTransforms_ + 1 : watchedTransforms_ - 1;
    // Doubling, so that a scene watching its transforms one by one copies the list rarely.
    if (2 * watchedTransforms_ > movedRoom_) {
        movedRoom_ = std::max(2 * watchedTransforms_, 2 * movedRoom_);
        moved_.reserve(movedRoom_);
    }
}

GameObject& Engine::newObject(std::string name, GameObject* parent, bool staged) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *go;
    ref.staged_ = staged;
    // The object's own index in objects_, which lets releaseObject remove it without a search.
    // Whatever moves an entry in that list must update it.
    ref.slot_ = objects_.size();
    objects_.push_back(std::move(go));
    byName_.add(ref.name_, ref);
    byTag_.add(ref.tag_, ref);
    if (parent) ref.transform().attach(&parent->transform(), -1);
    return ref;
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    GameObject& go = newObject(std::move(name), parent, false);
    // Activation comes last, when the object is already indexed and attached, so it takes its
    // active state from the right parent.
    activationChanged(go);
    return go;
}

GameObject* Engine::instantiate(const Template& tpl, Transform* parent) {
    return buildFromTemplate(tpl, parent, [](GameObject&) {});
}

// Only a DataError is handled here. References are resolved after the whole tree exists, because a
// field may name an object built later than its own. On failure the caller gets null and none of
// the partial build stays in the lists.
GameObject* Engine::buildStaged(SceneBuilder& b, const Template& tpl, Transform* parent) {
    try {
        GameObject* root = b.buildTemplate(tpl, parent);
        b.resolve();
        return root;
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return nullptr;
    }
}

GameObject* Engine::buildFromTemplate(const Template& tpl, Transform* parent,
                                      const std::function<void(GameObject&)>& placeStaged) {
    SceneBuilder b(*this, tpl.file);
    GameObject* root = buildStaged(b, tpl, parent);
    if (!root) return nullptr;
    // Name and placement are settled before the commit, since the commit may run callbacks that
    // read them.
    root->setName(tpl.name() + "(Clone)");
    placeStaged(*root);
    commitStaged(b.built());
    return root;
}

GameObject* Engine::instantiate(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    // Placed while still staged, so that its Awake and OnEnable already see where it stands.
    return buildFromTemplate(tpl, parent, [&](GameObject& root) {
        root.transform().setPosition(position);
        root.transform().setRotation(rotation);
    });
}

// Copies by writing the live tree out as JSON and building it again, so the copy holds what the
// writer saves. Without a parent the root is put at the original's position and rotation; with one
// it keeps the transform values that came with the description.
GameObject* Engine::instantiate(GameObject& original, Transform* parent) {
    SaveContext save(&original);
    SceneBuilder b(*this, "copy of " + original.path());
    GameObject* root = nullptr;
    try {
        const nlohmann::json desc = writeObjectTree(original, save);
        root = b.buildCopy(desc, save.pinned, parent);
        b.resolve();
    } catch (const DataError& e) {
        Log::error("{}", e.what());
        discardStaged(b.built());
        return nullptr;
    }
    root->setName(original.name() + "(Clone)");
    if (!parent) {
        root->transform().setPosition(original.transform().position());
        root->transform().setRotation(original.transform().rotation());
    }
    commitStaged(b.built());
    return root;
}

const Engine::Prototype* Engine::prototypeOf(const Template& tpl) {
    auto it = prototypes_.find(&tpl);
    // The key is the template's address, so the path is compared too, in case another template now
    // sits there. An entry is reused if it is known not to be copyable or if its prototype is
    // still alive; otherwise it is built anew.
    if (it != prototypes_.end() && it->second.path == tpl.path && (!it->second.copyable || it->second.root))
        return it->second.copyable ? &it->second : nullptr;
    Prototype& p = prototypes_[&tpl];
    p = Prototype{};
    p.path = tpl.path;
    SceneBuilder b(*this, tpl.file);
    GameObject* root = buildStaged(b, tpl, nullptr);
    // The entry keeps its path with `copyable` false, so later calls return null at once and the
    // caller builds from data.
    if (!root) return nullptr;
    p.lay(*root, -1);
    // Every component must be one that can be made and copied field by field.
    std::string blocker;
    for (const Prototype::Piece& piece : p.pieces)
        for (const Prototype::Part& part : piece.parts) {
            if (!blocker.empty()) break;
            if (!part.info || !part.info->create)
                blocker = "a component made in code";
            else
                for (const FieldInfo* f : part.fields)
                    if (!f->copy && blocker.empty()) blocker = part.info->name + "." + f->name;
        }
    if (!blocker.empty()) {
        Log::info("template '{}' is built from its data each time: {} cannot be copied member-wise", tpl.path,
                  blocker);
        // The pieces hold raw pointers to the objects about to be released, so they are dropped
        // first. The path stays, to remember the verdict.
        p = Prototype{};
        p.path = tpl.path;
        discardStaged(b.built());
        return nullptr;
    }
    // Kept staged: outside the scene, never awake, never found; it survives scene loads.
    p.root = root;
    p.copyable = true;
    if (!p.remaps.empty())
        for (size_t i = 0; i < p.pieces.size(); ++i) p.pieceOf.emplace(p.pieces[i].from, i);
    return &p;
}

// Lays the tree out parent first, so a copy can find its parent by place among the objects already
// made. Parts are numbered across the whole tree: if the root has two components besides its
// transform and its child one, they are 0, 1 and 2. copyPrototype must make them in this same
// order, or remaps hit the wrong component.
void Engine::Prototype::lay(const GameObject& object, int parent) {
    const int place = static_cast<int>(pieces.size());
    Piece& piece = pieces.emplace_back(Piece{&object, parent, {}});
    for (const auto& c : object.components()) {
        if (c.get() == &object.transform()) continue;
        const TypeInfo* info = c->typeInfo();  // null for a component made in code: not copyable
        const Part& part = piece.parts.emplace_back(
            Part{c.get(), info, info ? info->allFields() : std::vector<const FieldInfo*>{}});
        for (const FieldInfo* f : part.fields)
            if (f->remap) remaps.push_back({partCount, f});
        ++partCount;
    }
    // `piece` may move as the children are laid: it is not used after this.
    for (const Transform* child : object.transform().children()) lay(child->gameObject(), place);
}

GameObject& Engine::copyPrototype(const Prototype& p, GameObject* parent, std::vector<GameObject*>& built) {
    built.reserve(p.pieces.size());
    std::vector<Component*> made;  // every part's copy, in order, when references are to be remapped
    if (!p.remaps.empty()) made.reserve(p.partCount);
    for (const Prototype::Piece& piece : p.pieces) {
        const GameObject& from = *piece.from;
        GameObject& to = newObject(
            from.name(), piece.parent < 0 ? parent : built[static_cast<size_t>(piece.parent)], true);
        built.push_back(&to);
        retagged(to, from.tag_);  // through the tag index, as every tag change
        to.layer_ = from.layer_;
        to.activeSelf_ = from.activeSelf_;
        const Transform& ft = from.transform();
        Transform& tt = to.transform();
        tt.setLocalPosition(ft.localPosition());
        tt.setLocalRotation(ft.localRotation());
        tt.setLocalScale(ft.localScale());
        for (const Prototype::Part& part : piece.parts) {
            // Nothing wakes here: the object is staged, and its callbacks wait for commitStaged.
            // The enabled flag and fields are therefore in place before any of them runs.
            Component& c = to.attachComponent(part.info->create(), part.info, part.info->callbacks);
            c.enabled_ = part.from->enabled_;
            for (const FieldInfo* f : part.fields) f->copy(c, *part.from);
            if (!p.remaps.empty()) made.push_back(&c);
        }
    }
    if (!p.remaps.empty()) {
        // Translates an object of the prototype to its counterpart in this copy, and gives null
        // for an object outside the prototype. It runs after the loop above because a reference
        // may point to an object made later.
        const CopyRemap map = [&p, &built](const GameObject* g) -> GameObject* {
            auto it = p.pieceOf.find(g);
            return it == p.pieceOf.end() ? nullptr : built[it->second];
        };
        for (const Prototype::RemapSite& site : p.remaps) site.field->remap(*made[site.part], map);
    }
    return *built.front();
}

GameObject* Engine::instantiateCompiled(const Template& tpl, Transform* parent) {
    const Prototype* proto = prototypeOf(tpl);
    if (!proto) {
        // instantiate adds "(Clone)" to the name; this puts the plain name back, so both ways end
        // with the same one.
        GameObject* built = instantiate(tpl, parent);
        if (built) built->setName(tpl.name());
        return built;
    }
    std::vector<GameObject*> built;
    GameObject& root = copyPrototype(*proto, parent ? &parent->gameObject() : nullptr, built);
    root.setName(tpl.name());
    commitStaged(built, &root);  // every other object of the copy has its parent in it
    return &root;
}

void Engine::commitStaged(const std::vector<GameObject*>& built, GameObject* soleRoot) {
    // The whole build leaves the stage before the first activation, so a callback that searches
    // can find its siblings.
    for (GameObject* g : built) g->staged_ = false;
    if (soleRoot) {
        activationChanged(*soleRoot);
        return;
    }
    // A set, not a search of the list per object: a big board commits thousands at once.
    const std::unordered_set<const GameObject*> inBuild(built.begin(), built.end());
    // Handles, because activating one root may destroy another. A root here has no parent or one
    // outside the build: for A with child B, placed under an existing P, only A is activated, and
    // B follows through A.
    std::vector<Handle<GameObject>> roots;
    for (GameObject* g : built) {
        Transform* p = g->transform().parent();
        if (!p || !inBuild.count(&p->gameObject())) roots.emplace_back(g);
    }
    for (auto& r : roots)
        if (GameObject* g = r.get()) activationChanged(*g);
}

// Last built goes first. releaseObject calls no OnDisable or OnDestroy, which suits objects that
// never woke.
void Engine::discardStaged(const std::vector<GameObject*>& built) {
    for (auto it = built.rbegin(); it != built.rend(); ++it) releaseObject(**it);
}

void Engine::destroy(GameObject* object, float delay) {
    if (!object) return;
    // Only a destroy without delay marks the object at once; a delayed one is marked when it is
    // carried out. At time 10, a delay of 2.5 gives due time 12.5, and a negative delay counts as
    // 0. The handle lets the object go earlier by another way, which leaves the entry empty.
    if (delay <= 0) object->destroyPending_ = true;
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

// The mark goes on the root even when a child is passed, with a warning in that case.
void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object)
        Log::warning("only root objects survive scene loads; '{}' keeps its root '{}'", object.path(),
                     root.name());
    root.persistent_ = true;
}

// Works in passes over a list of handles taken at the start: disable everything, call OnDestroy,
// then release. Each pass asks the handles again, because a callback may already have destroyed
// part of the tree.
void Engine::destroyNow(GameObject& go) {
    std::vector<Handle<GameObject>> tree;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.emplace_back(g);
        const auto& kids = g->transform().children();
        // Pushed in reverse so that they are popped in order: A with children B and C, where B has
        // child D, is listed as A, B, D, C.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (auto& h : tree)
        if (GameObject* g = h.get()) {
            g->destroyPending_ = true;
            // Indexed, with the size read each time, because OnDisable may change the component
            // list.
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
                    // Cleared before the call, so a destroy asked for from inside OnDestroy does
                    // not run it twice.
                    c->awoken_ = false;
                    c->OnDestroy();
                }
            }
    // Backwards, so children are released before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (GameObject* g = it->get()) releaseObject(*g);
}

void Engine::destroyComponentNow(Component& c) {
    Handle<Component> h(&c);
    if (c.onEnabled_) disableComponent(c);
    // OnDisable, and OnDestroy below, may themselves destroy this component, so the handle is
    // tested after each before `c` is touched again.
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
            // Keeps the component alive past the erase, since its callbacks and owner are still
            // read below. It is freed once the list is whole again.
            std::unique_ptr<Component> dead = std::move(*it);
            comps.erase(it);
            if (c.callbacks_ & kCallVisibility) --c.owner_->visibilityHandlers_;
            break;
        }
}

void Engine::releaseObject(GameObject& go) {
    for (auto& c : go.components_) {
        removeFromLists(*c);
        scheduler_.forget(*c);
    }
    // Children still attached become parentless instead of pointing at a freed transform.
    for (Transform* ch : go.transform().children()) ch->parent_ = nullptr;
    go.transform().dropChildren();
    go.transform().detach();
    // Removed under the name and tag the object has now, which must be the ones it was indexed
    // with.
    byName_.remove(go.name_, go);
    byTag_.remove(go.tag_, go);
    moved_.remove(go.transform());
    relayered_.remove(go);
    const size_t slot = go.slot_;
    std::unique_ptr<GameObject> dead = std::move(objects_[slot]);
    // The last object fills the gap: with 5 objects and slot 1 freed, the one at 4 moves to 1 and
    // its slot_ follows. Removal is cheap, but objects_ does not keep creation order.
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
    // A leading slash ties the first name to an object without a parent. "/A/B/C" gives first "A"
    // and rest "B/C"; without the slash, A may sit at any depth.
    const bool absolute = slash == 0;
    std::string_view path = absolute ? nameOrPath.substr(1) : nameOrPath;
    const size_t s2 = path.find('/');
    const std::string_view first = path.substr(0, s2);
    const std::string_view rest = s2 == std::string_view::npos ? std::string_view() : path.substr(s2 + 1);
    for (GameObject* go : byName_.find(first)) {
        if (go->staged_) continue;
        if (absolute && go->transform().parent()) continue;
        // Also reached for a trailing slash: "A/" finds A itself.
        if (rest.empty()) {
            if (go->activeInHierarchy_) return go;
            continue;
        }
        // Only the object at the end of the path is tested for being active. If it fails, the next
        // object with the first name is tried.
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

// The index entry is taken out under the old name before the field changes; afterwards the old key
// would be lost and a stale entry would remain.
void Engine::renamed(GameObject& go, std::string name) {
    byName_.remove(go.name_, go);
    go.name_ = std::move(name);
    byName_.add(go.name_, go);
}

void Engine::retagged(GameObject& go, std::string tag) {
    byTag_.remove(go.tag_, go);
    go.tag_ = std::move(tag);
    byTag_.add(go.tag_, go);
}

// Gives a separate list, so a caller may destroy roots while walking it. Staged prototypes are
// left out, though they have no parent either.
std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->staged_ && !go->transform().parent()) out.push_back(go.get());
    return out;
}

}  // namespace engine
