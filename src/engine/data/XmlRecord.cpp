/*
 * Turns XML text into records and reads typed fields from them. Parsing builds a pugixml tree and
 * checks that exactly one element stands at the top; each record is then a pointer into that tree
 * plus a shared owner that keeps it alive. Typed reads look a field up by name and namespace,
 * gather its text and pass it to a lexical parser, and the lenient getters are the strict reads
 * with the error ignored. The original text stays beside the tree so that byte offsets can be
 * turned into line numbers for messages.
 */
#include "engine/data/XmlRecord.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

namespace engine {

// Lives on the heap behind a shared_ptr, so the tree and the node pointers into it keep their
// addresses while records are copied and moved.
struct XmlRecord::Source {
    std::string text;
    pugi::xml_document doc;
};

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Used for numbers and booleans only; string fields keep their surrounding spaces. Text of nothing
// but spaces becomes empty, which those parsers refuse.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Both values count from 1, and the column counts bytes, so a multi-byte UTF-8 character advances
// it by more than one.
struct Position {
    int line;
    int column;
};

Position positionOf(std::string_view text, ptrdiff_t offset) {
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
    Position p{1, 1};
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

// The result is a view into the argument and must not outlive it. "a:b" gives "a"; a name without
// a colon gives an empty view.
std::string_view prefixOf(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualified.substr(0, colon);
}

std::string_view localNameOf(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// The namespace URI an element is in, found through the xmlns declarations on it and its ancestors.
// An undeclared prefix yields a marker no real URI can equal, so such an element never matches.
std::string namespaceOf(pugi::xml_node node) {
    const std::string_view prefix = prefixOf(node.name());
    const std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // Walks outwards from the element, so the nearest declaration wins. An inner xmlns=""
    // therefore returns the empty string and takes the element back out of an outer default
    // namespace.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
    }
    // No prefix and no declaration simply means no namespace, which is a valid state and differs
    // from a prefix nobody declared.
    return prefix.empty() ? std::string() : std::string("\x01undeclared");
}

// Joins the direct text pieces only, since CDATA sections split the text into several nodes:
// 1<![CDATA[2]]>3 gives "123". Text inside child elements is left out.
std::string textOf(pugi::xml_node node) {
    std::string out;
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return out;
}

bool hasElementChild(pugi::xml_node node) {
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_element) return true;
    }
    return false;
}

}  // namespace

std::optional<XmlRecord> XmlRecord::parse(std::string_view text, std::string* error) {
    auto source = std::make_shared<Source>();
    source->text.assign(text);
    // Whitespace-only text is kept because a text field of spaces is a value like any other. Fragment
    // mode keeps stray text around the root as nodes, which lets the checks below refuse it.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;
    const pugi::xml_parse_result result =
        source->doc.load_buffer(source->text.data(), source->text.size(), options, pugi::encoding_utf8);
    // Shared exit for the parse errors. The position is worked out only if the caller wants a
    // message, as it means scanning the text.
    auto fail = [&](ptrdiff_t offset, std::string_view what) {
        if (error) {
            const Position p = positionOf(source->text, offset);
            *error = fmt::format("XML error at line {}, column {}: {}", p.line, p.column, what);
        }
        return std::nullopt;
    };
    if (!result) return fail(result.offset, result.description());

    // The parser is lenient about what stands outside the root; a document has exactly one element there.
    pugi::xml_node root;
    for (pugi::xml_node c : source->doc.children()) {
        if (c.type() == pugi::node_element) {
            // offset_debug() points at the name; the error points at the '<' before it.
            if (root) return fail(c.offset_debug() - 1, "more than one root element");
            root = c;
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            const std::string_view value = c.value();
            // Line breaks and indentation around the root are kept as text nodes too, so only text
            // with a visible character counts as an error, and the position points at that
            // character.
            const auto firstVisible = std::find_if_not(value.begin(), value.end(), isXmlSpace);
            if (firstVisible != value.end()) {
                return fail(c.offset_debug() + (firstVisible - value.begin()),
                            "text outside the root element");
            }
        }
    }
    if (!root) return fail(static_cast<ptrdiff_t>(text.size()), "no root element");
    // The record takes over the source; the raw node pointer stays valid because moving the
    // shared_ptr does not move the tree.
    return XmlRecord(std::move(source), root.internal_object());
}

std::optional<XmlRecord> XmlRecord::parse(std::string_view text, std::string_view rootName,
                                          std::string* error) {
    std::optional<XmlRecord> record = parse(text, error);
    if (!record) return record;
    const pugi::xml_node root(record->node_);
    const std::string ns = namespaceOf(root);
    // Compares the name as written, prefix included. Checking the namespace as well refuses a root
    // with the right name under a default xmlns declaration.
    if (root.name() != rootName || !ns.empty()) {
        if (error) {
            *error = fmt::format("line {}: root element <{}>{} where <{}> was expected", record->line(),
                                 root.name(), ns.empty() ? "" : " in namespace '" + ns + "'", rootName);
        }
        return std::nullopt;
    }
    return record;
}

std::string XmlRecord::name() const { return std::string(localNameOf(pugi::xml_node(node_).name())); }

std::string XmlRecord::text() const { return textOf(pugi::xml_node(node_)); }

// Rescans the text on each call, so it suits messages better than tight loops.
int XmlRecord::line() const { return positionOf(source_->text, pugi::xml_node(node_).offset_debug()).line; }

// Searches direct children in document order and returns the first match, which is what makes the
// first of two equal fields win. Null means absent. The pointer is only good while source_ lives.
pugi::xml_node_struct* XmlRecord::field(std::string_view name) const {
    const pugi::xml_node self(node_);
    const std::string ns = namespaceOf(self);
    for (pugi::xml_node c : self.children()) {
        // Fields share their record's namespace; a prefixed or re-namespaced look-alike is another element.
        if (c.type() == pugi::node_element && c.name() == name && namespaceOf(c) == ns)
            return c.internal_object();
    }
    return nullptr;
}

bool XmlRecord::has(std::string_view name) const { return field(name) != nullptr; }

// The parameter doubles as the output: read leaves it untouched when the field is absent or
// unreadable, so the default comes back unchanged.
int32_t XmlRecord::getInt(std::string_view name, int32_t defaultValue) const {
    read(name, defaultValue, nullptr);
    return defaultValue;
}

float XmlRecord::getFloat(std::string_view name, float defaultValue) const {
    read(name, defaultValue, nullptr);
    return defaultValue;
}

bool XmlRecord::getBool(std::string_view name, bool defaultValue) const {
    read(name, defaultValue, nullptr);
    return defaultValue;
}

std::string XmlRecord::getString(std::string_view name, std::string_view defaultValue) const {
    std::string out(defaultValue);
    read(name, out, nullptr);
    return out;
}

// Shared body of the number and boolean reads. False means the field is present but unreadable;
// absence is success. In both of those cases out keeps its value, so a struct can be filled over
// its defaults.
template <class T>
bool XmlRecord::readValue(std::string_view name, T& out, std::optional<T> (*parseFn)(std::string_view),
                          const char* typeName, std::string* error) const {
    const pugi::xml_node f(field(name));
    if (!f) return true;
    const std::string value = textOf(f);
    // Nested elements rule a field out even if its own text would parse: <n>1<x/></n> fails rather
    // than reading as 1.
    const std::optional<T> parsed = hasElementChild(f) ? std::nullopt : parseFn(value);
    if (!parsed) {
        if (error) {
            *error = fmt::format("line {}: field '{}' of <{}> is not a valid {}: \"{}\"",
                                 positionOf(source_->text, f.offset_debug()).line, name, this->name(),
                                 typeName, value);
        }
        return false;
    }
    out = *parsed;
    return true;
}

bool XmlRecord::read(std::string_view name, int32_t& out, std::string* error) const {
    return readValue(name, out, &XmlRecord::parseInt, "int", error);
}

bool XmlRecord::read(std::string_view name, float& out, std::string* error) const {
    return readValue(name, out, &XmlRecord::parseFloat, "float", error);
}

bool XmlRecord::read(std::string_view name, bool& out, std::string* error) const {
    return readValue(name, out, &XmlRecord::parseBool, "boolean", error);
}

// Unlike the other types, an empty element is a valid value here: it succeeds and replaces out
// with an empty string.
bool XmlRecord::read(std::string_view name, std::string& out, std::string* error) const {
    const pugi::xml_node f(field(name));
    if (!f) return true;
    if (hasElementChild(f)) {
        if (error) {
            *error = fmt::format("line {}: field '{}' of <{}> holds elements where text was expected",
                                 positionOf(source_->text, f.offset_debug()).line, name, this->name());
        }
        return false;
    }
    out = textOf(f);
    return true;
}

std::optional<XmlRecord> XmlRecord::child(std::string_view name) const {
    pugi::xml_node_struct* f = field(name);
    if (!f) return std::nullopt;
    // The nested record shares ownership of the source, so it may outlive the record it was taken
    // from.
    return XmlRecord(source_, f);
}

std::vector<XmlRecord> XmlRecord::list(std::string_view name) const {
    std::vector<XmlRecord> items;
    const pugi::xml_node f(field(name));
    // A null node has no children, so an absent field and an empty list both give an empty vector.
    // Items are taken whatever their element name.
    for (pugi::xml_node c : f.children()) {
        if (c.type() == pugi::node_element) items.push_back(XmlRecord(source_, c.internal_object()));
    }
    return items;
}

std::optional<int32_t> XmlRecord::parseInt(std::string_view text) {
    text = trim(text);
    // from_chars takes a leading '-' but not '+', which XML Schema allows.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses values outside 32 bits, and trailing characters as in "12x", where from_chars stops
    // early but reports no error.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Checks the syntax by hand, then lets strtof convert. Along the way it tracks the power of ten of
// the first non-zero digit, needed later to tell overflow from underflow.
std::optional<float> XmlRecord::parseFloat(std::string_view text) {
    text = trim(text);
    if (text == "INF" || text == "+INF") return std::numeric_limits<float>::infinity();
    if (text == "-INF") return -std::numeric_limits<float>::infinity();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();

    // Check the decimal form by hand: strtof would also take "inf", "nan" and hexadecimal digits.
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t numberStart = i;
    int intDigits = 0, fracDigits = 0;
    int firstNonZero = std::numeric_limits<int>::min();  // decimal exponent of the leading significant digit
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++intDigits) {
        if (text[i] != '0' && firstNonZero == std::numeric_limits<int>::min()) firstNonZero = -intDigits;
    }
    // The loop stored minus the digit's index, and adding the digit count less one makes it an
    // exponent. "0045" stores -2, then -2 + 4 - 1 = 1, as 4 stands for 4 x 10^1. In "0.003" the
    // fraction loop gives -3 directly.
    if (firstNonZero != std::numeric_limits<int>::min()) firstNonZero += intDigits - 1;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            ++fracDigits;
            if (text[i] != '0' && firstNonZero == std::numeric_limits<int>::min()) firstNonZero = -fracDigits;
        }
    }
    // One digit on either side of the point is enough, so ".5" and "5." pass while "." and "-" do
    // not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negExp = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const size_t expStart = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Capping on each digit keeps a very long exponent from overflowing the integer; the
            // cap is already far outside the range of float.
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000L);
        }
        if (i == expStart) return std::nullopt;
        if (negExp) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    // strtof rather than from_chars, which the WebAssembly build's C++ library lacks for floats. The
    // text is plain decimal by now and the program keeps the C locale, so '.' is the separator.
    const std::string digits(text.substr(negative ? numberStart - 1 : numberStart));
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // be mistaken for a new error.
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    // A tiny subnormal result may also report ERANGE; it is neither infinite nor zero and falls
    // through to be returned as it is.
    if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) {
        // Round as IEEE does: too large becomes infinite, too small becomes zero, each with its sign.
        const bool overflow = firstNonZero + exponent >= 0;
        value = overflow ? std::numeric_limits<float>::infinity() : 0.0f;
        return negative ? -value : value;
    }
    return value;
}

// Case matters: "True" and "TRUE" are refused.
std::optional<bool> XmlRecord::parseBool(std::string_view text) {
    text = trim(text);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

}  // namespace engine
