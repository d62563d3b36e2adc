#pragma once
// What a scene or template builds, as data: every object's name, tag, layer, transform and
// component fields as the engine holds them after loading. scenetree prints it; the scene
// fingerprint test hashes it, so that a rewrite of content is shown to build the same game.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenetree {

/// The root objects that `name` (a scene by name, or a template by asset path such as
/// "tiles/traps/SpikesLate") builds in a fresh engine reading `assetDir`. Throws
/// engine::DataError on a fault in a template and std::runtime_error where there is no such scene
/// or template or the scene fails to load (the engine logs why).
nlohmann::json build(const std::filesystem::path& assetDir, const std::string& name);

/// The names of the scenes in the catalogue of `assetDir`, sorted.
std::vector<std::string> sceneNames(const std::filesystem::path& assetDir);

/// A 64-bit FNV-1a of the tree's text, as 16 hex digits: any change to a name, a field value or the
/// order of children or components changes it.
std::string fingerprint(const nlohmann::json& tree);

}  // namespace scenetree
