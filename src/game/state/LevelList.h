#pragma once
// The dragon game's level list (assets/level/levels.json): the level scenes in play order and the
// quick scenes. Level n is the n-th entry: the menu builds a button "Level<n>" for it, and it is
// unlocked once the level before it is cleared (the saved game keeps the highest unlocked number).
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Assets;
}

namespace dragon {

class LevelList {
public:
    /// The list's asset path.
    static constexpr std::string_view kAsset = "level/levels";

    /// Parses the list's text; throws engine::DataError naming the file and the faulty entry.
    static LevelList parse(const std::string& text);
    /// The list shipped with these assets; a missing or broken list logs an error and is empty.
    static LevelList read(const engine::Assets& assets);

    const std::vector<std::string>& levels() const { return levels_; }
    const std::vector<std::string>& quickScenes() const { return quickScenes_; }
    /// The scene of level `number` (1 is the first), "" when the list has no such level.
    std::string sceneOf(int number) const;

private:
    std::vector<std::string> levels_;
    std::vector<std::string> quickScenes_;
};

}  // namespace dragon
