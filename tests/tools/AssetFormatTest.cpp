// The canonical asset form: numbers that read back as the same floats, values on one line when
// they fit, comments kept where they stood, and a clear error on text that is not JSON.
#include <gtest/gtest.h>

#include <string>

#include "assetfmt/AssetFormat.h"

namespace {

using assetfmt::canonical;
using assetfmt::shortestFloat;

TEST(AssetFormatTest, NumbersReadBackAsTheSameFloatsInTheirShortestText) {
    struct Case {
        const char* raw;
        const char* expected;
    };
    const Case cases[] = {
        {"-0.30000000000000004", "-0.3"},  // a double's leftover digits
        {"2.6670000553131104", "2.667"},   // a float written out in full
        {"2.0", "2.0"},                    // stays a float: an operation's argument keeps its type
        {"1e-30", "1e-30"},
        {"1.5E+20", "1.5e20"},
        {"0.00001", "1e-5"},
        {"-0.0", "-0.0"},
        {"1e-50", "1e-50"},  // beyond a float: left as written
        {"1e39", "1e39"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortestFloat(c.raw), c.expected) << c.raw;
}

TEST(AssetFormatTest, ValuesThatFitStayOnOneLineAndCommentsStayBeforeTheirMember) {
    const std::string in =
        "// A header.\n"
        "{\"name\":\"Box\",\"transform\":{\"position\":[1,2.50,-0.30000000000000004]},\n"
        "  // Why the list is long.\n"
        "  \"items\": [\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\", "
        "\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\", \"c\"],\n"
        "  \"empty\": {}, \"none\": [] // trailing\n"
        "}\n";
    const std::string expected =
        "// A header.\n"
        "{\n"
        "  \"name\": \"Box\",\n"
        "  \"transform\": { \"position\": [1, 2.5, -0.3] },\n"
        "  // Why the list is long.\n"
        "  \"items\": [\n"
        "    \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\",\n"
        "    \"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\",\n"
        "    \"c\"\n"
        "  ],\n"
        "  \"empty\": {},\n"
        "  \"none\": []\n"
        "  // trailing\n"
        "}\n";
    EXPECT_EQ(canonical(in), expected);
    EXPECT_EQ(canonical(expected), expected) << "the canonical form is a fixed point";
}

TEST(AssetFormatTest, TextsKeepTheirBytesAndEscapes) {
    const std::string in = "{ \"t\": \"a\\\"b\\\\c\\n\\u00e9\\ud83d\\ude00/\\/\" }";
    EXPECT_EQ(canonical(in), "{\n  \"t\": \"a\\\"b\\\\c\\n\xc3\xa9\xf0\x9f\x98\x80//\"\n}\n");
}

TEST(AssetFormatTest, TextThatIsNotJsonNamesItsLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n}", "line 3, column 1: a comma before a closing bracket"},
        {"{\n  \"a\" 1 }", "line 2, column 7: expected ':'"},
        {"[1, 2", "line 1, column 6: expected ','"},
        {"{ \"a\": 01 }", "leading zero"},
        {"/* no */ {}", "block comments"},
        {"{} {}", "text after the end"},
        {"{ \"a\": \"x", "runs to the end"},
        {"{ \"a\": \"\\ud800\" }", "lone surrogate"},
    };
    for (const auto& c : cases) {
        try {
            canonical(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const assetfmt::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
