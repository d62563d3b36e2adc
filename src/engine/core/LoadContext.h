#pragma once
// What a field reader sees while a scene or template is being built: where it is (for error
// messages), how to ask for references resolved once every object exists, and the assets.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataError.h"

namespace engine {

class GameObject;
class Assets;
class Engine;
struct BuildScope;

class LoadContext {
public:
    LoadContext(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    void setFile(std::string file) { file_ = std::move(file); }
    std::string objectPath;
    std::string field;

    /// Throws a DataError naming file, object and field.
    [[noreturn]] void fail(std::string_view problem) const;
    std::string where() const;

    /// Asks for `ref` (a path, or {"object": path}) to be resolved once all objects are built.
    /// `assign` gets the object, or null for a JSON null, and returns a problem text or "". A
    /// dangling path is a load error.
    void deferObject(const nlohmann::json& ref, std::function<std::string(GameObject*)> assign);

    Assets& assets() const;
    Engine& engine() const { return engine_; }

    // Used by the builder.
    BuildScope* scope = nullptr;
    struct Pending {
        std::string where;
        std::string file, objectPath, field;
        nlohmann::json ref;
        BuildScope* scope;
        std::function<std::string(GameObject*)> assign;
    };
    std::vector<Pending> pending;
    std::vector<std::pair<LoadContext::Pending, std::function<void()>>> checks;

private:
    Engine& engine_;
    std::string file_;
};

/// What a field writer sees while a live object is copied: object references inside the copied
/// tree become relative paths, references outside it stay pinned to the same object.
class SaveContext {
public:
    explicit SaveContext(const GameObject* root) : root_(root) {}
    nlohmann::json objectRef(const GameObject* target);
    const GameObject* root() const { return root_; }
    std::vector<GameObject*> pinned;

private:
    const GameObject* root_;
};

}  // namespace engine
