#pragma once
// A record read from XML the way a plain serializer writes one: a root element named after the record
// type, one child element per field holding the value as text. Fields may come in any order, unknown
// elements and attributes are ignored, and a field given twice keeps its first value.
//
// Values follow the XML Schema lexical forms, independent of the device's locale: int is a 32-bit
// decimal, float takes "." as its decimal point plus INF, -INF and NaN, bool is true/false/1/0.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace engine {

class XmlRecord {
public:
    /// Parses a whole document. Malformed XML gives nullopt and, in *error, the line and column.
    static std::optional<XmlRecord> parse(std::string_view text, std::string* error = nullptr);
    /// As above, and the root must be `rootName` in no namespace.
    static std::optional<XmlRecord> parse(std::string_view text, std::string_view rootName,
                                          std::string* error = nullptr);

    /// The element's local name, e.g. the record type for a root.
    std::string name() const;
    /// The element's own text (character data and CDATA, verbatim).
    std::string text() const;

    bool has(std::string_view field) const;
    /// Lenient reads: a field that is absent or cannot be read gives the default.
    int32_t getInt(std::string_view field, int32_t defaultValue = 0) const;
    float getFloat(std::string_view field, float defaultValue = 0.0f) const;
    bool getBool(std::string_view field, bool defaultValue = false) const;
    std::string getString(std::string_view field, std::string_view defaultValue = "") const;

    /// Strict reads for deserialising into a struct: an absent field leaves `out` alone and succeeds; a
    /// present one that cannot be read fails with a message naming the field, its text and its line.
    bool read(std::string_view field, int32_t& out, std::string* error) const;
    bool read(std::string_view field, float& out, std::string* error) const;
    bool read(std::string_view field, bool& out, std::string* error) const;
    bool read(std::string_view field, std::string& out, std::string* error) const;

    /// A nested record held in a field.
    std::optional<XmlRecord> child(std::string_view field) const;
    /// The items of a list field (<field><item>..</item><item>..</item></field>), in document order.
    std::vector<XmlRecord> list(std::string_view field) const;

    /// 1-based line of the element in the source text.
    int line() const;

    /// The lexical forms on their own, for callers that hold a value text already.
    static std::optional<int32_t> parseInt(std::string_view text);
    static std::optional<float> parseFloat(std::string_view text);
    static std::optional<bool> parseBool(std::string_view text);

private:
    struct Source;
    XmlRecord(std::shared_ptr<const Source> source, pugi::xml_node_struct* node)
        : source_(std::move(source)), node_(node) {}
    pugi::xml_node_struct* field(std::string_view name) const;
    template <class T>
    bool readValue(std::string_view field, T& out, std::optional<T> (*parseFn)(std::string_view),
                   const char* typeName, std::string* error) const;

    std::shared_ptr<const Source> source_;  // keeps the document alive for every record cut from it
    pugi::xml_node_struct* node_ = nullptr;
};

}  // namespace engine
