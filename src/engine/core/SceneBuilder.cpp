/*
 * Turns JSON descriptions of scenes, templates and copied objects into live object trees, and
 * writes a live tree back into the same form. Building runs in two phases: the build functions
 * create objects and read their fields while references collect in ctx_.pending, and resolve()
 * binds those once all the objects exist, so it has to follow the build. Each scene, template
 * instance or copy gets a BuildScope that decides where its reference paths are looked up. The
 * checks count on ctx_.fail() not returning, since the lines after it use the value it turned
 * down.
 */
#include "engine/core/SceneBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// Counts template instances open inside one another: sixteen may nest, the seventeenth fails. A
// template that contains itself ends here instead of recursing for good.
constexpr int kMaxTemplateDepth = 16;
// Deeper trees are no designer's work, and building one would exhaust the stack.
constexpr int kMaxObjectDepth = 128;

// Builds the slash-separated path used in error messages: "" and "Tank" give "Tank", "Tank" and
// "Gun" give "Tank/Gun".
std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// An empty path or "." means the root itself, which lets an override address the top object of its
// instance. Null comes back for a null root or when nothing lies at the path.
GameObject* findBelow(GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::string file)
    : engine_(engine), ctx_(engine, std::move(file)) {}

void SceneBuilder::buildScene(const nlohmann::json& scene) {
    // Read later by resolvePath(): during a scene load, live objects outside the document can be
    // referenced only if they are persistent.
    sceneLoad_ = true;
    if (!scene.is_object()) ctx_.fail("a scene is an object with \"objects\"");
    auto it = scene.find("objects");
    if (it == scene.end() || !it->is_array()) {
        ctx_.field = "objects";
        ctx_.fail("expected a list of objects");
    }
    // Keys are checked before the first object is made, so a misspelt one fails with nothing
    // built. "orientation", "name" and "settings" are let through here but not read.
    for (auto k = scene.begin(); k != scene.end(); ++k)
        if (k.key() != "objects" && k.key() != "orientation" && k.key() != "name" && k.key() != "settings") {
            ctx_.field = k.key();
            ctx_.fail("unknown key");
        }
    // This scope's root stays null, which sends its references to the search by root name in
    // resolvePath(). Scopes are held by pointer because pending references keep their address
    // until resolve(), and scopes_ may grow meanwhile.
    scopes_.push_back(std::make_unique<BuildScope>(BuildScope{nullptr, "", &sceneRoots_}));
    BuildScope* scope = scopes_.back().get();
    for (const auto& desc : *it) buildObject(desc, nullptr, "", scope);
}

GameObject* SceneBuilder::buildTemplate(const Template& tpl, Transform* parent) {
    // Built from `tpl` itself: a template made in code (a pattern read from a text grid) has no
    // file in the catalogue to load again.
    nlohmann::json desc = {{"template", tpl.path}};
    scopes_.push_back(std::make_unique<BuildScope>(BuildScope{nullptr, "", &sceneRoots_}));
    return buildInstance(desc, parent, "", scopes_.back().get(), &tpl);
}

// Only the address of `pinned` is kept, so the vector must outlive the call to resolve(). The
// scope has no roots list, so the copy is not entered in sceneRoots_; its root is set after the
// build and is where "copyPath" references start.
GameObject* SceneBuilder::buildCopy(const nlohmann::json& desc, const std::vector<GameObject*>& pinned,
                                    Transform* parent) {
    pinned_ = &pinned;
    scopes_.push_back(std::make_unique<BuildScope>(BuildScope{nullptr, "", nullptr}));
    BuildScope* scope = scopes_.back().get();
    GameObject* go = buildObject(desc, parent, "", scope);
    scope->root = go;
    return go;
}

GameObject* SceneBuilder::buildObject(const nlohmann::json& desc, Transform* parent,
                                      const std::string& parentPath, BuildScope* scope) {
    if (!desc.is_object()) {
        ctx_.objectPath = parentPath;
        ctx_.field.clear();
        ctx_.fail("an object description must be a JSON object");
    }
    // Goes before the depth check because an instance comes back through buildObject() with the
    // template's root description, and is counted there once.
    if (desc.contains("template")) return buildInstance(desc, parent, parentPath, scope);
    if (objectDepth_ >= kMaxObjectDepth) {
        ctx_.objectPath = parentPath;
        ctx_.field = "children";
        ctx_.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    // The destructor takes the level back on every way out, an exception included.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(objectDepth_);
    std::string name = "GameObject";
    if (auto n = desc.find("name"); n != desc.end()) {
        if (!n->is_string()) {
            ctx_.objectPath = parentPath;
            ctx_.field = "name";
            ctx_.fail("expected a text");
        }
        name = n->get<std::string>();
    }
    const std::string path = join(parentPath, name);
    // Templates that fan out (eight levels of eight children: 16.7 million objects) would build for
    // minutes and then run out of memory.
    if (const size_t cap = engine_.config().maxObjectsPerLoad; built_.size() >= cap) {
        ctx_.objectPath = path;
        ctx_.field.clear();
        ctx_.fail("one load may build at most " + std::to_string(cap) +
                  " objects (do templates instance each other many times over?)");
    }
    GameObject& go = engine_.newObject(name, parent ? &parent->gameObject() : nullptr, true);
    // built_ gathers objects across all nested templates, which makes the cap above one limit for
    // the whole load and not one for each template.
    built_.push_back(&go);
    // Only top-level objects are listed. Inside a template scope->roots is null, and
    // buildInstance() lists the finished object in the outer scope instead.
    if (!parent && scope->roots) scope->roots->push_back(&go);
    BuildScope* saved = ctx_.scope;
    ctx_.scope = scope;
    // The object's own components are attached before its children are built. Passing false makes
    // every listed component a new one and lets "children" pass, as it is handled just below.
    applyObjectKeys(go, desc, path, false);
    if (auto ch = desc.find("children"); ch != desc.end()) {
        if (!ch->is_array()) {
            ctx_.objectPath = path;
            ctx_.field = "children";
            ctx_.fail("expected a list of objects");
        }
        for (const auto& c : *ch) buildObject(c, &go.transform(), path, scope);
    }
    ctx_.scope = saved;
    return &go;
}

// Builds the template's tree first, then lays the instance's keys over it in a fixed order: its
// own keys, the overrides of inner objects, and last the extra children. With `given` set, that
// template is used and the asset catalogue is not asked.
GameObject* SceneBuilder::buildInstance(const nlohmann::json& desc, Transform* parent,
                                        const std::string& parentPath, BuildScope* scope,
                                        const Template* given) {
    const auto n = desc.find("name");
    // A provisional path for errors raised before the object exists; "?" stands in when neither
    // the description nor a given template supplies a name.
    ctx_.objectPath = join(parentPath, n != desc.end() && n->is_string() ? n->get<std::string>()
                                       : given                           ? given->name()
                                                                         : std::string("?"));
    ctx_.field = "template";
    const nlohmann::json& ref = desc["template"];
    if (!ref.is_string()) ctx_.fail("expected a template asset path");
    const std::string tplPath = ref.get<std::string>();
    if (++depth_ > kMaxTemplateDepth)
        ctx_.fail("templates nest too deep (does '" + tplPath + "' contain itself?)");
    // Holds the loaded template for the whole call, since its JSON is read through the plain
    // pointer `tpl`.
    std::shared_ptr<const Template> loaded;
    const Template* tpl = given;
    if (!tpl) {
        loaded = engine_.assets().load<Template>(tplPath);
        if (!loaded) ctx_.fail("no template '" + tplPath + "'");
        tpl = loaded.get();
    }

    // The template's own content is read in its own file and scope.
    const std::string outerFile = ctx_.file();
    scopes_.push_back(std::make_unique<BuildScope>(BuildScope{nullptr, tpl->name(), nullptr}));
    BuildScope* inner = scopes_.back().get();
    ctx_.setFile(tpl->file);
    // The empty parent path makes errors inside the template show paths from the template's own
    // root, matching the file set above. The inner scope's root can be filled in afterwards
    // because no reference is looked up before resolve().
    GameObject* go = buildObject(tpl->root(), parent, "", inner);
    inner->root = go;
    ctx_.setFile(outerFile);
    if (!parent && scope->roots) scope->roots->push_back(go);

    // Instance keys replace or extend what the template says, read in the outer document.
    BuildScope* saved = ctx_.scope;
    // From here on, references written in the instance belong to the outer document and are looked
    // up there, not inside the template.
    ctx_.scope = scope;
    // Works on a copy so that the keys with their own handling can be taken out; applyObjectKeys()
    // would refuse "template", "overrides" and, in override mode, "children" as unknown.
    nlohmann::json own = desc;
    own.erase("template");
    nlohmann::json overrides = own.contains("overrides") ? own["overrides"] : nlohmann::json();
    own.erase("overrides");
    nlohmann::json children = own.contains("children") ? own["children"] : nlohmann::json();
    own.erase("children");
    // Renaming comes before the path is formed, so that later errors show the instance's name and
    // not the template's.
    if (auto n = own.find("name"); n != own.end() && n->is_string()) go->setName(n->get<std::string>());
    const std::string path = join(parentPath, go->name());
    applyObjectKeys(*go, own, path, true);
    if (!overrides.is_null()) {
        if (!overrides.is_object()) {
            ctx_.objectPath = path;
            ctx_.field = "overrides";
            ctx_.fail("expected {\"Child/Path\": {...}}");
        }
        for (auto o = overrides.begin(); o != overrides.end(); ++o) {
            // The key is a path below the instance root. The instance's own "children" are added
            // only after this loop, so an override cannot address them.
            GameObject* target = findBelow(go, o.key());
            if (!target) {
                ctx_.objectPath = path;
                ctx_.field = "overrides";
                ctx_.fail("no child '" + o.key() + "' in template '" + tplPath + "'");
            }
            // An override may add children too (after the template's own), so a variant can grow
            // a part deep inside its template.
            nlohmann::json keys = o.value();
            nlohmann::json added =
                keys.is_object() && keys.contains("children") ? keys["children"] : nlohmann::json();
            if (keys.is_object()) keys.erase("children");
            const std::string targetPath = join(path, o.key());
            applyObjectKeys(*target, keys, targetPath, true);
            addChildren(added, *target, targetPath, scope);
        }
    }
    addChildren(children, *go, path, scope);
    ctx_.scope = saved;
    --depth_;
    return go;
}

// Null means the key was absent and adds nothing. Children go behind the existing ones and are
// built in the caller's scope, so their references follow the outer document even when the parent
// came from a template.
void SceneBuilder::addChildren(const nlohmann::json& children, GameObject& go, const std::string& path,
                               BuildScope* scope) {
    if (children.is_null()) return;
    if (!children.is_array()) {
        ctx_.objectPath = path;
        ctx_.field = "children";
        ctx_.fail("expected a list of objects");
    }
    for (const auto& c : children) buildObject(c, &go.transform(), path, scope);
}

// Applies the keys that are present and leaves everything else as it was, which is what lets an
// instance change a single setting of its template. With isOverride, components are merged into
// existing ones and "children" is refused, because the caller has to take it out first.
void SceneBuilder::applyObjectKeys(GameObject& go, const nlohmann::json& desc, const std::string& path,
                                   bool isOverride) {
    ctx_.objectPath = path;
    if (!desc.is_object()) {
        ctx_.field.clear();
        ctx_.fail("expected an object description");
    }
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        ctx_.objectPath = path;
        ctx_.field = key;
        if (key == "name") {
            if (!v.is_string()) ctx_.fail("expected a text");
            go.setName(v.get<std::string>());
        } else if (key == "tag") {
            if (!v.is_string()) ctx_.fail("expected a text");
            go.setTag(v.get<std::string>());
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32)
                go.setLayer(v.get<int>());
            else if (v.is_string() && Layers::nameToLayer(v.get<std::string>()) >= 0)
                go.setLayer(Layers::nameToLayer(v.get<std::string>()));
            else
                ctx_.fail("expected a layer number 0-31 or a layer name");
        } else if (key == "active") {
            if (!v.is_boolean()) ctx_.fail("expected true or false");
            // Sets the flag directly, without going through a setter.
            go.activeSelf_ = v.get<bool>();
        } else if (key == "transform") {
            if (!v.is_object()) ctx_.fail("expected {\"position\", \"rotation\", \"scale\"}");
            Transform& t = go.transform();
            SaveContext unused(nullptr);
            // Each part is optional: an override that gives only "position" keeps the template's
            // rotation and scale.
            for (auto f = v.begin(); f != v.end(); ++f) {
                ctx_.field = "transform." + f.key();
                if (f.key() == "position") {
                    Vector3 p;
                    FieldCodec<Vector3>::read(f.value(), p, ctx_);
                    t.setLocalPosition(p);
                } else if (f.key() == "rotation") {
                    Quaternion q;
                    FieldCodec<Quaternion>::read(f.value(), q, ctx_);
                    t.setLocalRotation(q);
                } else if (f.key() == "scale") {
                    Vector3 s;
                    FieldCodec<Vector3>::read(f.value(), s, ctx_);
                    t.setLocalScale(s);
                } else {
                    ctx_.fail("unknown key");
                }
            }
        } else if (key == "components") {
            applyComponents(go, v, path, isOverride);
        } else if (key == "children" && !isOverride) {
            // built by the caller
        } else {
            ctx_.fail("unknown key");
        }
    }
}

// Without merge each entry attaches a new component. With merge, the nth entry of a type changes
// the nth component of that type already on the object, and a new one is attached when there are
// not that many.
void SceneBuilder::applyComponents(GameObject& go, const nlohmann::json& list, const std::string& path,
                                   bool merge) {
    ctx_.objectPath = path;
    ctx_.field = "components";
    if (!list.is_array()) ctx_.fail("expected a list of components");
    std::map<const TypeInfo*, int> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& c = list[i];
        ctx_.objectPath = path;
        ctx_.field = "components[" + std::to_string(i) + "]";
        // "class" names the type where the component has a field called "type" of its own.
        const bool byClass = c.is_object() && c.contains("class");
        const char* typeKey = byClass ? "class" : "type";
        if (!c.is_object() || !c.contains(typeKey) || !c[typeKey].is_string())
            ctx_.fail("a component needs a \"type\" (or a \"class\")");
        const std::string typeName = c[typeKey].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(typeName);
        if (!info) ctx_.fail("unknown type '" + typeName + "'");
        Component* comp = nullptr;
        if (merge) {
            // With two components of a type present, the first entry has want 0 and takes the
            // first; the second has want 1, passes one over and takes the second; a third has want
            // 2, finds none left and creates one.
            int want = seen[info]++;
            for (const auto& existing : go.components())
                if (existing->typeInfo() == info && want-- == 0) {
                    comp = existing.get();
                    break;
                }
        }
        if (!comp) {
            // Checked only when a component has to be made, so a type that data cannot create may
            // still have its fields overridden on an existing component.
            if (!info->create) ctx_.fail("type '" + typeName + "' cannot be created from data");
            comp = &go.attachComponent(info->create(), info, info->callbacks);
        }
        for (auto f = c.begin(); f != c.end(); ++f) {
            if (f.key() == typeKey) continue;
            ctx_.objectPath = path;
            ctx_.field = typeName + "." + f.key();
            // The enabled flag belongs to the component base and is not looked up among the type's
            // fields.
            if (f.key() == "enabled") {
                if (!f.value().is_boolean()) ctx_.fail("expected true or false");
                comp->enabled_ = f.value().get<bool>();
                continue;
            }
            const FieldInfo* field = info->findField(f.key());
            if (!field) ctx_.fail("unknown field");
            // A field read again (an instance overriding its template) drops what the earlier read
            // left to resolve: those references would land in storage the new read replaced.
            const auto key = std::make_pair(static_cast<const Component*>(comp), field);
            if (auto prev = fieldReads_.find(key); prev != fieldReads_.end()) {
                // Entries are blanked and not erased, because other reads have stored index ranges
                // into the same lists. If the first read added entries 4 and 5, its range is 4 to
                // 6; a second read blanks those two and records its own range further on.
                for (size_t k = prev->second.pendingBegin; k < prev->second.pendingEnd; ++k)
                    ctx_.pending[k].assign = nullptr;
                for (size_t k = prev->second.checkBegin; k < prev->second.checkEnd; ++k)
                    ctx_.checks[k].second = nullptr;
            }
            FieldRead read{ctx_.pending.size(), 0, ctx_.checks.size(), 0};
            field->read(*comp, f.value(), ctx_);
            read.pendingEnd = ctx_.pending.size();
            read.checkEnd = ctx_.checks.size();
            fieldReads_[key] = read;
        }
    }
}

// Within a template or copy the search stays inside that tree and never falls back to the scene.
// Elsewhere the first path part names a root object: those built from this document are tried
// first, then live ones.
GameObject* SceneBuilder::resolvePath(const std::string& path, BuildScope* scope) const {
    if (scope && scope->root) {
        if (GameObject* g = findBelow(scope->root, path)) return g;
        const size_t slash = path.find('/');
        // A path may also start with the template's own name. With rootName "Turret",
        // "Turret/Barrel" is first tried as a child path and then as "Barrel" below the root;
        // "Turret" alone gives the root itself.
        if (path.substr(0, slash) == scope->rootName)
            return findBelow(scope->root,
                             slash == std::string::npos ? "" : std::string_view(path).substr(slash + 1));
        return nullptr;
    }
    // The leading slash is optional: "/Level/Door" and "Level/Door" both split into "Level" and
    // "Door".
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    const size_t slash = p.find('/');
    const std::string_view first = p.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    // Roots may share a name; when the rest of the path is missing below one, the next is tried.
    for (GameObject* r : sceneRoots_)
        if (r->name() == first)
            if (GameObject* g = findBelow(r, rest)) return g;
    // Live objects outside the document: only those that will outlive a scene load, or a
    // reference into the scene being replaced would dangle once the load is done.
    for (GameObject* r : engine_.rootObjects())
        if (r->name() == first && (!sceneLoad_ || r->persistent()))
            if (GameObject* g = findBelow(r, rest)) return g;
    return nullptr;
}

// Binds the collected references and then runs the checks. The first failure throws DataError,
// which leaves the references after it unbound.
void SceneBuilder::resolve() {
    for (auto& p : ctx_.pending) {
        if (!p.assign) continue;  // replaced by a later read of the same field
        GameObject* g = nullptr;
        // {"object": ref} wraps any of the forms below (component references add "component").
        const nlohmann::json* r = &p.ref;
        if (r->is_object() && r->contains("object")) r = &(*r)["object"];
        // A JSON null is a valid empty reference and reaches assign() as a null pointer. Any other
        // form must lead to an object or it is an error.
        if (!r->is_null()) {
            if (r->is_object() && r->contains("pin")) {
                const nlohmann::json& i = (*r)["pin"];
                if (!i.is_number_unsigned()) throw DataError(p.where + ": a pinned reference is an index");
                g = pinned_ && i.get<size_t>() < pinned_->size() ? (*pinned_)[i.get<size_t>()] : nullptr;
            } else if (r->is_object() && r->contains("copyPath")) {
                const nlohmann::json& path = (*r)["copyPath"];
                if (!path.is_array()) throw DataError(p.where + ": a copy path is a list of child indices");
                // Walks down from the copy's root by child index: [2, 0] takes child(2) and then
                // child(0) of that, and an empty list means the root itself. A missing child
                // leaves g null through the remaining steps and ends in the error below.
                g = p.scope ? p.scope->root : nullptr;
                for (const auto& idx : path) {
                    if (!idx.is_number_integer())
                        throw DataError(p.where + ": a copy path is a list of child indices");
                    Transform* t = g ? g->transform().child(idx.get<int>()) : nullptr;
                    g = t ? &t->gameObject() : nullptr;
                }
            } else {
                if (!r->is_string())
                    throw DataError(p.where + ": expected an object path or {\"object\": path}");
                g = resolvePath(r->get<std::string>(), p.scope);
                if (!g) throw DataError(p.where + ": no object at '" + r->get<std::string>() + "'");
            }
            if (!g) throw DataError(p.where + ": the referenced object no longer exists");
        }
        // assign() reports a misfit as text; an empty text means the reference was accepted.
        const std::string problem = p.assign(g);
        if (!problem.empty()) throw DataError(p.where + ": " + problem);
    }
    ctx_.pending.clear();
    // Checks wait until all references are bound. Null ones were dropped when their field was read
    // again.
    for (auto& [where, check] : ctx_.checks)
        if (check) check();
}

nlohmann::json writeObjectTree(const GameObject& go, SaveContext& ctx) {
    // Code can nest objects without bound; a copy is built from data, which has its bound.
    int depth = 0;
    for (const Transform* p = go.transform().parent(); p && &p->gameObject() != ctx.root(); p = p->parent())
        ++depth;
    if (depth >= kMaxObjectDepth)
        throw DataError("copy of " + go.path() + ": objects nest deeper than " +
                        std::to_string(kMaxObjectDepth) + " levels");
    nlohmann::json d;
    d["name"] = go.name();
    d["tag"] = go.tag();
    d["layer"] = go.layer();
    d["active"] = go.activeSelf();
    const Transform& t = go.transform();
    const Quaternion q = t.localRotation();
    d["transform"] = {{"position", {t.localPosition().x, t.localPosition().y, t.localPosition().z}},
                      {"rotation", {q.x, q.y, q.z, q.w}},
                      {"scale", {t.localScale().x, t.localScale().y, t.localScale().z}}};
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : go.components()) {
        // The transform is already written under its own key, and listing it here would make a
        // rebuild attach another component for it.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* info = c->typeInfo();
        if (!info) {
            Log::warning("copy of '{}' leaves out a component that is not registered", go.path());
            continue;
        }
        nlohmann::json cd;
        // Must mirror the choice in applyComponents(): for a type with a field called "type", that
        // field would otherwise take the place of the type name.
        cd[info->findField("type") ? "class" : "type"] = info->name;
        cd["enabled"] = c->enabled();
        for (const FieldInfo* f : info->allFields()) cd[f->name] = f->write(*c, ctx);
        comps.push_back(cd);
    }
    d["components"] = comps;
    nlohmann::json kids = nlohmann::json::array();
    // Children are written in their order in the tree, so child indices mean the same in the copy
    // as in the source.
    for (const Transform* ch : t.children()) kids.push_back(writeObjectTree(ch->gameObject(), ctx));
    d["children"] = kids;
    return d;
}

namespace {
// Fills `into` from the base template first and from this description second, so the nearer value
// wins: with speed 3 in the base and 5 here, 5 stays, while fields named only in the base are
// kept. Returns true if any level listed the component.
bool readComponentOf(const nlohmann::json& root, const std::string& file, Component& into, Engine& engine,
                     int depth) {
    const TypeInfo* info = into.typeInfo();
    // A component that carries no type info is looked up by its C++ type instead.
    if (!info) info = TypeRegistry::instance().find(typeid(into));
    if (!info || !root.is_object()) return false;
    bool found = false;
    // The depth limit ends a chain of templates that leads back to itself; here the deeper levels
    // are ignored without an error.
    if (auto base = root.find("template"); base != root.end() && base->is_string() && depth < 16)
        if (auto tpl = engine.assets().load<Template>(base->get<std::string>()))
            found = readComponentOf(tpl->root(), tpl->file, into, engine, depth + 1);
    auto comps = root.find("components");
    if (comps == root.end() || !comps->is_array()) return found;
    // A context of its own, so that errors name the file of this level. References gathered in it
    // are not resolved here.
    LoadContext ctx(engine, file);
    ctx.objectPath = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : "";
    for (const auto& c : *comps) {
        if (!c.is_object()) continue;
        const bool byClass = c.contains("class");
        const auto t = c.find(byClass ? "class" : "type");
        if (t == c.end() || !t->is_string() || t->get<std::string>() != info->name) continue;
        for (auto f = c.begin(); f != c.end(); ++f) {
            if (f.key() == (byClass ? "class" : "type") || f.key() == "enabled") continue;
            ctx.field = info->name + "." + f.key();
            const FieldInfo* field = info->findField(f.key());
            if (!field) ctx.fail("unknown field");
            field->read(into, f.value(), ctx);
        }
        // Only the first component of the type at each level is read.
        return true;
    }
    return found;
}
}  // namespace

// Reads a component's settings straight from the template data, without building an object; only
// components of the template's root are considered.
bool readRootComponent(const Template& tpl, Component& into, Engine& engine) {
    return readComponentOf(tpl.root(), tpl.file, into, engine, 0);
}

}  // namespace engine
