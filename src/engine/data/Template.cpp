#include "engine/data/Template.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
#include "engine/data/DataError.h"

namespace engine {

Template::Template() : root_(std::make_unique<nlohmann::json>()) {}
Template::~Template() = default;

const std::string& Template::name() const {
    static const std::string empty;
    auto it = root_->find("name");
    if (it != root_->end() && it->is_string()) return it->get_ref<const std::string&>();
    return empty;
}

namespace {

// Deeper than any scene a designer writes (an object nests two levels per child: its object and
// its "children" list), and shallow enough that reading, copying and freeing a value, which
// recurse, stay far from the end of the stack.
constexpr int kMaxJsonDepth = 512;

// The deepest bracket nesting of a JSON text with comments, outside strings; stops counting past
// the cap.
int nestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < text.size() && deepest <= kMaxJsonDepth; ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

nlohmann::json parseDataFile(const std::string& text, const std::string& file) {
    if (nestingDepth(text) > kMaxJsonDepth)
        throw DataError(file + ": values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(file + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // A number beyond a double ("1e310") is refused while parsing, but not as a parse_error.
        throw DataError(file + ": malformed JSON: " + e.what());
    }
}

void registerTemplateKind() {
    Assets::registerKind<Template>(".prefab.json", [](const AssetSource& src) {
        auto t = std::make_shared<Template>();
        t->path = src.path;
        t->file = src.file.lexically_relative(src.assets->root()).generic_string();
        t->root() = parseDataFile(src.readText(), t->file);
        if (!t->root().is_object()) throw DataError(t->file + ": a template is one object");
        if (!t->root().contains("name")) {
            const size_t slash = src.path.rfind('/');
            t->root()["name"] = slash == std::string::npos ? src.path : src.path.substr(slash + 1);
        }
        return t;
    });
}

}  // namespace engine
