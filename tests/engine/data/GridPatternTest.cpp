// Patterns drawn as text grids: read as templates beside JSON ones, cells placed and named as the
// format says, a broken pattern or legend named with its line and column and left out, a root
// component with a field called "type", and a template's component values read without building it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/GridPatternLoader.h"
#include "engine/data/Template.h"
#include "support/EngineTest.h"

namespace engine {

// A pattern root as a game would have one: its kind lives in a field named "type".
struct GridRootProbe : Behaviour {
    std::string type;
    int rows = 0;
    int mask = 0;
    Handle<GameObject> marker;
};
// These names are the keys that pattern headers and JSON components use. JSON picks the component
// by "class", which leaves "type" free to be an ordinary field.
ENGINE_REGISTER_AT_START(GridRootProbe, "GridRootProbe") {
    t.field("type", &GridRootProbe::type);
    t.field("rows", &GridRootProbe::rows);
    t.field("mask", &GridRootProbe::mask);
    t.field("marker", &GridRootProbe::marker);
}

namespace {

using testing::HasSubstr;

// The second "rows" names the root field that holds the row count. A "-" leaves the cell empty,
// "#" places one template, and "S" stacks two, with the JSON at the end of its line changing only
// the last of them, cells/Mark.
constexpr const char* kLegend = R"(// cells
root: GridRootProbe
rows: rows
cell: 2
. -
# cells/Floor
S cells/Floor cells/Mark {"name": "Start_Symbol", "tag": "Start"}
)";

class GridPatternTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        writeTemplate("cells/Floor", R"({"name": "Floor", "tag": "Ground"})");
        writeTemplate("cells/Mark", R"({"name": "Mark"})");
        writeAsset("pat/Legend.legend.txt", kLegend);
        writeScene("Empty", R"({"objects": []})");
    }
};

TEST_F(GridPatternTest, CellsArePlacedNamedAndStackedAsDrawn) {
    // The blank line after the last row is accepted; one between two rows is an error, as the
    // "Hole" case below shows.
    writeAsset("pat/Walk.pattern.txt", "// a walk\ntype: Easy\nrows: 2\nmask: 6\ngrid:\n#.#\n.S.\n\n");
    ASSERT_TRUE(start("Empty"));
    auto tpl = engine().assets().load<Template>("pat/Walk");
    ASSERT_TRUE(tpl);
    GameObject* root = engine().instantiate(*tpl);
    ASSERT_TRUE(root);
    auto* probe = root->getComponent<GridRootProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->type, "Easy");
    EXPECT_EQ(probe->rows, 2);
    EXPECT_EQ(probe->mask, 6);

    // Row 0 lies towards -z, column 0 towards +x; a cell is 2 units; the root stands on the middle
    // column and, the row count being even, on the row just before the middle.
    const auto& kids = root->transform().children();
    // Fatal on a mismatch, since the loop below indexes four children.
    ASSERT_EQ(kids.size(), 4u);
    struct Want {
        const char* name;
        Vector3 position;
        const char* tag;
    };
    // Children come row by row, left to right, and within a cell in legend order. With three
    // columns x is (1 - column) * 2, so column 0 gives 2 and column 2 gives -2. With two rows z is
    // (row - 1) * 2, so row 0 gives -2 and row 1 gives 0. The S cell is at column 1, row 1, so
    // both of its templates land on the root's own position.
    const Want want[] = {{"Floor", {2, 0, -2}, "Ground"},
                         {"Floor", {-2, 0, -2}, "Ground"},
                         {"Floor", {0, 0, 0}, "Ground"},
                         {"Start_Symbol", {0, 0, 0}, "Start"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kids[i]->gameObject().name(), want[i].name);
        EXPECT_EQ(kids[i]->gameObject().tag(), want[i].tag);
        EXPECT_NEAR(glm::distance(kids[i]->localPosition(), want[i].position), 0, 1e-5f);
    }
}

TEST_F(GridPatternTest, BrokenFilesAreNamedWithLineAndColumnAndLeftOut) {
    struct Case {
        const char* name;
        const char* text;
        // Part of the expected log line, as path:line:column, with both numbers counted from 1.
        const char* where;
    };
    // The column points at the offending byte, or just past the end when something is missing: the
    // short row "#." is reported at column 3. In "type: Caf\xe9" the bad byte is the tenth. The
    // pair \xc0\xaf is an overlong form of "/", which UTF-8 forbids, and it starts at column 8,
    // after the quote. A wrong count is reported at the header line that states it, not at the
    // grid.
    const Case cases[] = {
        {"Unknown", "rows: 2\ngrid:\n##\n#Q\n", "pat/Unknown.pattern.txt:4:2: 'Q' is not in the legend"},
        {"Ragged", "rows: 2\ngrid:\n###\n#.\n", "pat/Ragged.pattern.txt:4:3: row is 2 cells wide"},
        {"Counted", "type: Easy\nrows: 3\ngrid:\n##\n##\n",
         "pat/Counted.pattern.txt:2:1: 'rows' says 3, the grid has 2"},
        {"NoGrid", "rows: 2\n", "pat/NoGrid.pattern.txt:1:1: no 'grid:' line"},
        {"Header", "rows 2\ngrid:\n#\n", "pat/Header.pattern.txt:1:1: expected 'field: value'"},
        {"Twice", "rows: 1\nrows: 1\ngrid:\n#\n", "pat/Twice.pattern.txt:2:1: 'rows' is given twice"},
        {"Hole", "rows: 3\ngrid:\n#\n\n#\n", "pat/Hole.pattern.txt:4:1: a blank line inside the grid"},
        // Bytes that are not UTF-8 would reach the JSON library, whose refusal names no line.
        {"Latin1", "type: Caf\xe9\nrows: 1\ngrid:\n#\n", "pat/Latin1.pattern.txt:1:10: not UTF-8 text"},
        {"Overlong", "rows: 1\nmask: \"\xc0\xaf\"\ngrid:\n#\n", "pat/Overlong.pattern.txt:2:8: not UTF-8"},
        {"Byte", "rows: 1\ngrid:\n\x01\n", "pat/Byte.pattern.txt:3:1: '\\x01' is not in the legend"},
    };
    for (const Case& c : cases) writeAsset(std::string("pat/") + c.name + ".pattern.txt", c.text);
    writeAsset("pat/Good.pattern.txt", "rows: 1\ngrid:\n#\n");
    // Shares the folder with the drawn patterns, so one loadAll has to return both kinds.
    writeTemplate("pat/Json",
                  R"({"name": "Json", "components": [{"class": "GridRootProbe", "type": "Start"}]})");
    ASSERT_TRUE(start("Empty"));

    // Capturing starts before the load, because the errors are logged while the files are read.
    LogCapture log;
    const auto all = engine().assets().loadAll<Template>("pat");
    std::vector<std::string> names;
    for (const auto& t : all) names.push_back(t->name());
    // An exact list: each broken file is left out, and none of them keeps the two good ones from
    // loading.
    EXPECT_THAT(names, testing::ElementsAre("Good", "Json"));
    for (const Case& c : cases) EXPECT_TRUE(log.contains(LogLevel::Error, c.where)) << c.where;
}

TEST_F(GridPatternTest, BrokenLegendIsNamedAndANearerLegendWins) {
    // Maps "#" to cells/Mark where the legend one folder up maps it to cells/Floor, so the child's
    // name tells which legend was used. It has no "rows" or "cell" line, so both may be omitted,
    // and the pattern beside it needs no header.
    writeAsset("pat/sub/Legend.legend.txt", "root: GridRootProbe\n# cells/Mark\n");
    writeAsset("pat/sub/Near.pattern.txt", "grid:\n#\n");
    // The space after the cell character is missing, which spoils the whole line and is reported
    // at its column 1.
    writeAsset("bad/Legend.legend.txt", "root: GridRootProbe\n#cells/Floor\n");
    writeAsset("bad/One.pattern.txt", "grid:\n#\n");
    // This folder gets no legend, and the ones in "pat" and "bad" must not be picked up for it.
    writeAsset("lost/One.pattern.txt", "grid:\n#\n");
    ASSERT_TRUE(start("Empty"));
    LogCapture log;
    auto near = engine().assets().load<Template>("pat/sub/Near");
    ASSERT_TRUE(near);
    GameObject* root = engine().instantiate(*near);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->transform().child(0)->gameObject().name(), "Mark");
    EXPECT_FALSE(engine().assets().load<Template>("bad/One"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "bad/Legend.legend.txt:2:1: expected a cell character"));
    EXPECT_FALSE(engine().assets().load<Template>("lost/One"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "lost/One.pattern.txt:1:1: no .legend.txt"));
}

TEST_F(GridPatternTest, LegendsThatCannotBeFollowedAreNamedWithTheirLine) {
    struct Case {
        const char* folder;
        const char* legend;
        const char* where;
    };
    // Columns count bytes from the start of the line: in "rows:class" the value starts at 6, and
    // with a space after the colon at 7. A missing value is reported just past the colon. The two
    // bytes \xc3\xa9 are valid UTF-8 for one letter, yet are refused because a cell character is a
    // single byte.
    const Case cases[] = {
        // "rows: class" once read past the header's field lines (the root's "class" has none).
        {"rowsclass", "root:r\nrows:class\n", "rowsclass/L.legend.txt:2:6: 'class' is not a field"},
        {"rowsenabled", "root: r\nrows: enabled\n", "rowsenabled/L.legend.txt:2:7: 'enabled' is not a field"},
        {"rowsnone", "root: r\nrows:\n# cells/Floor\n",
         "rowsnone/L.legend.txt:2:6: rows needs one field name"},
        {"rowstwo", "root: r\nrows: a b\n", "rowstwo/L.legend.txt:2:7: rows needs one field name"},
        {"rootnone", "root:  \n", "rootnone/L.legend.txt:1:6: root needs one component type"},
        {"utf8", "root: r\n# cells/Fl\xffor\n", "utf8/L.legend.txt:2:11: not UTF-8 text"},
        {"multibyte", "root: r\n\xc3\xa9 -\n", "multibyte/L.legend.txt:2:1: expected a cell character"},
    };
    // Each legend gets a folder of its own, as two in one folder would be an error in itself. The
    // pattern is valid and is there because loading it is what gets the legend read.
    for (const Case& c : cases) {
        writeAsset(std::string(c.folder) + "/L.legend.txt", c.legend);
        writeAsset(std::string(c.folder) + "/P.pattern.txt", "grid:\n#\n");
    }
    // Two legends in one folder: which one a pattern follows would hang on how their names sort.
    writeAsset("pair/A.legend.txt", kLegend);
    // The same text as the first, so only the number of legends can be at fault.
    writeAsset("pair/B.legend.txt", kLegend);
    writeAsset("pair/P.pattern.txt", "rows: 1\ngrid:\n#\n");
    ASSERT_TRUE(start("Empty"));
    LogCapture log;
    for (const Case& c : cases) {
        EXPECT_FALSE(engine().assets().load<Template>(std::string(c.folder) + "/P")) << c.folder;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.where)) << c.where;
    }
    EXPECT_FALSE(engine().assets().load<Template>("pair/P"));
    EXPECT_TRUE(log.contains(
        LogLevel::Error, "pair/A.legend.txt:1:1: pair/B.legend.txt is a second legend in the same folder"));
}

TEST(GridPatternRows, ARowsFieldTheHeaderCannotGiveIsMissingNotRead) {
    // A legend built by hand, past the reader's checks: the count is looked up in the header alone.
    GridLegend legend;
    legend.file = "L.legend.txt";
    legend.rootType = "r";
    // The reader refuses this name, as the "rowsclass" case shows, so only a legend built in code
    // can carry it.
    legend.rowsField = "class";
    // Makes "#" a known cell, so that parsing does not stop at an unknown character instead.
    legend.cells['#'] = {};
    try {
        GridPatternLoader::parse("grid:\n#", legend, "P", "P.pattern.txt");
        // Without this the test would pass silently if nothing were thrown.
        ADD_FAILURE() << "a pattern without its row count was read";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("P.pattern.txt:2:1: no 'class' in the header"));
    }
}

TEST_F(GridPatternTest, RootValuesAreReadWithoutBuilding) {
    writeAsset("pat/Walk.pattern.txt", "type: End\nrows: 1\nmask: 31\ngrid:\n#\n");
    // A JSON template that is an instance of the drawn one, changing one value.
    writeTemplate("pat/Derived",
                  R"({"template": "pat/Walk", "components": [{"class": "GridRootProbe", "mask": 4}]})");
    writeTemplate("pat/Plain", R"({"name": "Plain"})");
    writeTemplate("pat/Wrong", R"({"components": [{"class": "GridRootProbe", "rows": "many"}]})");
    ASSERT_TRUE(start("Empty"));
    // Taken before the reads and compared at the end, to show that none of them added an object to
    // the engine.
    const size_t objectsBefore = engine().objects().size();

    // A bare component that belongs to no object; the call only fills in its fields.
    GridRootProbe walk;
    ASSERT_TRUE(readRootComponent(*engine().assets().load<Template>("pat/Walk"), walk, engine()));
    EXPECT_EQ(walk.type, "End");
    EXPECT_EQ(walk.mask, 31);
    GridRootProbe derived;
    ASSERT_TRUE(readRootComponent(*engine().assets().load<Template>("pat/Derived"), derived, engine()));
    // Inherited from the drawn pattern, while the mask of 31 is replaced by the derived template's
    // 4.
    EXPECT_EQ(derived.type, "End");
    EXPECT_EQ(derived.mask, 4);
    GridRootProbe plain;
    // False, not an exception: a template whose root lacks the component is an ordinary answer.
    EXPECT_FALSE(readRootComponent(*engine().assets().load<Template>("pat/Plain"), plain, engine()));
    GridRootProbe wrong;
    try {
        // The template itself loads; the text given for an int is found only when the value is
        // read into the component, and the error names both file and field.
        readRootComponent(*engine().assets().load<Template>("pat/Wrong"), wrong, engine());
        ADD_FAILURE() << "a text for an int was read";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("pat/Wrong.prefab.json"));
        EXPECT_THAT(e.what(), HasSubstr("GridRootProbe.rows"));
    }
    EXPECT_EQ(engine().objects().size(), objectsBefore);
}

TEST_F(GridPatternTest, AFieldNamedTypeSurvivesSceneDataAndACopy) {
    // Both values differ from the defaults, an empty string and 0, so a field dropped on the way
    // would show.
    writeScene(
        "Typed",
        R"({"objects": [{"name": "P", "components": [{"class": "GridRootProbe", "type": "Hard", "rows": 3}]}]})");
    ASSERT_TRUE(start("Typed"));
    GameObject* p = engine().find("P");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->getComponent<GridRootProbe>());
    EXPECT_EQ(p->getComponent<GridRootProbe>()->type, "Hard");
    // Copies the live object rather than a template, so the field named "type" has to survive this
    // path as well.
    GameObject* copy = engine().instantiate(*p);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->getComponent<GridRootProbe>());
    EXPECT_EQ(copy->getComponent<GridRootProbe>()->type, "Hard");
    EXPECT_EQ(copy->getComponent<GridRootProbe>()->rows, 3);
}

}  // namespace
}  // namespace engine
