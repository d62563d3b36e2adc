#pragma once
// A stored object template ("prefab"): the object tree of a .prefab.json file, instantiated by
// building it again, so references inside the template point into each copy.
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

struct Template {
    Template();
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    std::string path;  // asset path, "templates/Coin"
    std::string file;  // for error messages
    /// The root object's description.
    nlohmann::json& root() { return *root_; }
    const nlohmann::json& root() const { return *root_; }
    const std::string& name() const;

private:
    std::unique_ptr<nlohmann::json> root_;  // out of line: what holds a template reads no JSON
};

using TemplateRef = std::shared_ptr<const Template>;

/// Parses JSON with comments allowed; throws DataError naming `file` on a syntax error.
nlohmann::json parseDataFile(const std::string& text, const std::string& file);

}  // namespace engine
