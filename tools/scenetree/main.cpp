// scenetree [--assets DIR] NAME...: prints, as JSON, the object tree that each scene (by name) or
// template (by asset path, e.g. "tiles/traps/SpikesLate") builds: every object's name, tag, layer,
// transform and component fields as the engine holds them after loading. Two asset folders that
// print the same trees build the same game, whatever their files look like (variants written as
// overrides, a format change).
// scenetree [--assets DIR] --fingerprints: one line "NAME FINGERPRINT" for every scene in the
// catalogue, the table tests/tools/SceneFingerprints.txt holds for the shipped assets.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/modules/Modules.h"
#include "engine/core/Engine.h"
#include "scenetree/SceneTree.h"

int main(int argc, char** argv) {
    app::registerModules();
    std::filesystem::path assetDir = engine::EngineConfig{}.assetDir;
    std::vector<std::string> names;
    bool fingerprints = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc)
            assetDir = argv[++i];
        else if (std::strcmp(argv[i], "--fingerprints") == 0)
            fingerprints = true;
        else
            names.emplace_back(argv[i]);
    }
    if (names.empty() == !fingerprints) {
        std::cerr << "usage: scenetree [--assets DIR] SCENE-OR-TEMPLATE...\n"
                     "       scenetree [--assets DIR] --fingerprints\n";
        return 2;
    }
    try {
        if (fingerprints) {
            for (const auto& name : scenetree::sceneNames(assetDir))
                std::cout << name << ' ' << scenetree::fingerprint(scenetree::build(assetDir, name)) << '\n';
            return 0;
        }
        nlohmann::ordered_json out;
        for (const auto& name : names) out[name] = scenetree::build(assetDir, name);
        std::cout << out.dump(1) << "\n";
    } catch (const std::exception& err) {
        std::cerr << "scenetree: " << err.what() << "\n";
        return 1;
    }
    return 0;
}
