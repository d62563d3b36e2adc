// The shipped pattern catalogue: every pattern file loads without a word in the log, names only
// templates that exist, has enough patterns of each kind, opens only where its edge rows can be
// walked, joins at least one pattern of every kind that may follow it, and has a walkable way from
// each way in to each way out (the start mark, the openings, the goal). Every start gives a safe
// first step whichever way a player first swipes; every kind of tile and every cell of the legend
// is met in some pattern that the modes pick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/GridPatternLoader.h"
#include "game/tiles/core/LevelTiles.h"
#include "game/tiles/core/PatternSettings.h"
#include "game/tiles/patterns/Pattern.h"
#include "game/tiles/patterns/PatternLoader.h"

namespace Brix {
namespace {

// Ground a character cannot stay on: a turn tile sends it back where it came from.
const std::set<std::string> kNotThrough = {"tiles/tiles/TurnTile"};
// Compared as plain strings with the template names read into the cells, so both must spell the
// asset paths exactly as the patterns do.
constexpr const char* kGoal = "tiles/tiles/Goal";
constexpr const char* kStartMark = "tiles/tiles/StartSymbol";

// The pattern settings the checks need. The two entrance fields are bit masks in which bit c
// stands for column c, so 0b00101 opens columns 0 and 2.
struct PatternValues {
    Pattern::Type type;
    int gridZ, topEntrances, bottomEntrances;
};

// A pattern turned back into a grid so that edges and paths can be checked by row and column. Row
// 0 is the far edge, where topEntrances apply, and row rows - 1 is the near edge, where
// bottomEntrances apply.
struct DrawnPattern {
    std::string name;
    PatternValues values;
    int rows = 0, cols = 0;
    // An empty set is a hole. Being a set, it keeps one entry when the same template is stacked
    // twice in a cell.
    std::vector<std::vector<std::set<std::string>>> cells;  // [row][column] → templates stacked there

    // Indexes without a bounds check, as walkable does, so callers must keep r and c inside the
    // grid.
    bool has(int r, int c, const std::string& tpl) const { return cells[r][c].count(tpl) > 0; }
    // A single template from kNotThrough rules out the whole stack, even with a floor beneath it.
    // Anything else counts as ground, traps included.
    bool walkable(int r, int c) const {
        if (cells[r][c].empty()) return false;
        for (const auto& t : cells[r][c])
            if (kNotThrough.count(t)) return false;
        return true;
    }
    // Returns the matches row by row from the far edge. An absent template gives an empty list.
    std::vector<std::pair<int, int>> find(const std::string& tpl) const {
        std::vector<std::pair<int, int>> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (has(r, c, tpl)) out.emplace_back(r, c);
        return out;
    }
    // Flood fill in the four directions a character can step. The starting cell is included
    // without being tested, so callers check the openings for themselves.
    std::set<std::pair<int, int>> reachableFrom(std::pair<int, int> from) const {
        std::set<std::pair<int, int>> seen{from};
        std::vector<std::pair<int, int>> todo{from};
        while (!todo.empty()) {
            // The pair is copied out before pop_back, which would leave a reference to it
            // dangling.
            auto [r, c] = todo.back();
            todo.pop_back();
            for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int rr = r + dr, cc = c + dc;
                if (rr < 0 || rr >= rows || cc < 0 || cc >= cols || !walkable(rr, cc)) continue;
                // Only a cell new to the set is queued. This ends the search, since neighbouring
                // cells would otherwise keep adding each other.
                if (seen.insert({rr, cc}).second) todo.emplace_back(rr, cc);
            }
        }
        return seen;
    }
};

class CatalogueCheckTest : public testing::Test {
protected:
    // Each test gets a freshly started engine. The two settings must be positive because draw
    // divides by tiledSize, and gridX sets both the row width and the entrance mask.
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        ASSERT_TRUE(engine_->start("Splash"));
        ASSERT_GT(PatternSettings::tiledSize, 0);
        ASSERT_GT(PatternSettings::gridX, 0);
    }
    void TearDown() override { engine_.reset(); }

    // The grid back from the built template's description: cells sit where the format puts them.
    DrawnPattern draw(const engine::Template& t) {
        DrawnPattern d;
        d.name = t.name();
        // A loose component filled from the template's root, which gives the settings without
        // building the pattern in a scene.
        Pattern read;
        EXPECT_TRUE(engine::readRootComponent(t, read, *engine_)) << d.name;
        d.values = {read.type, read.gridZ, read.topEntrances, read.bottomEntrances};
        d.rows = d.values.gridZ;
        d.cols = PatternSettings::gridX;
        // A negative gridZ is held at zero, because casting it to size_t would ask for an enormous
        // grid.
        d.cells.assign(static_cast<size_t>(std::max(d.rows, 0)),
                       std::vector<std::set<std::string>>(static_cast<size_t>(d.cols)));
        const float cell = PatternSettings::tiledSize;
        for (const auto& child : t.root().value("children", nlohmann::json::array())) {
            const std::string tpl = child.value("template", "");
            const auto& p = child["transform"]["position"];
            // Columns run against x. With 5 columns and a cell of 2, x = 4 gives 2 - 2 = column 0
            // and x = -4 gives 2 + 2 = column 4. The halving is integer division, and lround
            // absorbs small float errors.
            const int c = static_cast<int>(std::lround(d.cols / 2 - p[0].get<float>() / cell));
            // Rows run with z. With 4 rows and a cell of 2, z = -4 gives -2 + 2 = row 0 and z = 2
            // gives 1 + 2 = row 3.
            const int r = static_cast<int>(std::lround(p[2].get<float>() / cell + d.rows / 2));
            // This must come before the cell is indexed. A stray child is reported and skipped, so
            // the rest of the pattern is still read.
            if (r < 0 || r >= d.rows || c < 0 || c >= d.cols) {
                ADD_FAILURE() << d.name << ": a cell outside " << d.rows << " x " << d.cols
                              << " (is the legend's cell " << cell << " and the grid " << d.cols << " wide?)";
                continue;
            }
            d.cells[r][c].insert(tpl);
            EXPECT_TRUE(engine_->assets().file(tpl, ".prefab.json"))
                << d.name << " names a missing template " << tpl;
        }
        return d;
    }

    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(CatalogueCheckTest, EveryPatternLoadsJoinsAndCanBeWalked) {
    // Starts capturing after SetUp has started the engine and before the patterns load, so the
    // level check below judges the loading and not the start-up.
    engine::LogCapture log;
    const std::vector<std::string> files =
        engine_->assets().list(PatternSettings::patternPath, ".pattern.txt");
    const auto loaded = engine_->assets().loadAll<engine::Template>(PatternSettings::patternPath);
    // Compares what was loaded with what is on disk, so a file that yields no template is noticed
    // even if it logs nothing.
    ASSERT_EQ(loaded.size(), files.size()) << "a pattern file did not load";
    for (const auto& l : log.lines()) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;

    std::vector<DrawnPattern> all;
    for (const auto& t : loaded) all.push_back(draw(*t));
    std::map<Pattern::Type, std::vector<const DrawnPattern*>> byKind;
    // Holds pointers into `all`, so that vector must not grow from here on.
    for (const auto& d : all) byKind[d.values.type].push_back(&d);

    const std::pair<Pattern::Type, size_t> least[] = {
        {Pattern::Type::Introductory, 1}, {Pattern::Type::Start, 2}, {Pattern::Type::End, 2},
        {Pattern::Type::Connector, 2},    {Pattern::Type::Easy, 6},  {Pattern::Type::Medium, 6},
        {Pattern::Type::Hard, 6}};
    // Indexing the map gives a kind with no patterns an empty list, which fails the minimum
    // instead of throwing. The Enemy kind has no minimum.
    for (auto [kind, n] : least) EXPECT_GE(byKind[kind].size(), n) << "kind " << static_cast<int>(kind);

    // One bit per column: a grid 5 wide gives (1 << 5) - 1 = 31, or 0b11111.
    const int all1 = (1 << PatternSettings::gridX) - 1;
    for (const DrawnPattern& d : all) {
        SCOPED_TRACE(d.name);
        const PatternValues& p = d.values;
        // Stops the test here, since the edge checks below index row 0 and row rows - 1.
        ASSERT_GE(d.rows, 1);
        EXPECT_EQ(p.topEntrances & ~all1, 0) << "openings beyond the grid";
        EXPECT_EQ(p.bottomEntrances & ~all1, 0) << "openings beyond the grid";
        // The ways in and out start as the near and far openings. The switch then replaces them
        // for kinds that begin at a start mark or finish at a goal.
        std::vector<std::pair<int, int>> ins, outs;
        for (int c = 0; c < d.cols; ++c) {
            // The shift binds tighter than the &, so this reads bit c of the mask.
            if (p.bottomEntrances >> c & 1) {
                EXPECT_TRUE(d.walkable(d.rows - 1, c)) << "near edge opens on a hole at column " << c;
                ins.emplace_back(d.rows - 1, c);
            }
            if (p.topEntrances >> c & 1) {
                EXPECT_TRUE(d.walkable(0, c)) << "far edge opens on a hole at column " << c;
                outs.emplace_back(0, c);
            }
        }
        const auto starts = d.find(kStartMark);
        const auto goals = d.find(kGoal);
        switch (p.type) {
            case Pattern::Type::Introductory:
                EXPECT_EQ(starts.size(), 1u);
                EXPECT_FALSE(goals.empty());
                ins = starts, outs = goals;
                break;
            case Pattern::Type::Start:
                EXPECT_EQ(starts.size(), 1u);
                EXPECT_NE(p.topEntrances, 0);
                ins = starts;
                break;
            case Pattern::Type::End:
                EXPECT_EQ(p.bottomEntrances, all1) << "an end is taken whatever came before it";
                EXPECT_FALSE(goals.empty());
                outs = goals;
                break;
            case Pattern::Type::Connector:
                EXPECT_EQ(p.bottomEntrances, all1) << "a connector is taken whatever came before it";
                EXPECT_EQ(p.topEntrances, all1);
                break;
            // Reached by Easy, Medium, Hard and Enemy, which must be open at both ends. Without
            // openings the path loop below would have nothing to check and would pass.
            default:
                EXPECT_TRUE(goals.empty()) << "a middle pattern holds a goal";
                EXPECT_NE(p.topEntrances, 0);
                EXPECT_NE(p.bottomEntrances, 0);
        }
        // Every way in must lead to every way out, since the player may enter or leave by any of
        // them.
        for (auto from : ins) {
            const auto reach = d.reachableFrom(from);
            for (auto to : outs)
                EXPECT_TRUE(reach.count(to)) << "no way from row " << from.first << " column " << from.second
                                             << " to row " << to.first << " column " << to.second;
        }

        // What may follow it: the middle kinds and the ends (the catalogue's fallbacks end in a
        // connector, which fits any far edge that has an opening).
        if (p.type == Pattern::Type::Introductory || p.type == Pattern::Type::End) continue;
        for (Pattern::Type next : {Pattern::Type::Easy, Pattern::Type::Medium, Pattern::Type::Hard,
                                   Pattern::Type::Enemy, Pattern::Type::Connector, Pattern::Type::End}) {
            // An empty kind cannot join anything and is passed over here; the minimums above
            // report it where one is set.
            if (byKind[next].empty()) continue;
            bool joins = false;
            // Two patterns join when they share an open column: 0b00110 and 0b01100 have column 2
            // in common, while 0b00011 and 0b01100 have none.
            for (const DrawnPattern* q : byKind[next])
                joins |= (p.topEntrances & q->values.bottomEntrances) > 0;
            EXPECT_TRUE(joins) << "no pattern of kind " << static_cast<int>(next) << " joins its far edge";
        }
    }
}

// Where a start puts the hero, every neighbouring cell is plain ground: a first swipe either way,
// or a first tap, is a step and not a fall, a trap, a turn or a slide.
TEST_F(CatalogueCheckTest, EveryStartGivesASafeFirstStepInEveryDirection) {
    const std::set<std::string> plain = {"tiles/tiles/Floor", "tiles/tiles/Coin", "tiles/tiles/Pot"};
    // Counts the marks checked, so the test cannot pass by finding none. One introductory and two
    // start patterns with a mark each, the least the catalogue must hold, make three.
    int starts = 0;
    for (const auto& t : engine_->assets().loadAll<engine::Template>(PatternSettings::patternPath)) {
        const DrawnPattern d = draw(*t);
        if (d.values.type != Pattern::Type::Start && d.values.type != Pattern::Type::Introductory) continue;
        SCOPED_TRACE(d.name);
        for (auto [r, c] : d.find(kStartMark)) {
            ++starts;
            for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int rr = r + dr, cc = c + dc;
                ASSERT_TRUE(rr >= 0 && rr < d.rows && cc >= 0 && cc < d.cols)
                    << "the start at row " << r << " column " << c << " is at the grid's edge";
                // Floor is required as well as allowed: a lone coin has no ground under it, and an
                // empty cell would slip through the loop below.
                EXPECT_TRUE(d.has(rr, cc, "tiles/tiles/Floor")) << "a hole at row " << rr << " column " << cc;
                for (const auto& tpl : d.cells[rr][cc])
                    EXPECT_TRUE(plain.count(tpl))
                        << tpl << " beside the start, row " << rr << " column " << cc;
            }
        }
    }
    EXPECT_GE(starts, 3);
}

TEST_F(CatalogueCheckTest, EveryTileClassAndEveryLegendCellIsPlacedInAPatternTheModesPick) {
    // The kinds of pattern each mode takes: between them, every kind the catalogue files.
    const std::map<Pattern::Type, const char*> pickedBy = {
        {Pattern::Type::Introductory, "floors"},
        {Pattern::Type::Start, "all three"},
        {Pattern::Type::Connector, "endless, and every fallback"},
        {Pattern::Type::Easy, "all three"},
        {Pattern::Type::Medium, "all three"},
        {Pattern::Type::Hard, "all three"},
        {Pattern::Type::Enemy, "floors and boards"},
        {Pattern::Type::End, "floors and boards"}};
    auto& registry = engine::TypeRegistry::instance();
    // Follows the registered base types upwards, so indirect subclasses of LevelTiles count too.
    // An unregistered base ends the walk with false.
    auto isTile = [&](const engine::TypeInfo* info) {
        for (; info; info = info->baseType ? registry.find(*info->baseType) : nullptr)
            if (info->type == std::type_index(typeid(LevelTiles))) return true;
        return false;
    };
    // The plain sliding tile is the base the straight and corner kinds turn; it has no push of its own.
    const std::set<std::string> notPlaced = {"SlidingGround"};
    std::set<std::string> classes;
    for (const engine::TypeInfo* info : registry.all())
        if (isTile(info) && !notPlaced.count(info->name)) classes.insert(info->name);
    // Guards against a registry with few or no tiles in it, for which the final loop would pass
    // with little to check.
    ASSERT_GE(classes.size(), 10u);

    std::set<std::string> placed;
    std::set<char> drawn;
    const auto files = engine_->assets().list(PatternSettings::patternPath, ".pattern.txt");
    for (const auto& path : files) {
        SCOPED_TRACE(path);
        auto t = engine_->assets().load<engine::Template>(path);
        ASSERT_TRUE(t);
        Pattern read;
        ASSERT_TRUE(engine::readRootComponent(*t, read, *engine_));
        // An enemy pattern also needs an enemyType from 0 to 5; for other kinds that field is
        // ignored.
        const bool picked = pickedBy.count(read.type) > 0 &&
                            (read.type != Pattern::Type::Enemy || (static_cast<int>(read.enemyType) >= 0 &&
                                                                   static_cast<int>(read.enemyType) <= 5));
        EXPECT_TRUE(picked) << "no mode picks this pattern";
        // A pattern that is not picked adds neither classes nor glyphs, so a tile found only there
        // is still reported as missing.
        if (!picked) continue;
        // A real copy is built so that typeid below sees the concrete class of each tile. A
        // derived tile therefore does not count as placing its base class.
        engine::GameObject* copy =
            engine_->instantiate(*t, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
        ASSERT_TRUE(copy);
        for (LevelTiles* tile : copy->getComponentsInChildren<LevelTiles>(true))
            if (const engine::TypeInfo* info = registry.find(std::type_index(typeid(*tile))))
                placed.insert(info->name);
        engine_->destroyImmediate(copy);
        std::ifstream in(*engine_->assets().file(path, ".pattern.txt"));
        std::string line;
        bool grid = false;
        while (std::getline(in, line)) {
            // The flag is tested before it is set, so the "grid:" line itself is not taken as
            // drawing. Every line after it is, to the end of the file.
            if (grid)
                drawn.insert(line.begin(), line.end());
            else
                grid = line.rfind("grid:", 0) == 0;
        }
    }
    for (const auto& c : classes)
        EXPECT_TRUE(placed.count(c)) << c << " is placed in no pattern a mode picks";

    const auto legends = engine_->assets().list(PatternSettings::patternPath, ".legend.txt");
    // The glyph check reads legends[0] alone, so a second legend would go unchecked.
    ASSERT_EQ(legends.size(), 1u);
    const auto legendFile = *engine_->assets().file(legends[0], ".legend.txt");
    std::stringstream text;
    text << std::ifstream(legendFile).rdbuf();
    const engine::GridLegend legend = engine::GridLegend::parse(text.str(), legendFile.string());
    // Works in one direction: a legend entry that no pattern draws fails, while a drawn character
    // absent from the legend is not looked at here.
    for (const auto& [glyph, stack] : legend.cells)
        EXPECT_TRUE(drawn.count(glyph)) << "the legend's '" << glyph << "' is drawn in no pattern";
}

}  // namespace
}  // namespace Brix
