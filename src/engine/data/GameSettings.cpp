/*
 * Checks the shape of the parsed game settings and reads single values out of them. check stops at
 * the first problem and returns it as a sentence, or an empty text when it finds none; keys it
 * does not look at pass unmentioned. find and text do not depend on check having run: a missing
 * value comes back as null from the one and as an empty text from the other.
 */
#include "engine/data/GameSettings.h"

#include <map>

#include "engine/core/Layers.h"

namespace engine {
namespace {

const char* kindName(const nlohmann::json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "a list";
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_number()) return "a number";
    return "null";
}

// A list under "games" gives "game.json: games is a list, not an object".
std::string wrongKind(const std::string& key, const nlohmann::json& value, const char* wanted) {
    return "game.json: " + key + " is " + kindName(value) + ", not " + wanted;
}

}  // namespace

std::string GameSettings::check(const nlohmann::json& s) {
    if (s.is_null()) return {};  // no file: every setting takes its default
    if (!s.is_object()) return "game.json: the settings are " + std::string(kindName(s)) + ", not an object";
    if (auto games = s.find("games"); games != s.end()) {
        if (!games->is_object()) return wrongKind("games", *games, "an object");
        for (auto g = games->begin(); g != games->end(); ++g) {
            const std::string key = "games." + g.key();
            if (!g->is_object()) return wrongKind(key, *g, "an object");
            if (auto first = g->find("firstScene"); first != g->end() && !first->is_string())
                return wrongKind(key + ".firstScene", *first, "a text");
        }
    }
    if (auto layers = s.find("layers"); layers != s.end()) {
        if (!layers->is_object()) return wrongKind("layers", *layers, "an object");
        std::map<int64_t, std::string> named;  // index → the first name given to it
        for (auto l = layers->begin(); l != layers->end(); ++l) {
            // The integer test comes first because get throws on a text or a list. 3.0 is refused
            // as a floating-point number, and an unsigned value too large for int64_t turns
            // negative and is refused too.
            if (!l->is_number_integer() || l->get<int64_t>() < 0 || l->get<int64_t>() > 31)
                return "game.json: layers." + l.key() + " is not a layer number from 0 to 31";
            if (l.key().empty()) return "game.json: layers has a layer without a name";
            // A built-in name stays on its own layer, so elsewhere it would name two.
            for (int b = 0; b < Layers::kCount; ++b)
                if (b != l->get<int64_t>() && l.key() == Layers::builtInName(b))
                    return "game.json: layers." + l.key() + " is " + std::to_string(l->get<int64_t>()) +
                           "; " + l.key() + " is the built-in layer " + std::to_string(b);
            // One name would silently replace the other, and whatever names the lost one fails.
            const auto [at, fresh] = named.emplace(l->get<int64_t>(), l.key());
            // Keys are visited in sorted order, so {"Water": 8, "Ice": 8} stores Ice and then
            // reports Water as the clash.
            if (!fresh)
                return "game.json: layers." + l.key() + " is " + std::to_string(at->first) + ", as layers." +
                       at->second + " is; two layers cannot share an index";
        }
    }
    if (auto services = s.find("services"); services != s.end()) {
        if (!services->is_object()) return wrongKind("services", *services, "an object");
        // Both sections may be absent; their contents are not checked here.
        for (const char* name : {"adverts", "analytics"}) {
            auto section = services->find(name);
            if (section != services->end() && !section->is_object())
                return wrongKind(std::string("services.") + name, *section, "an object");
        }
    }
    return {};
}

const nlohmann::json& GameSettings::find(const nlohmann::json& settings,
                                         std::initializer_list<std::string_view> path) {
    // The result is a reference, so the null for a missing path has to outlive the call. Otherwise
    // the result points into settings, which the caller must keep alive.
    static const nlohmann::json none;
    const nlohmann::json* at = &settings;
    for (std::string_view key : path) {
        if (!at->is_object()) return none;
        auto it = at->find(key);
        if (it == at->end()) return none;
        at = &*it;
    }
    return *at;
}

std::string GameSettings::text(const nlohmann::json& settings, std::initializer_list<std::string_view> path) {
    const nlohmann::json& j = find(settings, path);
    // A number or a boolean is not converted: 5 gives an empty text.
    return j.is_string() ? j.get<std::string>() : std::string();
}

}  // namespace engine
