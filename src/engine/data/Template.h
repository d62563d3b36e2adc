#pragma once
// A stored object template ("prefab"): the object tree of a .prefab.json file, instantiated by
// building it again, so references inside the template point into each copy.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

struct Template {
    std::string path;     // asset path, "templates/Coin"
    std::string file;     // for error messages
    nlohmann::json root;  // the root object's description
    const std::string& name() const;
};

using TemplateRef = std::shared_ptr<const Template>;

/// Parses JSON with comments allowed; throws DataError naming `file` on a syntax error.
nlohmann::json parseDataFile(const std::string& text, const std::string& file);

}  // namespace engine
