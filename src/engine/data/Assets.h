#pragma once
// The asset catalogue: every file under assets/ indexed by its asset path (the path relative to
// assets/ without its extensions, "templates/Coin" for templates/Coin.prefab.json). Nothing is
// ever opened by turning a name into a file path; names are looked up here.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Assets;

struct AssetSource {
    std::string path;            // asset path
    std::filesystem::path file;  // file on disk
    Assets* assets = nullptr;
    std::string readText() const;
};

class Assets {
public:
    /// Where the catalogue's problems go (a missing folder, a file that does not load): the
    /// engine hands it its log. `error` is false for a warning.
    using Report = std::function<void(bool error, const std::string& text)>;

    Assets(std::filesystem::path root, Report report);
    /// Forgets the asset paths of what it loaded (an engine that ends must not leave them behind).
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;
    const std::filesystem::path& root() const { return root_; }

    /// The file of `assetPath` whose extension chain is `suffix` (".prefab.json"), if any.
    std::optional<std::filesystem::path> file(std::string_view assetPath, std::string_view suffix) const;
    /// Asset paths with this suffix at or below the folder `prefix` ("" for all), sorted.
    std::vector<std::string> list(std::string_view prefix, std::string_view suffix) const;
    /// Scenes are "<Name>.scene.json" anywhere under assets/; looked up by name.
    std::optional<std::filesystem::path> sceneFile(std::string_view sceneName) const;
    /// Why `sceneFile(sceneName)` has no file ("" when it has one).
    std::string whyNoScene(std::string_view sceneName) const;
    /// A text resource by path without extension (.txt, .xml or .json).
    std::optional<std::string> loadText(std::string_view assetPath) const;

    /// Loads (once) an asset of a registered kind; logs an error and returns null if missing or broken.
    template <class T>
    std::shared_ptr<const T> load(std::string_view assetPath) {
        return std::static_pointer_cast<const T>(loadErased(typeid(T), assetPath));
    }
    /// Every asset of kind T at or below a folder.
    template <class T>
    std::vector<std::shared_ptr<const T>> loadAll(std::string_view folder) {
        std::vector<std::shared_ptr<const T>> out;
        for (const auto& p : listOfKind(typeid(T), folder))
            if (auto a = load<T>(p)) out.push_back(std::move(a));
        return out;
    }
    /// Drops cached assets that nothing refers to any more.
    size_t purgeUnused();

    using Loader = std::function<std::shared_ptr<const void>(const AssetSource&)>;
    /// Registers how assets of kind T are read from files with `suffix` (a kind may have several).
    template <class T>
    static void registerKind(std::string suffix,
                             std::function<std::shared_ptr<T>(const AssetSource&)> loader) {
        registerErased(typeid(T), std::move(suffix),
                       [loader](const AssetSource& s) -> std::shared_ptr<const void> { return loader(s); });
    }
    /// Asset path of a loaded asset (for writing references back).
    static std::string pathOf(const void* asset);

private:
    std::shared_ptr<const void> loadErased(std::type_index type, std::string_view assetPath);
    static void registerErased(std::type_index type, std::string suffix, Loader loader);
    /// Asset paths of every file form of a kind at or below a folder, sorted.
    std::vector<std::string> listOfKind(std::type_index type, std::string_view folder) const;

    std::filesystem::path root_;
    Report report_;
    // asset path → (suffix → file)
    std::map<std::string, std::map<std::string, std::filesystem::path>, std::less<>> files_;
    std::map<std::string, std::filesystem::path, std::less<>> scenes_;
    std::map<std::string, std::string, std::less<>> unreadableScenes_;  // name → what stands there
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
};

}  // namespace engine
