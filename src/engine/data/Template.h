#pragma once
// A stored object template ("prefab"): the object tree of a .prefab.json file, instantiated by
// building it again, so references inside the template point into each copy.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class Engine;

struct Template {
    std::string path;             // asset path, "templates/Coin"
    std::string file;             // for error messages
    nlohmann::json root;          // the root object's description
    const std::string& name() const;
    /// The values this template gives its root's component of `into`'s type (the first one), read
    /// into `into` without building anything; a root that is itself an instance of another template
    /// reads that one first. References are left as they are. False when the root has no such
    /// component; a value that cannot be read throws DataError naming the file and the field.
    bool readRootComponent(Component& into, Engine& engine) const;
};

using TemplateRef = std::shared_ptr<const Template>;

/// Parses JSON with comments allowed; throws DataError naming `file` on a syntax error.
nlohmann::json parseDataFile(const std::string& text, const std::string& file);

}  // namespace engine
