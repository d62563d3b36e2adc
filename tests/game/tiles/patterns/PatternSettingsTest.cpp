// The grid settings: read from the XML text before the first scene, in any element order, with
// unknown elements and serializer namespaces ignored; a document that cannot be read sets nothing.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/patterns/PatternSettings.h"
#include "support/EngineTest.h"

namespace Brix {

// Records what a scene object sees when it is created.
struct SettingsProbe : engine::Behaviour {
    static inline float seenTiledSize = -1;
    void Awake() override { seenTiledSize = PatternSettings::tiledSize; }
};
ENGINE_REGISTER(SettingsProbe, "SettingsProbe") {}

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

TEST_F(PatternSettingsTest, DocumentsAreReadOrRefusedWhole) {
    struct Case {
        const char* what;
        const char* xml;  // null: no settings file at all
        Values want;
        const char* logged;  // an error fragment, or null for none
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
         "<PatternSettingsContainer><gridX>7</gridX><playerYOffset>1e-1</playerYOffset><tiledSize>-3</"
         "tiledSize>"
         "<levelTilePath>L</levelTilePath><patternPath>P</patternPath></PatternSettingsContainer>",
         {"P", "L", -3, 7, 0.1f},
         nullptr},
        {"absent elements keep the defaults, unknown ones are ignored",
         "<PatternSettingsContainer><tiledSize>2</tiledSize><colour>red</colour><gridX>5</gridX>"
         "</PatternSettingsContainer>",
         {"", "", 2, 5, 0},
         nullptr},
        {"decimal comma",
         "<PatternSettingsContainer><tiledSize>2,5</tiledSize><gridX>5</gridX></PatternSettingsContainer>",
         kEarlier, "tiledSize"},
        {"wrong root", "<Settings><tiledSize>2</tiledSize></Settings>", kEarlier, "PatternSettingsContainer"},
        {"not XML", "<PatternSettingsContainer><tiledSize>", kEarlier, "XML/patternSettings"},
        {"no file", nullptr, kEarlier, "no text resource at XML/patternSettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEngine();
        if (c.xml)
            writeAsset("XML/patternSettings.xml", c.xml);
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
        if (c.logged)
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.logged));
        else
            EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    }
}

}  // namespace
}  // namespace Brix
