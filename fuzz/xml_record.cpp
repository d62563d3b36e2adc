// The XML record reader on arbitrary bytes: parse, then read every field a settings record could
// have, strictly and leniently, down nested records and lists. Malformed text must come back as
// an error message; nothing may crash, leak or read out of bounds.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "engine/data/XmlRecord.h"

namespace {

using engine::XmlRecord;

constexpr std::string_view kFields[] = {"patternPath", "levelTilePath", "tiledSize", "gridX",
                                        "gridY",       "playerYOffset", "item",      "value",
                                        "name",        "list",          "child",     ""};

size_t walk(const XmlRecord& r, int depth) {
    size_t seen = r.name().size() + r.text().size() + static_cast<size_t>(r.line());
    for (std::string_view f : kFields) {
        if (!r.has(f)) continue;
        std::string error, s;
        int32_t i = 0;
        float x = 0;
        bool b = false;
        seen += r.read(f, i, &error) + r.read(f, x, &error) + r.read(f, b, &error) + r.read(f, s, &error);
        seen += static_cast<size_t>(r.getInt(f, -1)) + (r.getBool(f) ? 1 : 0) + r.getString(f, "?").size() +
                (r.getFloat(f, 0) > 0 ? 1 : 0);
        if (depth < 6) {
            if (auto c = r.child(f)) seen += walk(*c, depth + 1);
            for (const XmlRecord& item : r.list(f)) seen += walk(item, depth + 1);
        }
    }
    return seen;
}

}  // namespace

FUZZ_TARGET(xml_record) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto r = XmlRecord::parse(text, &error))
        walk(*r, 0);
    else if (error.empty())
        __builtin_trap();  // a refusal always says why
    XmlRecord::parse(text, "PatternSettingsContainer", &error);
    XmlRecord::parseInt(text);
    XmlRecord::parseFloat(text);
    XmlRecord::parseBool(text);
    return 0;
}
