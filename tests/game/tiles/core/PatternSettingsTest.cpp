// The grid settings: read from the XML text before the first scene, in any element order, with
// unknown elements and serializer namespaces ignored; a document that cannot be read, or whose
// values cannot build a floor, sets nothing and says why, naming the file and the field.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/core/PatternSettings.h"
#include "support/EngineTest.h"

namespace Brix {

// Records what a scene object sees when it is created.
struct SettingsProbe : engine::Behaviour {
    static inline float seenTiledSize = -1;
    void Awake() override { seenTiledSize = PatternSettings::tiledSize; }
};
ENGINE_REGISTER_AT_START(SettingsProbe, "SettingsProbe") {}

namespace {

struct Values {
    std::string patternPath, levelTilePath;
    float tiledSize;
    int gridX;
    float playerYOffset;
};

Values current() {
    return {PatternSettings::patternPath, PatternSettings::levelTilePath, PatternSettings::tiledSize,
            PatternSettings::gridX, PatternSettings::playerYOffset};
}

// Values left by an earlier load, so that a failed load shows it set nothing.
const Values kEarlier{"earlier", "earlier", 9, 9, 9};

void setEarlier() {
    PatternSettings::patternPath = kEarlier.patternPath;
    PatternSettings::levelTilePath = kEarlier.levelTilePath;
    PatternSettings::tiledSize = kEarlier.tiledSize;
    PatternSettings::gridX = kEarlier.gridX;
    PatternSettings::playerYOffset = kEarlier.playerYOffset;
}

class PatternSettingsTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        setEarlier();
    }
};

// A document with the given body inside its root.
std::string doc(const std::string& body) {
    return "<PatternSettingsContainer>" + body + "</PatternSettingsContainer>";
}

// The fields every document needs, around one that a case varies.
std::string with(const std::string& field) {
    return doc("<patternPath>P</patternPath><tiledSize>2</tiledSize><gridX>5</gridX>" + field);
}

TEST_F(PatternSettingsTest, DocumentsAreReadOrRefusedWhole) {
    struct Case {
        const char* what;
        std::optional<std::string> xml;  // none: no settings file at all
        Values want;
        const char* logged;  // an error fragment (also in PatternSettings::problem), or null for none
    };
    const Case cases[] = {
        {"declaration order, schema namespaces",
         R"(<?xml version="1.0" encoding="utf-8"?>
<PatternSettingsContainer xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
<patternPath>tiles/patterns</patternPath><levelTilePath>tiles/tiles</levelTilePath><tiledSize>2.5</tiledSize>
<gridX>5</gridX><playerYOffset>0.5</playerYOffset></PatternSettingsContainer>)",
         {"tiles/patterns", "tiles/tiles", 2.5f, 5, 0.5f},
         nullptr},
        {"any order",
         doc("<gridX>7</gridX><playerYOffset>-1e-1</playerYOffset><tiledSize>3</tiledSize>"
             "<levelTilePath>L</levelTilePath><patternPath>P</patternPath>"),
         {"P", "L", 3, 7, -0.1f},
         nullptr},
        {"absent optional elements keep the defaults, unknown ones are ignored",
         doc("<tiledSize>2</tiledSize><colour>red</colour><gridX>5</gridX><patternPath>P</patternPath>"),
         {"P", "", 2, 5, 0},
         nullptr},
        {"the ends of the ranges",
         doc("<patternPath>P</patternPath><tiledSize>0.1</tiledSize><gridX>31</gridX>"
             "<playerYOffset>-100</playerYOffset>"),
         {"P", "", 0.1f, 31, -100},
         nullptr},
        {"decimal comma", doc("<patternPath>P</patternPath><tiledSize>2,5</tiledSize><gridX>5</gridX>"),
         kEarlier, "tiledSize"},
        {"wrong root", "<Settings><tiledSize>2</tiledSize></Settings>", kEarlier, "PatternSettingsContainer"},
        {"not XML", "<PatternSettingsContainer><tiledSize>", kEarlier, "XML/patternSettings.xml: "},
        {"empty file", "", kEarlier, "XML/patternSettings.xml: "},
        {"no file", std::nullopt, kEarlier, "no text resource at XML/patternSettings"},
        // Values that read but cannot build a floor: the endless mode once laid a pattern a frame.
        {"no cell size", doc("<patternPath>P</patternPath><gridX>5</gridX>"), kEarlier,
         "XML/patternSettings.xml: tiledSize is missing"},
        {"no columns", doc("<patternPath>P</patternPath><tiledSize>2</tiledSize>"), kEarlier,
         "gridX is missing"},
        {"no pattern path", doc("<tiledSize>2</tiledSize><gridX>5</gridX>"), kEarlier,
         "patternPath is missing"},
        {"empty pattern path", doc("<patternPath></patternPath><tiledSize>2</tiledSize><gridX>5</gridX>"),
         kEarlier, "patternPath is empty"},
        {"cell of 0", doc("<patternPath>P</patternPath>\n<tiledSize>0</tiledSize><gridX>5</gridX>"), kEarlier,
         "XML/patternSettings.xml: line 2: tiledSize is 0; a cell must be from 0.1 to 100 units"},
        {"negative cell", doc("<patternPath>P</patternPath><tiledSize>-2</tiledSize><gridX>5</gridX>"),
         kEarlier, "tiledSize is -2;"},
        {"tiny cell", doc("<patternPath>P</patternPath><tiledSize>1e-30</tiledSize><gridX>5</gridX>"),
         kEarlier, "tiledSize is 1e-30;"},
        {"NaN cell", doc("<patternPath>P</patternPath><tiledSize>NaN</tiledSize><gridX>5</gridX>"), kEarlier,
         "tiledSize is nan;"},
        {"infinite cell", doc("<patternPath>P</patternPath><tiledSize>INF</tiledSize><gridX>5</gridX>"),
         kEarlier, "tiledSize is inf;"},
        {"huge cell", doc("<patternPath>P</patternPath><tiledSize>1000</tiledSize><gridX>5</gridX>"),
         kEarlier, "tiledSize is 1000;"},
        {"0 columns", doc("<patternPath>P</patternPath><tiledSize>2</tiledSize><gridX>0</gridX>"), kEarlier,
         "gridX is 0; a pattern has from 1 to 31 columns"},
        {"negative columns", doc("<patternPath>P</patternPath><tiledSize>2</tiledSize><gridX>-5</gridX>"),
         kEarlier, "gridX is -5;"},
        {"more columns than a mask has bits",
         doc("<patternPath>P</patternPath><tiledSize>2</tiledSize><gridX>32</gridX>"), kEarlier,
         "gridX is 32;"},
        {"NaN height", with("<playerYOffset>NaN</playerYOffset>"), kEarlier, "playerYOffset is nan;"},
        {"far height", with("<playerYOffset>-1e30</playerYOffset>"), kEarlier, "playerYOffset is -1e+30;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEngine();
        if (c.xml)
            writeAsset("XML/patternSettings.xml", *c.xml);
        else
            std::filesystem::remove(assetDir() / "XML/patternSettings.xml");
        writeScene("Probe", R"({"objects": [{"name": "P", "components": [{"type": "SettingsProbe"}]}]})");
        setEarlier();
        SettingsProbe::seenTiledSize = -1;
        engine::LogCapture log;
        ASSERT_TRUE(start("Probe"));
        const Values v = current();
        EXPECT_EQ(v.patternPath, c.want.patternPath);
        EXPECT_EQ(v.levelTilePath, c.want.levelTilePath);
        EXPECT_FLOAT_EQ(v.tiledSize, c.want.tiledSize);
        EXPECT_EQ(v.gridX, c.want.gridX);
        EXPECT_FLOAT_EQ(v.playerYOffset, c.want.playerYOffset);
        // The values are in place before the first scene's objects are made.
        EXPECT_FLOAT_EQ(SettingsProbe::seenTiledSize, c.want.tiledSize);
        EXPECT_EQ(PatternSettings::usable(), c.logged == nullptr);
        if (c.logged) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.logged)) << PatternSettings::problem;
            EXPECT_NE(PatternSettings::problem.find(c.logged), std::string::npos) << PatternSettings::problem;
        } else {
            EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
        }
    }
}

}  // namespace
}  // namespace Brix
