/*
 * Runs content through a short-lived engine and turns the resulting objects into JSON, which can
 * then be compared as text or by hash.
 */
#include "scenetree/SceneTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneBuilder.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace scenetree {

nlohmann::json build(const std::filesystem::path& assetDir, const std::string& name) {
    engine::EngineConfig config;
    config.assetDir = assetDir;
    engine::Engine e(config);
    // Templates come first: a name that loads as one is never tried as a scene.
    if (auto tpl = e.assets().load<engine::Template>(name))
        e.instantiate(*tpl);
    else if (!e.loadSceneNow(name))
        throw std::runtime_error("'" + name + "' is no scene or template that builds (see the log)");
    // Starts as an array so that content without root objects gives [] rather than null.
    nlohmann::json trees = nlohmann::json::array();
    for (auto* root : e.rootObjects()) {
        engine::SaveContext ctx(root);
        trees.push_back(engine::writeObjectTree(*root, ctx));
    }
    return trees;
}

std::vector<std::string> sceneNames(const std::filesystem::path& assetDir) {
    engine::EngineConfig config;
    config.assetDir = assetDir;
    engine::Engine e(config);
    std::vector<std::string> names = e.assets().sceneNames();
    std::sort(names.begin(), names.end());
    return names;
}

std::string fingerprint(const nlohmann::json& tree) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, since a negative char would sign-extend and flip the hash's upper bits too; the
    // product wraps modulo 2^64.
    for (unsigned char c : tree.dump()) h = (h ^ c) * 1099511628211ull;
    // Sixteen digits plus the terminator; zero padding keeps the width, so 0x1f becomes
    // 000000000000001f.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace scenetree
