// Drawn patterns and their legends on arbitrary bytes. The input is a legend, a line "===" and a
// pattern ("root:r\nrows:class\n===\ngrid:\n#"); without the line it is a pattern under a fixed
// legend. Both are read as the catalogue reads them; a pattern that reads is written out as the
// JSON it became and, through an engine's asset folder, built with its cells. A broken file must end
// as a DataError naming its file: any other exception, crash, leak or undefined behaviour is a
// finding.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "FuzzWorkspace.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/GridPatternLoader.h"
#include "engine/data/Template.h"

namespace {

using namespace engine;

// A pattern root with fields of each kind a header can give.
struct FuzzGridRoot : Behaviour {
    std::string type;
    int rows = 0;
    int mask = 0;
    float offset = 0;
    bool flag = false;
    std::vector<int> list;
};

constexpr std::string_view kLegend = R"(root: FuzzGridRoot
rows: rows
cell: 2
. -
# cells/Floor
S cells/Floor cells/Mark {"name": "Start_Symbol", "tag": "Start"}
o cells/Mark {"components": [{"type": "FuzzGridRoot", "mask": 3}]}
)";

// The asset folder: the cells the legend names and a scene to start the engine on.
struct GridWorkspace : fuzz::Workspace {
    GridWorkspace() : fuzz::Workspace("grid") {
        write("cells/Floor.prefab.json", R"({"name": "Floor", "tag": "Ground"})");
        write("cells/Mark.prefab.json", R"({"name": "Mark"})");
        write("scenes/Empty.scene.json", R"({"objects": []})");
    }
};

bool namesItsFile(const DataError& e, std::string_view file) {
    return std::string_view(e.what()).substr(0, file.size()) == file;
}

}  // namespace

ENGINE_REGISTER_AT_START(FuzzGridRoot, "FuzzGridRoot") {
    t.field("type", &FuzzGridRoot::type);
    t.field("rows", &FuzzGridRoot::rows);
    t.field("mask", &FuzzGridRoot::mask);
    t.field("offset", &FuzzGridRoot::offset);
    t.field("flag", &FuzzGridRoot::flag);
    t.field("list", &FuzzGridRoot::list);
}

FUZZ_TARGET(grid_pattern) {
    static const GridWorkspace workspace;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n===\n");
    const std::string_view legendText = split == std::string_view::npos ? kLegend : input.substr(0, split);
    const std::string_view patternText = split == std::string_view::npos ? input : input.substr(split + 5);

    GridLegend legend;
    try {
        legend = GridLegend::parse(legendText, "L.legend.txt");
    } catch (const DataError& e) {
        if (!namesItsFile(e, "L.legend.txt")) __builtin_trap();
        return 0;
    }
    nlohmann::json root;
    try {
        root = GridPatternLoader::parse(patternText, legend, "P", "P.pattern.txt");
    } catch (const DataError& e) {
        if (!namesItsFile(e, "P.pattern.txt")) __builtin_trap();
        return 0;
    }
    // Everything a pattern reads into must be writable JSON: the library throws on bad UTF-8.
    (void)root.dump();

    // The same two files through the catalogue, then the template built.
    workspace.write("pat/L.legend.txt", legendText);
    workspace.write("pat/P.pattern.txt", patternText);
    EngineConfig config;
    config.assetDir = workspace.root();
    Engine engine(config);
    if (!engine.loadSceneNow("Empty")) return 0;
    if (auto tpl = engine.assets().load<Template>("pat/P")) {
        if (GameObject* g = engine.instantiate(*tpl)) {
            FuzzGridRoot values;
            try {
                readRootComponent(*tpl, values, engine);
            } catch (const DataError&) {
            }
            engine.instantiate(*g);
            engine.destroy(g);
        }
        engine.runFrames(2, 1 / 30.0f);
    }
    return 0;
}
