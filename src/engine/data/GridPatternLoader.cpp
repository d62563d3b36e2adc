/*
 * Turns a text grid and its legend into the JSON description of an object tree, the same form a
 * .prefab.json holds. A load starts in the reader that registerPatternKind installs: legendFor
 * climbs the folders to a legend and keeps it parsed between loads, then GridPatternLoader::parse
 * reads the header into the root component and turns the cells into child instances. Text is
 * passed about as views into one buffer, so an error can work out its column from a pointer.
 * Problems leave as a DataError thrown at the first fault, so no half-built result is returned.
 */
#include "engine/data/GridPatternLoader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/data/Assets.h"
#include "engine/data/DataError.h"

namespace engine {
namespace {

// The text is a view into the buffer given to splitLines, so that buffer must outlive the line.
struct Line {
    std::string_view text;
    int number;  // 1-based
};

// Splits at \n and drops one \r before it, so files with Windows line ends read the same. The last
// line needs no line end, and a final line end adds no extra empty line: "a\n" gives one line.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> out;
    int n = 1;
    // The second condition makes an empty text yield one empty line. The result therefore has at
    // least one entry, which the calls to lines.back() in GridPatternLoader::parse depend on.
    while (!text.empty() || out.empty()) {
        const size_t nl = text.find('\n');
        std::string_view l = text.substr(0, nl);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        out.push_back({l, n++});
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Returns a part of the same buffer, not a copy, which is what lets columnOf turn a trimmed piece
// back into a column.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Leaves leading blanks in place, because in a legend line and in a grid row the position of a
// character counts.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isComment(std::string_view l) { return trim(l).substr(0, 2) == "//"; }

// The byte offset of the first byte that does not begin a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points past U+10FFFF included), or npos. The JSON library would
// refuse such a text later with no line to point at.
size_t firstNonUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length of the sequence; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t len = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 0;
        if (len == 0 || i + len > s.size()) return i;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Least code point that needs a sequence of each length, indexed by that length. Bytes C0
        // 80 decode to 0, below 0x80 for two bytes, so they are refused as overlong, while C3 A9
        // gives 0xE9 and passes.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string_view::npos;
}

// A cell character as an error message shows it: bytes that are not printable as \xNN.
std::string shown(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) return std::string(1, c);
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("\\x") + kHex[b >> 4] + kHex[b & 0xF];
}

// Every position in a message is 1-based. The call does not return, so the code after a failed
// test can rely on what was tested.
[[noreturn]] void fail(const std::string& file, int line, int column, const std::string& problem) {
    throw DataError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + problem);
}

// The part must be a view into the line's own text; a view into a copy would give a meaningless
// distance. Columns count bytes, not characters.
int columnOf(const Line& l, std::string_view part) {
    return static_cast<int>(part.data() - l.text.data()) + 1;
}

void requireUtf8(const std::string& file, const Line& l) {
    if (const size_t at = firstNonUtf8(l.text); at != std::string_view::npos)
        fail(file, l.number, static_cast<int>(at) + 1, "not UTF-8 text");
}

// "key: value" with a word key; nullopt when the line has no such form.
bool splitField(std::string_view l, std::string_view& key, std::string_view& value) {
    // Only the first colon divides, so "a: b:c" gives the key "a" and the value "b:c". The value
    // may come back empty, and callers decide whether that is allowed.
    const size_t colon = l.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    key = trim(l.substr(0, colon));
    if (key.empty() || key.find_first_of(" \t") != std::string_view::npos) return false;
    value = trim(l.substr(colon + 1));
    return true;
}

// A header value: JSON where it parses, otherwise the bare text.
nlohmann::json readValue(std::string_view value) {
    // The flags turn exceptions off and allow comments. So 31 becomes an integer, true a boolean
    // and "Easy" in quotes a text, while a bare Easy fails to parse and is kept as it stands.
    nlohmann::json j = nlohmann::json::parse(value, nullptr, false, true);
    if (j.is_discarded()) return std::string(value);
    return j;
}

// The end of the JSON object starting at s[0] == '{' (braces inside strings are skipped).
size_t objectEnd(std::string_view s) {
    // Returns the offset just past the closing brace: 9 for {"a":"}"} because the brace in the
    // string is not counted. npos means the object does not close on this line, so instance keys
    // cannot run over several lines.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// Reads the legend line by line, each one a setting or a cell. Settings left out keep their
// defaults, and only the root type is required.
GridLegend GridLegend::parse(std::string_view text, const std::string& file) {
    GridLegend legend;
    legend.file = file;
    for (const Line& l : splitLines(text)) {
        const std::string_view body = trimRight(l.text);
        if (trim(body).empty() || isComment(body)) continue;
        requireUtf8(file, l);
        std::string_view key, value;
        // A cell line starts with its character and a space; a setting with a word and a colon.
        const bool cellLine = body.size() == 1 || isSpace(body[1]);
        // The cell test comes first because "x : y" would also pass as a field with the key "x". A
        // one-letter key directly followed by a colon is taken as a setting and then refused as
        // unknown.
        if (!cellLine && splitField(body, key, value)) {
            if (key == "root" || key == "rows") {
                if (value.empty() || value.find_first_of(" \t") != std::string_view::npos)
                    fail(file, l.number, columnOf(l, value),
                         std::string(key) +
                             (key == "root" ? " needs one component type" : " needs one field name"));
                // The pattern's own keys, not fields a header can give.
                if (key == "rows" && (value == "class" || value == "enabled"))
                    fail(file, l.number, columnOf(l, value), "'" + std::string(value) + "' is not a field");
                (key == "root" ? legend.rootType : legend.rowsField) = std::string(value);
            } else if (key == "cell") {
                // strtof on a copy: the WebAssembly build's C++ library has no from_chars for floats.
                const std::string text(value);
                char* end = nullptr;
                // strtof skips leading white space by itself, so an empty text or one that starts
                // with such a character leaves end null and fails the test below.
                const float v = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                                    ? 0
                                    : std::strtof(text.c_str(), &end);
                // The whole text must be used up, so "1.5x" is refused. Writing !(v > 0) also
                // catches NaN, and isfinite catches a number too large for a float.
                if (!end || end != text.c_str() + text.size() || !(v > 0) || !std::isfinite(v))
                    fail(file, l.number, columnOf(l, value), "cell must be a number above 0");
                legend.cellSize = v;
            } else {
                fail(file, l.number, columnOf(l, key), "unknown setting '" + std::string(key) + "'");
            }
            continue;
        }
        if (!cellLine) fail(file, l.number, 1, "expected a cell character, a space and its templates");
        const char c = body[0];
        if (legend.cells.count(c)) fail(file, l.number, 1, "'" + shown(c) + "' is given twice");
        // Creates the entry even if the line turns out to be "-". The grid reader can then tell an
        // empty cell, which has an empty list, from a character the legend does not know.
        std::vector<Stacked>& stack = legend.cells[c];
        std::string_view rest = trim(body.substr(1));
        if (rest.empty()) fail(file, l.number, 2, "no templates (write - for an empty cell)");
        if (rest == "-") continue;
        while (!rest.empty()) {
            if (rest.front() == '{') {
                if (stack.empty())
                    fail(file, l.number, columnOf(l, rest), "instance keys before any template");
                const size_t end = objectEnd(rest);
                if (end == std::string_view::npos) fail(file, l.number, columnOf(l, rest), "unclosed '{'");
                nlohmann::json keys = nlohmann::json::parse(rest.substr(0, end), nullptr, false, true);
                if (keys.is_discarded() || !keys.is_object())
                    fail(file, l.number, columnOf(l, rest), "malformed instance keys");
                // GridPatternLoader::parse writes this key itself for each instance, so a value
                // given here would be lost.
                if (keys.contains("template"))
                    fail(file, l.number, columnOf(l, rest), "\"template\" is the cell's own");
                // The keys belong to the template named just before them, not to the whole cell.
                stack.back().instanceKeys = std::move(keys);
                rest = trim(rest.substr(end));
                continue;
            }
            // A path ends at a blank or directly at '{', so no space is needed before the keys.
            // The rest is trimmed and does not start with '{' here, so at least one character is
            // taken and the loop moves on.
            const size_t end = std::min(rest.find_first_of(" \t{"), rest.size());
            stack.push_back({std::string(rest.substr(0, end)), nlohmann::json::object()});
            rest = trim(rest.substr(end));
        }
    }
    if (legend.rootType.empty()) fail(file, 1, 1, "no 'root:' component type");
    return legend;
}

// Works in three passes: the header up to "grid:", the shape of the grid, then one child per
// stacked template. The shape is checked before any cell is placed, so the last pass can index
// each row up to the common width.
nlohmann::json GridPatternLoader::parse(std::string_view text, const GridLegend& legend,
                                        const std::string& name, const std::string& file) {
    const std::vector<Line> lines = splitLines(text);
    nlohmann::json rootComponent = {{"class", legend.rootType}};
    // Remembers where each field was given, to refuse a second one and to point at the right line
    // when the row count is wrong.
    std::map<std::string, int, std::less<>> fieldLines;
    size_t i = 0;
    bool gridSeen = false;
    for (; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const std::string_view body = trim(l.text);
        if (body.empty() || isComment(body)) continue;
        // Only header lines are checked, since their text ends up in the JSON. Grid rows are
        // compared byte by byte with the legend.
        requireUtf8(file, l);
        std::string_view key, value;
        if (!splitField(body, key, value))
            fail(file, l.number, columnOf(l, body), "expected 'field: value' or 'grid:'");
        if (key == "grid") {
            if (!value.empty()) fail(file, l.number, columnOf(l, value), "the grid starts on the next line");
            gridSeen = true;
            // Steps past the "grid:" line, so i stands on the first row when the grid loop takes
            // over.
            ++i;
            break;
        }
        // These keys belong to the component entry itself; "class" would overwrite the type taken
        // from the legend.
        if (key == "class" || key == "enabled")
            fail(file, l.number, columnOf(l, key),
                 std::string(1, '\'').append(key).append("' is not a field"));
        if (fieldLines.count(key))
            fail(file, l.number, columnOf(l, key),
                 std::string(1, '\'').append(key).append("' is given twice"));
        fieldLines.emplace(std::string(key), l.number);
        rootComponent[std::string(key)] = readValue(value);
    }
    if (!gridSeen) fail(file, lines.back().number, 1, "no 'grid:' line");

    std::vector<Line> grid;
    // Rows keep the line numbers of the file for messages. Comments are not skipped from here on,
    // so a row starting with "//" is read as cells.
    for (; i < lines.size(); ++i) grid.push_back({trimRight(lines[i].text), lines[i].number});
    while (!grid.empty() && grid.back().text.empty()) grid.pop_back();
    if (grid.empty()) fail(file, lines.back().number, 1, "the grid has no rows");
    // Widths count bytes after trailing blanks are cut, so a blank cannot serve as the last cell
    // of a row.
    const size_t width = grid.front().text.size();
    for (const Line& row : grid) {
        if (row.text.empty()) fail(file, row.number, 1, "a blank line inside the grid");
        // The column reported is the first one missing or too many: with a first row of 5, a row
        // of 3 fails at column 4 and a row of 7 at column 6.
        if (row.text.size() != width)
            fail(file, row.number, static_cast<int>(std::min(row.text.size(), width)) + 1,
                 "row is " + std::to_string(row.text.size()) + " cells wide, the first is " +
                     std::to_string(width));
    }
    if (!legend.rowsField.empty()) {
        // Looked up among the header's own lines: the root's other keys ("class") have no line.
        const auto at = fieldLines.find(legend.rowsField);
        if (at == fieldLines.end())
            fail(file, grid.front().number, 1, "no '" + legend.rowsField + "' in the header");
        const auto it = rootComponent.find(legend.rowsField);
        // The lookup cannot miss, as each entry in fieldLines has its value in rootComponent. A
        // value such as 7.0 is refused even for seven rows, because it is not an integer.
        if (!it->is_number_integer() || it->get<int64_t>() != static_cast<int64_t>(grid.size()))
            fail(file, at->second, 1,
                 "'" + legend.rowsField + "' says " + it->dump() + ", the grid has " +
                     std::to_string(grid.size()) + " rows");
    }

    nlohmann::json children = nlohmann::json::array();
    // The root stands on a cell: the middle one, or for an even count the one just before the middle.
    const float rowOfRoot = static_cast<float>(grid.size() / 2);
    // Whole-number division: 5 columns give 2, so at cell size 1 x runs from 2 down to -2. 4
    // columns also give 2, and x runs from 2 to -1.
    const float columnOfRoot = static_cast<float>(width / 2);
    for (size_t r = 0; r < grid.size(); ++r) {
        for (size_t c = 0; c < width; ++c) {
            const char ch = grid[r].text[c];
            auto cell = legend.cells.find(ch);
            if (cell == legend.cells.end())
                fail(file, grid[r].number, static_cast<int>(c) + 1,
                     "'" + shown(ch) + "' is not in the legend " + legend.file);
            const float x = (columnOfRoot - static_cast<float>(c)) * legend.cellSize;
            const float z = (static_cast<float>(r) - rowOfRoot) * legend.cellSize;
            for (const auto& s : cell->second) {
                // A copy, because the same legend entry serves every cell with this character and
                // each gets its own position.
                nlohmann::json inst = s.instanceKeys;
                inst["template"] = s.templatePath;
                nlohmann::json& t = inst["transform"];
                // Other transform keys given in the legend stay, while the position is always the
                // cell's. A missing or mistyped transform is replaced by an empty object.
                if (!t.is_object()) t = nlohmann::json::object();
                t["position"] = {x, 0.0f, z};
                children.push_back(std::move(inst));
            }
        }
    }
    return {{"name", name},
            {"components", nlohmann::json::array({rootComponent})},
            {"children", std::move(children)}};
}

namespace {

// The legend of a pattern: a .legend.txt in its folder or the nearest folder above it.
const GridLegend& legendFor(const AssetSource& src) {
    // Kept between loads and keyed by the legend's file path, so patterns that share a legend
    // parse it once. The returned reference lasts until that legend is read again, so use it
    // before the next call.
    static std::map<std::string, std::pair<std::filesystem::file_time_type, std::shared_ptr<GridLegend>>>
        cache;
    std::string folder = src.path;
    // For "a/b/X" the folders tried are "a/b", "a" and then the empty path. The test stands at the
    // end so that the empty path is searched too before giving up.
    do {
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
        std::vector<std::string> here;
        for (const std::string& p : src.assets->list(folder, ".legend.txt")) {
            const std::string parent =
                p.rfind('/') == std::string::npos ? std::string() : p.substr(0, p.rfind('/'));
            if (parent == folder) here.push_back(p);  // a legend of a sub-folder is not this one's
        }
        auto relative = [&src](const std::string& p) {
            return src.assets->file(p, ".legend.txt")
                ->lexically_relative(src.assets->root())
                .generic_string();
        };
        // Which one a pattern would follow must not depend on how the names sort.
        if (here.size() > 1)
            throw DataError(relative(here[0]) + ":1:1: " + relative(here[1]) +
                            " is a second legend in the same folder; a folder has one");
        if (!here.empty()) {
            const std::string& p = here.front();
            const std::filesystem::path f = *src.assets->file(p, ".legend.txt");
            std::error_code ec;
            const auto stamp = std::filesystem::last_write_time(f, ec);
            auto& entry = cache[f.string()];
            // Parsed again when the file's time has changed. The entry is only replaced after a
            // successful parse, so a broken legend is tried again, and reported again, for each
            // pattern that needs it.
            if (!entry.second || entry.first != stamp) {
                AssetSource legendSource{p, f, src.assets};
                entry = {stamp, std::make_shared<GridLegend>(
                                    GridLegend::parse(legendSource.readText(), relative(p)))};
            }
            return *entry.second;
        }
    } while (!folder.empty());
    throw DataError(src.file.lexically_relative(src.assets->root()).generic_string() +
                    ":1:1: no .legend.txt in its folder or any folder above it");
}

}  // namespace

// Produces the same Template type as a .prefab.json file, so users of a template need not know
// which kind it came from. The root is named after the last part of the asset path: "a/b/X" gives
// "X".
void registerPatternKind() {
    Assets::registerKind<Template>(".pattern.txt", [](const AssetSource& src) {
        auto t = std::make_shared<Template>();
        t->path = src.path;
        t->file = src.file.lexically_relative(src.assets->root()).generic_string();
        const size_t slash = src.path.rfind('/');
        const std::string name = slash == std::string::npos ? src.path : src.path.substr(slash + 1);
        t->root() = GridPatternLoader::parse(src.readText(), legendFor(src), name, t->file);
        return t;
    });
}

}  // namespace engine
