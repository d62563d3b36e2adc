// What every shipped scene builds, held to a table of fingerprints (a hash of the scenetree dump:
// names, components, field values, the order of children), so that rewriting content (templates,
// overrides, the asset format) is shown to change nothing a scene builds. After a change to what a
// scene builds that is meant, refresh the table and commit it with the change:
//   build/debug/scenetree --fingerprints > tests/tools/SceneFingerprints.txt
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "scenetree/SceneTree.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kTable = "tests/tools/SceneFingerprints.txt";
constexpr const char* kRefresh = "build/debug/scenetree --fingerprints > tests/tools/SceneFingerprints.txt";

std::map<std::string, std::string> readTable() {
    std::map<std::string, std::string> table;
    std::ifstream in(kTable);
    std::string name, print;
    while (in >> name >> print) table[name] = print;
    return table;
}

TEST(SceneFingerprintTest, EveryShippedSceneBuildsWhatItsFingerprintRecords) {
    const auto assets = engine::EngineConfig{}.assetDir;
    const auto table = readTable();
    ASSERT_FALSE(table.empty()) << "no fingerprints in " << kTable << "; make them with: " << kRefresh;
    std::map<std::string, std::string> built;
    for (const auto& name : scenetree::sceneNames(assets)) {
        built[name] = scenetree::fingerprint(scenetree::build(assets, name));
        const auto it = table.find(name);
        if (it == table.end())
            ADD_FAILURE() << "scene '" << name << "' has no fingerprint in " << kTable;
        else
            EXPECT_EQ(built[name], it->second)
                << "scene '" << name << "' builds another object tree than its fingerprint records. Compare "
                << "`build/debug/scenetree " << name
                << "` before and after the change; if the change is meant, "
                << "refresh the table: " << kRefresh;
    }
    for (const auto& [name, print] : table)
        EXPECT_TRUE(built.count(name)) << kTable << " names a scene '" << name << "' that is not shipped";
}

// The same tree written as a copy or as a template with overrides fingerprints the same; a field
// value or the order of two children changes it.
TEST(SceneFingerprintTest, TheFingerprintFollowsWhatIsBuiltNotHowItIsWritten) {
    testsupport::TempDir dir;
    dir.write("level/Block.prefab.json", R"({"name": "Block", "layer": 8,
        "components": [{"type": "BoxCollider", "size": [1, 1, 1]}], "children": [{"name": "Top"}]})");
    const auto scene = [&](const char* objects) {
        dir.write("scenes/S.scene.json", std::string(R"({"objects": [)") + objects + "]}");
        return scenetree::fingerprint(scenetree::build(dir.path(), "S"));
    };
    const std::string copy = scene(R"({"name": "A", "layer": 8, "transform": {"position": [2, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [1, 2, 1]}], "children": [{"name": "Top", "tag": "Player"}]},
        {"name": "B"})");
    EXPECT_EQ(scene(R"({"name": "A", "template": "level/Block", "transform": {"position": [2.0, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [1, 2.0, 1]}], "overrides": {"Top": {"tag": "Player"}}},
        {"name": "B"})"),
              copy);
    EXPECT_NE(scene(R"({"name": "A", "template": "level/Block", "transform": {"position": [2, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [1, 2.5, 1]}], "overrides": {"Top": {"tag": "Player"}}},
        {"name": "B"})"),
              copy);
    EXPECT_NE(
        scene(R"({"name": "B"}, {"name": "A", "template": "level/Block", "transform": {"position": [2, 0, 0]},
        "components": [{"type": "BoxCollider", "size": [1, 2, 1]}], "overrides": {"Top": {"tag": "Player"}}})"),
        copy);
}

}  // namespace
