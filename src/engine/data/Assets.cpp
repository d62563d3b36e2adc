/*
 * Walks the root folder once, at construction, and answers later lookups from the maps built
 * there, so a file added afterwards is not seen. A load goes from type and path through the cache,
 * then the file forms registered for the type, then the catalogue, to the loader. The loader table
 * and the map from asset address to path are static and shared by all instances; a loader must be
 * registered before a load needs it.
 */
#include "engine/data/Assets.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/data/DataError.h"

namespace engine {
namespace {

struct Kind {
    std::string suffix;
    Assets::Loader loader;
};

// A kind may be read from several file forms (templates: JSON, or a pattern drawn as a text grid).
std::map<std::type_index, std::vector<Kind>>& kinds() {
    // A static inside the function is built on first use, so a loader can be registered even from
    // another file's static initialiser.
    static std::map<std::type_index, std::vector<Kind>> k;
    return k;
}

std::map<const void*, std::string>& reversePaths() {
    // Keyed by bare address, which keeps nothing alive: an entry has to go when its asset leaves
    // the cache, or a new object at that address would inherit the old path.
    static std::map<const void*, std::string> m;
    return m;
}

// "templates/Coin.prefab.json" → ("templates/Coin", ".prefab.json")
std::pair<std::string, std::string> splitAssetPath(const std::filesystem::path& rel) {
    std::string s = rel.generic_string();
    const size_t slash = s.rfind('/');
    // The search starts after the last slash, so a dot in a folder name cuts nothing:
    // "a.b/Coin.json" gives "a.b/Coin" and ".json".
    const size_t dot = s.find('.', slash == std::string::npos ? 0 : slash + 1);
    // A name without a dot, or one that starts with it such as ".hidden", stays whole with an
    // empty suffix.
    if (dot == std::string::npos || dot == (slash == std::string::npos ? 0 : slash + 1)) return {s, ""};
    return {s.substr(0, dot), s.substr(dot)};
}

}  // namespace

std::string AssetSource::readText() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Assets::Assets(std::filesystem::path root, Report report)
    : root_(std::move(root)), report_(std::move(report)) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root_, ec)) {
        report_(true, fmt::format("asset folder '{}' does not exist", root_.string()));
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            // A scene name on something that cannot be read as a file: said when it is asked for,
            // and never opened (reading a FIFO would wait for a writer for ever).
            const std::string file = it->path().filename().string();
            const size_t dot = file.find('.');
            if (dot != std::string::npos && dot > 0 && file.substr(dot) == ".scene.json") {
                const char* kind = it->is_directory() ? "a folder"
                                   : it->is_fifo()    ? "a FIFO"
                                                      : "not a regular file";
                unreadableScenes_.emplace(file.substr(0, dot),
                                          it->path().lexically_relative(root_).string() + " is " + kind);
            }
            continue;
        }
        const auto rel = it->path().lexically_relative(root_);
        auto [path, suffix] = splitAssetPath(rel);
        files_[path][suffix] = it->path();
        // Scenes go by file name without the folder, so scenes in two folders can clash; the first
        // one met stays.
        if (suffix == ".scene.json") {
            const std::string name = rel.filename().string().substr(0, rel.filename().string().find('.'));
            if (scenes_.count(name))
                report_(false,
                        fmt::format("two scenes are named '{}'; keeping {}", name, scenes_[name].string()));
            else
                scenes_[name] = it->path();
        }
    }
}

Assets::~Assets() {
    for (const auto& [key, asset] : cache_) {
        auto it = reversePaths().find(asset.get());
        // The map outlives this object. An entry is erased only while it still carries this path,
        // since the same object may have been recorded again under another.
        if (it != reversePaths().end() && it->second == key.second) reversePaths().erase(it);
    }
}

std::optional<std::filesystem::path> Assets::file(std::string_view assetPath, std::string_view suffix) const {
    auto it = files_.find(assetPath);
    if (it == files_.end()) return std::nullopt;
    auto f = it->second.find(std::string(suffix));
    if (f == it->second.end()) return std::nullopt;
    return f->second;
}

std::vector<std::string> Assets::list(std::string_view prefix, std::string_view suffix) const {
    std::string folder(prefix);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::vector<std::string> out;
    for (const auto& [path, bySuffix] : files_) {
        if (!bySuffix.count(std::string(suffix))) continue;
        // The character after the folder must be a slash: "templates" (9 characters) takes
        // "templates/Coin", where path[9] is the slash, but not "templatesOld/Coin".
        if (!folder.empty() && !(path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                                 path[folder.size()] == '/'))
            continue;
        out.push_back(path);
    }
    return out;
}

std::optional<std::filesystem::path> Assets::sceneFile(std::string_view sceneName) const {
    auto it = scenes_.find(sceneName);
    if (it == scenes_.end()) return std::nullopt;
    return it->second;
}

std::string Assets::whyNoScene(std::string_view sceneName) const {
    if (scenes_.count(sceneName)) return {};
    auto it = unreadableScenes_.find(sceneName);
    return it != unreadableScenes_.end() ? it->second : "it is not in the asset catalogue";
}

std::optional<std::string> Assets::loadText(std::string_view assetPath) const {
    // The order decides when several exist: .txt wins over .xml, and .xml over .json.
    for (const char* suffix : {".txt", ".xml", ".json"}) {
        if (auto f = file(assetPath, suffix)) {
            AssetSource src{std::string(assetPath), *f, const_cast<Assets*>(this)};
            return src.readText();
        }
    }
    return std::nullopt;
}

void Assets::registerErased(std::type_index type, std::string suffix, Loader loader) {
    auto& forms = kinds()[type];
    for (Kind& k : forms)
        if (k.suffix == suffix) {
            // Registering a suffix again swaps the loader and keeps its place in the order, which
            // loadErased follows when a path has several forms.
            k.loader = std::move(loader);
            return;
        }
    forms.push_back(Kind{std::move(suffix), std::move(loader)});
}

std::vector<std::string> Assets::listOfKind(std::type_index type, std::string_view folder) const {
    std::vector<std::string> out;
    auto it = kinds().find(type);
    if (it == kinds().end()) return out;
    for (const Kind& k : it->second)
        for (auto& p : list(folder, k.suffix)) out.push_back(std::move(p));
    // A path with two forms is listed twice, and unique drops only neighbours, so the sort has to
    // come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::string Assets::pathOf(const void* asset) {
    auto it = reversePaths().find(asset);
    return it == reversePaths().end() ? std::string() : it->second;
}

std::shared_ptr<const void> Assets::loadErased(std::type_index type, std::string_view assetPath) {
    auto key = std::make_pair(type, std::string(assetPath));
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto kind = kinds().find(type);
    if (kind == kinds().end()) {
        report_(true, fmt::format("no loader for the kind of asset '{}'", assetPath));
        return nullptr;
    }
    const Kind* form = nullptr;
    std::optional<std::filesystem::path> f;
    for (const Kind& k : kind->second)
        if ((f = file(assetPath, k.suffix))) {
            form = &k;
            break;
        }
    if (!form) return nullptr;
    std::shared_ptr<const void> asset;
    try {
        asset = form->loader(AssetSource{std::string(assetPath), *f, this});
    } catch (const DataError& e) {
        // A DataError's message is expected to name the file already; the handler below adds it
        // for other exceptions. This one must come first, as DataError is itself a std::exception.
        report_(true, e.what());
        return nullptr;
    } catch (const std::exception& e) {
        report_(true, fmt::format("{}: {}", f->lexically_relative(root_).string(), e.what()));
        return nullptr;
    }
    if (!asset) return nullptr;
    // Only a success is stored, so a failed asset is tried again at the next request.
    cache_[key] = asset;
    reversePaths()[asset.get()] = std::string(assetPath);
    return asset;
}

size_t Assets::purgeUnused() {
    size_t n = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of 1 means the cache holds the last reference. An asset held by another cached
        // asset may need a second call: if it is visited before its holder is dropped, its count
        // is still 2.
        if (it->second.use_count() == 1) {
            reversePaths().erase(it->second.get());
            it = cache_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

}  // namespace engine
