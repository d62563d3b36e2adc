/*
 * Checks how XML text becomes records and how typed values are read out of them. The settings
 * tests go through load(), which parses the text against an expected root name and then reads the
 * fields one by one into a struct, giving up at the first failure. The others call XmlRecord
 * directly. Two ways of reading run through the tests: read() reports a bad value through its
 * result and an error string, while the get functions return a fallback. The static parse
 * functions for numbers and booleans are tested on their own for what they accept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/data/XmlRecord.h"

namespace engine {
namespace {

using testing::HasSubstr;

// The grid settings record as a game would bind it.
struct GridSettings {
    // The initial values double as the defaults for absent fields, since reading a field the
    // record lacks succeeds and leaves the variable alone.
    std::string patternPath;
    std::string levelTilePath;
    float tiledSize = 0;
    int32_t gridX = 0;
    float playerYOffset = 0;
};

// Yields a record only when the root matches and each field reads. The fields are filled into a
// local struct, so a caller never sees one that is half read.
std::optional<GridSettings> load(std::string_view text, std::string* error) {
    const auto record = XmlRecord::parse(text, "PatternSettingsContainer", error);
    if (!record) return std::nullopt;
    GridSettings s;
    // The chain stops at the first failing read, so error describes that field and later ones are
    // not tried.
    if (!record->read("patternPath", s.patternPath, error) ||
        !record->read("levelTilePath", s.levelTilePath, error) ||
        !record->read("tiledSize", s.tiledSize, error) || !record->read("gridX", s.gridX, error) ||
        !record->read("playerYOffset", s.playerYOffset, error)) {
        return std::nullopt;
    }
    return s;
}

// What a serializer writes to a string: a utf-16 declaration over UTF-8 text, schema namespaces on the root.
constexpr const char* kSerialized = R"(<?xml version="1.0" encoding="utf-16"?>
<PatternSettingsContainer xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <patternPath>Patterns/</patternPath>
  <levelTilePath>LevelTiles/</levelTilePath>
  <tiledSize>2.5</tiledSize>
  <gridX>7</gridX>
  <playerYOffset>0.75</playerYOffset>
</PatternSettingsContainer>
)";

TEST(XmlRecord, ReadsEveryFieldOfASerializedRecord) {
    std::string error;
    // Saved as a file it also starts with a byte-order mark.
    const auto s = load("\xEF\xBB\xBF" + std::string(kSerialized), &error);
    // The text starts with a UTF-8 byte-order mark yet declares utf-16. The bytes are what count,
    // so the declared encoding must not make the parse fail.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->patternPath, "Patterns/");
    EXPECT_EQ(s->levelTilePath, "LevelTiles/");
    EXPECT_FLOAT_EQ(s->tiledSize, 2.5f);
    EXPECT_EQ(s->gridX, 7);
    EXPECT_FLOAT_EQ(s->playerYOffset, 0.75f);
}

TEST(XmlRecord, FieldsInAnyOrderAbsentOnesKeepTheirDefaultsOthersIgnored) {
    std::string error;
    const auto reordered = load(R"(<PatternSettingsContainer>
        <gridX>7</gridX><playerYOffset>0.75</playerYOffset><tiledSize>2.5</tiledSize>
        <levelTilePath>LevelTiles/</levelTilePath><patternPath>Patterns/</patternPath>
    </PatternSettingsContainer>)",
                                &error);
    ASSERT_TRUE(reordered) << error;
    const auto inOrder = load(kSerialized, &error);
    // std::tie compares the two structs field by field without giving them an equality operator.
    EXPECT_EQ(std::tie(reordered->patternPath, reordered->levelTilePath, reordered->tiledSize,
                       reordered->gridX, reordered->playerYOffset),
              std::tie(inOrder->patternPath, inOrder->levelTilePath, inOrder->tiledSize, inOrder->gridX,
                       inOrder->playerYOffset));

    // Unknown elements, attributes, comments, a prefixed look-alike and a nested look-alike are not fields;
    // a repeated field keeps its first value.
    const auto partial = load(R"(<PatternSettingsContainer version="3" xmlns:o="urn:other">
        <!-- designer note -->
        <tiledSize unit="m">1.5</tiledSize>
        <colour>red</colour>
        <o:patternPath>Wrong/</o:patternPath>
        <extra><playerYOffset>9</playerYOffset></extra>
        <gridX>5</gridX>
        <gridX>6</gridX>
    </PatternSettingsContainer>)",
                              &error);
    ASSERT_TRUE(partial) << error;
    // The only patternPath here carries the o prefix and so belongs to another namespace, which
    // leaves the default in place.
    EXPECT_EQ(partial->patternPath, "");
    EXPECT_EQ(partial->levelTilePath, "");
    EXPECT_FLOAT_EQ(partial->tiledSize, 1.5f);
    EXPECT_EQ(partial->gridX, 5);
    // The 9 sits inside extra, one level too deep. Only direct children of the record count as its
    // fields.
    EXPECT_EQ(partial->playerYOffset, 0.0f);
}

TEST(XmlRecord, TheRootMustBeTheRecordTypeInNoNamespace) {
    // Here message is the part of the error that tells what was found. The closing bracket in
    // "<PatternSettings>" matters, because the bare name is also the start of the expected one and
    // would match by accident.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"<PatternSettings><gridX>5</gridX></PatternSettings>", "<PatternSettings>"},
        {"<PatternSettingsContainer xmlns=\"urn:grid\"><gridX>5</gridX></PatternSettingsContainer>",
         "urn:grid"},
        {"<g:PatternSettingsContainer xmlns:g=\"urn:grid\"><gridX>5</gridX></g:PatternSettingsContainer>",
         "urn:grid"},
        {"<patternsettingscontainer><gridX>5</gridX></patternsettingscontainer>", "patternsettingscontainer"},
    };
    // The grid field is fine in each case, so the root alone causes the refusal. The last root
    // differs only in letter case, which XML treats as a different name.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(load(c.text, &error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
        EXPECT_THAT(error, HasSubstr("PatternSettingsContainer")) << c.text;
    }
}

TEST(XmlRecord, MalformedXmlNamesTheLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"<A>\n  <gridX>5</gridY>\n</A>", "line 2, column"},
        {"<A>\n<b>\n</A>", "line 3, column"},
        {"<A>\n  <gridX>5</gridX>\n", "line 2"},
        {"", "line 1, column 1"},
        {"   \n  ", "line 2"},
        {"<A/>\n<B/>", "line 2, column 1: more than one root element"},
        {"<A/>\ntrailing", "line 2, column 1: text outside the root element"},
        {"<A attr=noquotes/>", "line 1, column"},
    };
    for (const auto& c : cases) {
        std::string error;
        // No root name is passed in this call, so the syntax alone decides.
        EXPECT_FALSE(XmlRecord::parse(c.text, &error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.where)) << c.text;
    }
}

TEST(XmlRecord, UnreadableNumbersFailStrictReadsAndFallBackInLenientOnes) {
    const auto r = XmlRecord::parse("<R>\n<tiledSize>1,5</tiledSize>\n<gridX>seven</gridX><on>yes</on></R>");
    ASSERT_TRUE(r);
    // Starts at a value that is neither zero nor the fallback used below, so that an overwrite by
    // the failed read would show.
    float size = 4;
    std::string error;
    EXPECT_FALSE(r->read("tiledSize", size, &error));
    EXPECT_EQ(size, 4.0f);
    // The message has to name the line, the field and the offending text, so that someone editing
    // the data by hand can find it.
    EXPECT_THAT(error, HasSubstr("line 2"));
    EXPECT_THAT(error, HasSubstr("tiledSize"));
    EXPECT_THAT(error, HasSubstr("\"1,5\""));
    // The lenient read of the same bad text returns the caller's fallback and does not report an
    // error.
    EXPECT_EQ(r->getFloat("tiledSize", 3.0f), 3.0f);
    EXPECT_EQ(r->getInt("gridX", 11), 11);
    EXPECT_TRUE(r->getBool("on", true));

    // A whole record fails on its first bad field and the caller's values stay unset.
    EXPECT_FALSE(
        load("<PatternSettingsContainer><gridX>4</gridX><tiledSize>0,5</tiledSize>"
             "</PatternSettingsContainer>",
             &error));
    EXPECT_THAT(error, HasSubstr("tiledSize"));
}

TEST(XmlRecord, FloatFollowsTheSchemaLexicalForm) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, float> good[] = {
        {"1.5", 1.5f},
        {" -2.5e1\n", -25.0f},
        {"+1.0", 1.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1E3", 1000.0f},
        {"0", 0.0f},
        {"-0.125", -0.125f},
        {"INF", inf},
        {"-INF", -inf},
        {"1e50", inf},
        {"-1e50", -inf},
        {"1e-50", 0.0f},
        {"1e-40", 1e-40f},
        {"000123.4500", 123.45f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"0.00000000000000000000000000000000000000000000001", 0.0f},
    };
    for (const auto& [text, expected] : good) {
        const auto v = XmlRecord::parseFloat(text);
        ASSERT_TRUE(v) << '"' << text << '"';
        // Compared exactly, without a tolerance. Too large a number becomes an infinity and too
        // small a one zero, neither being an error, while 1e-40 must survive as a denormal.
        EXPECT_EQ(*v, expected) << '"' << text << '"';
    }
    // NaN is unequal to itself, so it cannot sit in the table. The fallback of 0 makes a refused
    // parse fail the check.
    EXPECT_TRUE(std::isnan(XmlRecord::parseFloat("NaN").value_or(0)));
    // Underflow keeps the sign. Negative zero equals zero, so only signbit can tell, and the
    // positive fallback makes a refusal fail.
    EXPECT_TRUE(std::signbit(XmlRecord::parseFloat("-1e-50").value_or(1)));
    // Several of these are forms the C library's strtof would take in whole or in part, such as
    // inf, 0x1p3 and 1.5f. The schema form spells infinity INF, has no hexadecimal and must use up
    // the whole text.
    for (const char* text : {"", " ", "1,5", "inf", "nan", "Infinity", "+-1", "--1", "0x1p3", "1e", "e5", ".",
                             "-", "1.5f", "1 2", "1.2.3", "١٢"}) {
        EXPECT_FALSE(XmlRecord::parseFloat(text)) << '"' << text << '"';
    }
}

TEST(XmlRecord, IntAndBoolFollowTheSchemaLexicalForms) {
    const std::pair<const char*, int32_t> good[] = {
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {" 12\t", 12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    // An empty optional never equals a number, so a refused parse fails here as well. Note that
    // 007 is decimal 7, not octal.
    for (const auto& [text, expected] : good) EXPECT_EQ(XmlRecord::parseInt(text), expected) << text;
    // Unlike floats, integers out of range are refused: 2147483648 is one above the largest
    // int32_t and -2147483649 one below the smallest.
    for (const char* text :
         {"", "+", "-", "2147483648", "-2147483649", "1.0", "0x10", "12a", "+-1", "1 000", "1e3"}) {
        EXPECT_FALSE(XmlRecord::parseInt(text)) << '"' << text << '"';
    }
    const std::pair<const char*, bool> bools[] = {
        {"true", true}, {"false", false}, {"1", true}, {" 0 ", false}};
    for (const auto& [text, expected] : bools) EXPECT_EQ(XmlRecord::parseBool(text), expected) << text;
    // The words are case-sensitive and 1 and 0 are the only digits allowed.
    for (const char* text : {"True", "FALSE", "yes", "2", ""})
        EXPECT_FALSE(XmlRecord::parseBool(text)) << text;
}

TEST(XmlRecord, TextsAreReadVerbatim) {
    const auto r = XmlRecord::parse(
        "<R><amp>Tiles &amp; &lt;Pots&gt; &#x263A;</amp><raw><![CDATA[<not a tag>]]></raw><spaces>  </spaces>"
        "<empty/><split>a<!-- c -->b</split><lines>one\r\ntwo</lines><nested><x>1</x></nested></R>");
    ASSERT_TRUE(r);
    // The character reference becomes the three UTF-8 bytes of U+263A, and the entities become
    // plain characters.
    EXPECT_EQ(r->getString("amp"), "Tiles & <Pots> \xE2\x98\xBA");
    EXPECT_EQ(r->getString("raw"), "<not a tag>");
    // Strings keep their blanks, whereas the number and boolean parsers skip them around the
    // value.
    EXPECT_EQ(r->getString("spaces"), "  ");
    EXPECT_TRUE(r->has("empty"));
    // A present but empty element is an empty string. The fallback is only for an element that is
    // not there.
    EXPECT_EQ(r->getString("empty", "default"), "");
    EXPECT_EQ(r->getString("split"), "ab");
    // XML turns a carriage return and line feed into a single line feed before the text is seen.
    EXPECT_EQ(r->getString("lines"), "one\ntwo");
    EXPECT_EQ(r->getString("missing", "default"), "default");
    std::string out = "kept";
    std::string error;
    // An element that holds other elements has no plain text to give, so the strict read fails and
    // leaves out as it was.
    EXPECT_FALSE(r->read("nested", out, &error));
    EXPECT_EQ(out, "kept");
    EXPECT_THAT(error, HasSubstr("nested"));
}

TEST(XmlRecord, NestedRecordsAndLists) {
    const auto r = XmlRecord::parse(R"(<Board>
  <size><x>3</x><z>4</z></size>
  <rows><string>AB</string><string>CD</string><string/></rows>
  <empty></empty>
</Board>)");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name(), "Board");
    const auto size = r->child("size");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->getInt("x"), 3);
    EXPECT_EQ(size->getInt("z"), 4);
    // The line is counted in the whole document, not from the start of the nested record.
    EXPECT_EQ(size->line(), 2);
    EXPECT_FALSE(r->child("missing"));

    std::vector<std::string> rows;
    // Items come in document order, and an empty element still counts as an item with empty text.
    for (const XmlRecord& item : r->list("rows")) rows.push_back(item.text());
    EXPECT_EQ(rows, (std::vector<std::string>{"AB", "CD", ""}));
    EXPECT_TRUE(r->list("empty").empty());
    // A missing list looks the same as an empty one, so callers that care must ask for the element
    // itself.
    EXPECT_TRUE(r->list("missing").empty());

    // Records cut from a document stay valid after the parent is gone.
    const auto kept = XmlRecord::parse("<R><a><b>7</b></a></R>")->child("a");
    ASSERT_TRUE(kept);
    // The record that parse returned was a temporary, gone at the end of its statement, so the
    // child must keep alive whatever it reads from.
    EXPECT_EQ(kept->getInt("b"), 7);
}

}  // namespace
}  // namespace engine
