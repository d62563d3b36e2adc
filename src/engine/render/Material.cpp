/*
 * Converts materials between JSON and Material objects. Text from a material file goes through
 * parse to fromJson, while a material written in place in scene data reaches fromJson straight
 * from the field codec, so both forms obey the same key rules. Errors carry the place they were
 * found, built up as "where: key". On saving, the codec chooses between null, an asset path and
 * the full object from toJson.
 */
#include "engine/render/Material.h"

#include <cstdio>

#include "engine/core/LoadContext.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace engine {
namespace {

// Same colour forms as designer fields: [r, g, b], [r, g, b, a], "#rrggbb", "#rrggbbaa".
Color readColor(const nlohmann::json& j, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length picks the form and also rules out trailing text, which sscanf alone would
        // accept. "#ff8000" gives 255, 128, 0 and leaves a at 255, so the result is about (1,
        // 0.502, 0, 1).
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) throw DataError(where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw DataError(where + ": expected a colour [r, g, b] or [r, g, b, a]");
    // A three-part array leaves the last entry at 1, which is opaque. The size test above keeps
    // the loop inside these four entries. Values are not clamped, so parts above 1 pass through.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw DataError(where + ": colour parts are numbers");
        v[i] = j[i].get<float>();
    }
    return Color(v[0], v[1], v[2], v[3]);
}

}  // namespace

void registerMaterialKind() {
    Assets::registerKind<Material>(".mat.json", [](const AssetSource& src) {
        const std::string file = src.file.lexically_relative(src.assets->root()).generic_string();
        auto m = Material::parse(src.readText(), file);
        // The asset's name is the last segment of its path, "props/Lava" giving "Lava". It is set
        // after parsing, so it replaces any "name" key in the file.
        const size_t slash = src.path.rfind('/');
        m->name = slash == std::string::npos ? src.path : src.path.substr(slash + 1);
        return m;
    });
}

std::shared_ptr<const Material> Material::defaultMaterial() {
    // Built once, on the first call. Every caller gets the same pointer, and the codec's write
    // relies on that when it recognises the default by address.
    static const auto m = [] {
        auto d = std::make_shared<Material>();
        d->name = "Default";
        return std::shared_ptr<const Material>(std::move(d));
    }();
    return m;
}

std::shared_ptr<Material> Material::parse(const std::string& text, const std::string& file) {
    return fromJson(parseDataFile(text, file), file);
}

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) throw DataError(where + ": a material is one object");
    auto m = std::make_shared<Material>();
    // Keys that are absent keep the defaults of Material's members. A null "emission" or "texture"
    // counts as absent, but a null "color" is an error.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = where + ": " + it.key();
        const nlohmann::json& v = it.value();
        if (it.key() == "color") {
            m->color = readColor(v, at);
        } else if (it.key() == "emission") {
            if (!v.is_null()) m->emission = readColor(v, at);
        } else if (it.key() == "transparent") {
            if (!v.is_boolean()) throw DataError(at + ": expected true or false");
            m->transparent = v.get<bool>();
        } else if (it.key() == "fog") {
            if (!v.is_boolean()) throw DataError(at + ": expected true or false");
            m->fog = v.get<bool>();
        } else if (it.key() == "texture") {
            if (!v.is_string() && !v.is_null()) throw DataError(at + ": expected a texture name");
            m->texture = v.is_string() ? v.get<std::string>() : std::string();
        } else if (it.key() == "name") {
            if (!v.is_string()) throw DataError(at + ": expected a name");
            m->name = v.get<std::string>();
        } else {
            // A misspelt key fails the load here instead of silently leaving a default in place.
            throw DataError(at + ": unknown key");
        }
    }
    return m;
}

nlohmann::json Material::toJson() const {
    auto colour = [](const Color& c) { return nlohmann::json{c.r, c.g, c.b, c.a}; };
    // Emission, texture and fog are left out while they hold their defaults, since fromJson
    // restores those. Colours are written as four numbers, which avoids rounding to the 256 steps
    // of the "#" form.
    nlohmann::json j = {{"name", name}, {"color", colour(color)}, {"transparent", transparent}};
    if (emission) j["emission"] = colour(*emission);
    if (!texture.empty()) j["texture"] = texture;
    if (!fog) j["fog"] = false;
    return j;
}

void FieldCodec<std::shared_ptr<const Material>>::read(const nlohmann::json& j,
                                                       std::shared_ptr<const Material>& out,
                                                       LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (j.is_object()) {
        // Each read builds a separate Material, so two fields with identical objects in place do
        // not share one.
        out = Material::fromJson(j, ctx.where());
        return;
    }
    if (!j.is_string()) ctx.fail("expected a material path or a material written in place");
    out = ctx.assets().load<Material>(j.get<std::string>());
    if (!out) ctx.fail("no material '" + j.get<std::string>() + "'");
}

nlohmann::json FieldCodec<std::shared_ptr<const Material>>::write(const std::shared_ptr<const Material>& m,
                                                                  SaveContext&) {
    // The default material is saved as null and so comes back as an empty pointer; a renderer
    // draws the same with either.
    if (!m || m == Material::defaultMaterial()) return nullptr;
    const std::string path = Assets::pathOf(m.get());
    return path.empty() ? m->toJson() : nlohmann::json(path);
}

}  // namespace engine
