#include "engine/data/Template.h"

#include "engine/data/Assets.h"
#include "engine/data/DataError.h"

namespace engine {

const std::string& Template::name() const {
    static const std::string empty;
    auto it = root.find("name");
    if (it != root.end() && it->is_string()) return it->get_ref<const std::string&>();
    return empty;
}

nlohmann::json parseDataFile(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(file + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // A number beyond a double ("1e310") is refused while parsing, but not as a parse_error.
        throw DataError(file + ": malformed JSON: " + e.what());
    }
}

namespace {
[[maybe_unused]] const bool registered = [] {
    Assets::registerKind<Template>(".prefab.json", [](const AssetSource& src) {
        auto t = std::make_shared<Template>();
        t->path = src.path;
        t->file = src.file.lexically_relative(src.assets->root()).generic_string();
        t->root = parseDataFile(src.readText(), t->file);
        if (!t->root.is_object()) throw DataError(t->file + ": a template is one object");
        if (!t->root.contains("name")) {
            const size_t slash = src.path.rfind('/');
            t->root["name"] = slash == std::string::npos ? src.path : src.path.substr(slash + 1);
        }
        return t;
    });
    return true;
}();
}  // namespace

}  // namespace engine
