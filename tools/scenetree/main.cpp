// scenetree [--assets DIR] NAME...: prints, as JSON, the object tree that each scene (by name) or
// template (by asset path, e.g. "tiles/traps/SpikesLate") builds: every object's name, tag, layer,
// transform and component fields as the engine holds them after loading. Two asset folders that
// print the same trees build the same game, whatever their files look like (variants written as
// overrides, a format change).
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/modules/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneBuilder.h"
#include "engine/data/Assets.h"
#include "engine/data/DataError.h"
#include "engine/data/Template.h"

int main(int argc, char** argv) {
    app::registerModules();
    engine::EngineConfig config;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc)
            config.assetDir = argv[++i];
        else
            names.emplace_back(argv[i]);
    }
    if (names.empty()) {
        std::cerr << "usage: scenetree [--assets DIR] SCENE-OR-TEMPLATE...\n";
        return 2;
    }
    nlohmann::ordered_json out;
    for (const auto& name : names) {
        try {
            engine::Engine e(config);
            nlohmann::json trees = nlohmann::json::array();
            if (auto tpl = e.assets().load<engine::Template>(name)) {
                e.instantiate(*tpl);
            } else if (!e.loadSceneNow(name)) {
                std::cerr << "scenetree: no scene or template '" << name << "'\n";
                return 1;
            }
            for (auto* root : e.rootObjects()) {
                engine::SaveContext ctx(root);
                trees.push_back(engine::writeObjectTree(*root, ctx));
            }
            out[name] = trees;
        } catch (const engine::DataError& err) {
            std::cerr << "scenetree: " << err.what() << "\n";
            return 1;
        }
    }
    std::cout << out.dump(1) << "\n";
    return 0;
}
