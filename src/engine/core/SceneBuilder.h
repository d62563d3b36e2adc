#pragma once
// Builds object trees from scene and template data. Objects are built "staged": fields set and
// references resolved, but no lifecycle call yet, so a broken file can be dropped whole.
//
// An object: {"name", "tag", "layer", "active", "transform": {"position", "rotation", "scale"},
//             "components": [{"type": "Name", <field>: <value>...}], "children": [...]}
//   A component with a field named "type" names its own type with "class" instead:
//             {"class": "Pattern", "type": "Easy", ...}
// A template instance: {"template": "templates/Coin", <object keys that replace the template's>,
//             "components": [...merged by type...], "overrides": {"Child/Path": {<object keys>}}}
//   "children" of an instance, or of one of its overrides, come after the template's own.
// References: "Root/Child" in a scene; in a template, paths below the template root ("" = root).
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/data/Template.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Component;
struct FieldInfo;

struct BuildScope {
    GameObject* root = nullptr;       // template root; null for a scene document
    std::string rootName;             // the template's own name for its root
    std::vector<GameObject*>* roots;  // scene document roots
};

class SceneBuilder {
public:
    SceneBuilder(Engine& engine, std::string file);
    /// Builds every object of a scene document. Throws DataError.
    void buildScene(const nlohmann::json& scene);
    /// Builds one template's tree under `parent`. Throws DataError.
    GameObject* buildTemplate(const Template& tpl, Transform* parent);
    /// Builds a tree from an object description written by SceneWriter (a live copy).
    GameObject* buildCopy(const nlohmann::json& desc, const std::vector<GameObject*>& pinned,
                          Transform* parent);
    /// Resolves references and runs checks. Throws DataError.
    void resolve();
    const std::vector<GameObject*>& built() const { return built_; }

private:
    GameObject* buildObject(const nlohmann::json& desc, Transform* parent, const std::string& parentPath,
                            BuildScope* scope);
    GameObject* buildInstance(const nlohmann::json& desc, Transform* parent, const std::string& parentPath,
                              BuildScope* scope, const Template* given = nullptr);
    void applyObjectKeys(GameObject& go, const nlohmann::json& desc, const std::string& path,
                         bool isOverride);
    void addChildren(const nlohmann::json& children, GameObject& go, const std::string& path,
                     BuildScope* scope);
    void applyComponents(GameObject& go, const nlohmann::json& list, const std::string& path, bool merge);
    GameObject* resolvePath(const std::string& path, BuildScope* scope) const;

    Engine& engine_;
    LoadContext ctx_;
    std::vector<GameObject*> built_;
    std::vector<GameObject*> sceneRoots_;
    std::vector<std::unique_ptr<BuildScope>> scopes_;
    const std::vector<GameObject*>* pinned_ = nullptr;
    int depth_ = 0;
    int objectDepth_ = 0;
    bool sceneLoad_ = false;  // building a scene that replaces the current one
    struct FieldRead {
        size_t pendingBegin, pendingEnd, checkBegin, checkEnd;
    };
    std::map<std::pair<const Component*, const FieldInfo*>, FieldRead> fieldReads_;
};

/// Writes a live object tree as an object description (for copying it).
nlohmann::json writeObjectTree(const GameObject& root, SaveContext& ctx);

/// The values `tpl` gives its root's component of `into`'s type (the first one), read into `into`
/// without building anything; a root that is itself an instance of another template reads that one
/// first. References are left as they are. False when the root has no such component; a value that
/// cannot be read throws DataError naming the file and the field.
bool readRootComponent(const Template& tpl, Component& into, Engine& engine);

}  // namespace engine
