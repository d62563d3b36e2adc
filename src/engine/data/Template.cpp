/*
 * Loads object templates from .prefab.json files and can fill a live component from the matching
 * entry in a template's root. Parsing turns JSON errors into a DataError that names the file.
 * Filling a component follows the root's "template" reference first and then applies the root's
 * own fields, so the nearer template wins field by field. Base templates come through the asset
 * catalogue, which loads each one once.
 */
#include "engine/data/Template.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Assets.h"
#include "engine/data/LoadContext.h"

namespace engine {

namespace {
bool readComponentOf(const nlohmann::json& root, const std::string& file, Component& into, Engine& engine,
                     int depth) {
    const TypeInfo* info = into.typeInfo();
    if (!info) info = TypeRegistry::instance().find(typeid(into));
    if (!info || !root.is_object()) return false;
    bool found = false;
    // The depth limit ends the walk when templates refer to each other in a circle.
    if (auto base = root.find("template"); base != root.end() && base->is_string() && depth < 16)
        if (auto tpl = engine.assets().load<Template>(base->get<std::string>()))
            found = readComponentOf(tpl->root, tpl->file, into, engine, depth + 1);
    auto comps = root.find("components");
    if (comps == root.end() || !comps->is_array()) return found;
    LoadContext ctx(engine, file);
    // The path given to the load context is the root's name, or empty when that is missing or not
    // a text.
    ctx.objectPath = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : "";
    for (const auto& c : *comps) {
        if (!c.is_object()) continue;
        // An entry names its type by "class" or by "type". When "class" is there, "type" is an
        // ordinary field: {"class": "Pattern", "type": "Easy"} sets a field called type on a
        // Pattern.
        const bool byClass = c.contains("class");
        const auto t = c.find(byClass ? "class" : "type");
        if (t == c.end() || !t->is_string() || t->get<std::string>() != info->name) continue;
        for (auto f = c.begin(); f != c.end(); ++f) {
            if (f.key() == (byClass ? "class" : "type") || f.key() == "enabled") continue;
            ctx.field = info->name + "." + f.key();
            const FieldInfo* field = info->findField(f.key());
            // fail must not return, because field is null here and is used on the next line.
            if (!field) ctx.fail("unknown field");
            field->read(into, f.value(), ctx);
        }
        // Only the first entry of this type is read; a second one in the same list is ignored.
        return true;
    }
    return found;
}
}  // namespace

bool Template::readRootComponent(Component& into, Engine& engine) const {
    return readComponentOf(root, file, into, engine, 0);
}

const std::string& Template::name() const {
    // Gives the function something lasting to return by reference when the root has no text name.
    static const std::string empty;
    auto it = root.find("name");
    if (it != root.end() && it->is_string()) return it->get_ref<const std::string&>();
    return empty;
}

nlohmann::json parseDataFile(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        // This catch must stand before the one for the base class, which would otherwise take
        // these errors and lose the byte position.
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
        // A template without a name takes the last part of its asset path: "templates/Coin"
        // becomes "Coin".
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
