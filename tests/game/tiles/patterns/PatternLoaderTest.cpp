// The pattern catalogue: loads once, files templates by the kind their data gives, draws among the
// templates whose near edge shares a bit with the wanted mask, and falls back to easier kinds,
// every chain ending in a connector.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "game/tiles/patterns/PatternLoader.h"
#include "support/EngineTest.h"

namespace Brix {
namespace {

class PatternLoaderTest : public testsupport::EngineTest {
protected:
    void SetUp() override { writeAsset("pat/Legend.legend.txt", "root: Pattern\nrows: gridZ\n. -\n"); }

    void pattern(const std::string& name, const std::string& type, int bottom,
                 const std::string& enemyType = "Easy") {
        writeAsset("pat/" + name + ".pattern.txt", "type: " + type + "\nenemyType: " + enemyType +
                                                       "\ngridZ: 1\ntopEntrances: 31\nbottomEntrances: " +
                                                       std::to_string(bottom) + "\ngrid:\n.....\n");
    }

    PatternLoader& loader() {
        writeScene(
            "Cat",
            R"({"objects": [{"name": "Catalogue", "components": [{"type": "PatternLoader", "patternLocation": "pat"}]}]})");
        EXPECT_TRUE(start("Cat"));
        return *PatternLoader::instance();
    }

    static std::string nameOf(const engine::TemplateRef& t) { return t ? t->name() : "none"; }
    /// The names a getter returns over many draws.
    template <class F>
    static std::map<std::string, int> draws(F&& get, int n = 200) {
        std::map<std::string, int> seen;
        for (int i = 0; i < n; ++i) ++seen[nameOf(get())];
        return seen;
    }
};

TEST_F(PatternLoaderTest, LoadsOnceAndFilesByTheKindInItsData) {
    pattern("S", "Start", 0);
    pattern("C", "Connector", 31);
    pattern("E", "End", 31);
    pattern("I", "Introductory", 0);
    pattern("Ea", "Easy", 1);
    pattern("Me", "Medium", 2);
    pattern("Ha", "Hard", 4);
    pattern("EnEasy", "Enemy", 8, "Easy");
    pattern("EnEasyBoss", "Enemy", 8, "Easy_Boss");
    pattern("EnMed", "Enemy", 8, "Medium");
    pattern("EnMedBoss", "Enemy", 8, "Medium_Boss");
    pattern("EnHard", "Enemy", 8, "Hard");
    pattern("EnHardBoss", "Enemy", 8, "Hard_Boss");
    pattern("EnOdd", "Enemy", 8, "9");
    pattern("Odd", "12", 8);
    // A drawn grid always has rows; a JSON template can still say it has none.
    writeTemplate("pat/Flat", R"({"components": [{"class": "Pattern", "type": "Easy", "gridZ": 0}]})");
    writeTemplate("pat/NoPattern", R"({"name": "NoPattern"})");

    engine::LogCapture log;
    PatternLoader& c = loader();
    c.LoadPatterns();
    c.LoadPatterns();
    int loading = 0;
    for (const auto& l : log.lines()) loading += l.text == "Loading Patterns...";
    EXPECT_EQ(loading, 1);

    auto names = [](const PatternLoader::TemplateList& l) {
        std::vector<std::string> out;
        for (const auto& t : l) out.push_back(t->name());
        return out;
    };
    using testing::ElementsAre;
    EXPECT_THAT(names(c.startPatterns), ElementsAre("S"));
    EXPECT_THAT(names(c.connectorPatterns), ElementsAre("C"));
    EXPECT_THAT(names(c.endPatterns), ElementsAre("E"));
    EXPECT_THAT(names(c.introductoryPatterns), ElementsAre("I"));
    EXPECT_THAT(names(c.easyPatterns), ElementsAre("Ea"));
    EXPECT_THAT(c.easyPatterns_Entrances, ElementsAre(1));
    EXPECT_THAT(names(c.mediumPatterns), ElementsAre("Me"));
    EXPECT_THAT(names(c.hardPatterns), ElementsAre("Ha"));
    EXPECT_THAT(c.hardPatterns_Entrances, ElementsAre(4));
    EXPECT_THAT(names(c.enemyEasyPatterns), ElementsAre("EnEasy"));
    EXPECT_THAT(names(c.enemyEasyBossPatterns), ElementsAre("EnEasyBoss"));
    EXPECT_THAT(names(c.enemyMediumPatterns), ElementsAre("EnMed"));
    EXPECT_THAT(names(c.enemyMediumBossPatterns), ElementsAre("EnMedBoss"));
    EXPECT_THAT(names(c.enemyHardPatterns), ElementsAre("EnHard"));
    EXPECT_THAT(names(c.enemyHardBossPatterns), ElementsAre("EnHardBoss"));
    EXPECT_THAT(c.enemyHardBossPatterns_Entrances, ElementsAre(8));
    // Loaded but never handed out: a kind or difficulty outside the lists.
    EXPECT_THAT(names(c.patterns), testing::IsSupersetOf({"EnOdd", "Odd"}));
    // Left out with an error naming them: no rows, no Pattern.
    EXPECT_THAT(names(c.patterns), testing::Not(testing::Contains("Flat")));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "pat/Flat.prefab.json: Pattern.gridZ is 0"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "pat/NoPattern.prefab.json: the pattern's root has no Pattern"));
}

TEST_F(PatternLoaderTest, MasksChooseAmongFittingTemplatesAndFallBackToEasierKinds) {
    pattern("H1", "Hard", 1);
    pattern("H2", "Hard", 2);
    pattern("H4", "Hard", 4);
    pattern("M8", "Medium", 8);
    pattern("HTop", "Hard", static_cast<int>(0x80000000u));
    pattern("C", "Connector", 0);
    PatternLoader& c = loader();
    c.LoadPatterns();

    auto six = draws([&] { return c.GetHardPattern(6); });
    EXPECT_EQ(six.count("H1"), 0u);
    EXPECT_GT(six["H2"], 60);
    EXPECT_GT(six["H4"], 60);
    EXPECT_EQ(six["H2"] + six["H4"], 200);

    struct Case {
        int mask;
        std::set<std::string> allowed;
    };
    const Case cases[] = {
        {8, {"M8"}},                             // no hard fits, one medium does
        {0, {"C"}},                              // nothing fits: hard, medium, easy, then a connector
        {static_cast<int>(0x80000000u), {"C"}},  // bit 31 alone reads as a negative share
        {-1, {"H1", "H2", "H4", "HTop"}},        // any hard one, whatever its openings
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mask);
        for (const auto& [name, n] : draws([&] { return c.GetHardPattern(k.mask); }, 50))
            EXPECT_TRUE(k.allowed.count(name)) << name;
    }
}

TEST_F(PatternLoaderTest, EmptyListsGiveNothingWithTheirWarnings) {
    pattern("Ea", "Easy", 1);
    PatternLoader& c = loader();
    c.LoadPatterns();
    engine::LogCapture log;
    EXPECT_FALSE(c.GetEnemyHardPattern(-1));
    EXPECT_FALSE(c.GetMediumPattern(-1));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
    // A mask that fits nothing walks the chain to the connectors, of which there are none.
    EXPECT_FALSE(c.GetEnemyHardBossPattern(1));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "There are no Connector patterns"));
    EXPECT_EQ(nameOf(c.GetHardPattern(1)), "Ea");
    struct Plain {
        engine::TemplateRef (PatternLoader::*get)();
        const char* warning;
    };
    for (const Plain& p :
         {Plain{&PatternLoader::GetIntroductoryPattern, "There are no Introductory patterns"},
          Plain{&PatternLoader::GetStartPattern, "There are no Start patterns"},
          Plain{&PatternLoader::GetEndPattern, "There are no End patterns"}}) {
        EXPECT_FALSE((c.*p.get)());
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, p.warning));
    }
}

}  // namespace
}  // namespace Brix
