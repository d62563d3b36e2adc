/*
 * Files pattern templates into lists by kind once, then draws from those lists at random.
 * LoadPatterns looks only at the Pattern on each template's root and, for the kinds that are
 * matched by openings, stores its bottomEntrances mask beside the template. It has to run before
 * the getters, which find nothing but empty lists until then. Getters without a mask go through
 * pickAny; those with one go through pickFitting and, when nothing fits, on to the getter of an
 * easier kind.
 */
#include "game/tiles/patterns/PatternLoader.h"

#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/patterns/Pattern.h"

namespace Brix {

void PatternLoader::Awake() { claim(*this, isPersistant); }

void PatternLoader::OnDestroy() { release(*this); }

void PatternLoader::LoadPatterns() {
    if (patternsLoaded) return;
    engine::Log::info("Loading Patterns...");
    // Only patterns is emptied here; the lists by kind are appended to, so a second pass would
    // file each template twice. The patternsLoaded test above is what rules that out.
    patterns.clear();
    for (const engine::TemplateRef& tpl : engine().assets().loadAll<engine::Template>(patternLocation)) {
        // A fresh Pattern for each template starts from the defaults, so no value read from one
        // file carries over into the next.
        Pattern p;
        // The try covers a single template, so a DataError costs that one and the loop goes on
        // with the next.
        try {
            if (!engine::readRootComponent(*tpl, p, engine())) {
                engine::Log::error("{}: the pattern's root has no Pattern; left out", tpl->file);
                continue;
            }
        } catch (const engine::DataError& e) {
            engine::Log::error("{}; left out", e.what());
            continue;
        }
        // A pattern without rows would never move a floor on; the builders would loop on it.
        if (p.gridZ < 1) {
            engine::Log::error("{}: Pattern.gridZ is {}, a pattern needs at least one row; left out",
                               tpl->file, p.gridZ);
            continue;
        }
        // A type number outside the enum matches no case below, so such a template ends up in
        // patterns alone.
        patterns.push_back(tpl);
        switch (p.type) {
            case Pattern::Type::Start:
                startPatterns.push_back(tpl);
                break;
            case Pattern::Type::Connector:
                connectorPatterns.push_back(tpl);
                break;
            case Pattern::Type::End:
                endPatterns.push_back(tpl);
                break;
            case Pattern::Type::Introductory:
                introductoryPatterns.push_back(tpl);
                break;
            case Pattern::Type::Easy:
                easyPatterns.push_back(tpl);
                // The template and its mask are pushed together because pickFitting uses one index
                // for both vectors; pushing only one of them would pair later templates with the
                // wrong masks.
                easyPatterns_Entrances.push_back(p.bottomEntrances);
                break;
            case Pattern::Type::Medium:
                mediumPatterns.push_back(tpl);
                mediumPatterns_Entrances.push_back(p.bottomEntrances);
                break;
            case Pattern::Type::Hard:
                hardPatterns.push_back(tpl);
                hardPatterns_Entrances.push_back(p.bottomEntrances);
                break;
            case Pattern::Type::Enemy: {
                TemplateList* list = nullptr;
                std::vector<int>* masks = nullptr;
                switch (p.enemyType) {
                    case Pattern::EnemyType::Easy:
                        list = &enemyEasyPatterns, masks = &enemyEasyPatterns_Entrances;
                        break;
                    case Pattern::EnemyType::Easy_Boss:
                        list = &enemyEasyBossPatterns, masks = &enemyEasyBossPatterns_Entrances;
                        break;
                    case Pattern::EnemyType::Medium:
                        list = &enemyMediumPatterns, masks = &enemyMediumPatterns_Entrances;
                        break;
                    case Pattern::EnemyType::Medium_Boss:
                        list = &enemyMediumBossPatterns, masks = &enemyMediumBossPatterns_Entrances;
                        break;
                    case Pattern::EnemyType::Hard:
                        list = &enemyHardPatterns, masks = &enemyHardPatterns_Entrances;
                        break;
                    case Pattern::EnemyType::Hard_Boss:
                        list = &enemyHardBossPatterns, masks = &enemyHardBossPatterns_Entrances;
                        break;
                }
                // Still null when enemyType holds a number outside the enum; the template is then
                // in patterns but in no enemy list.
                if (list) {
                    list->push_back(tpl);
                    masks->push_back(p.bottomEntrances);
                }
                break;
            }
        }
    }
    patternsLoaded = true;
}

engine::TemplateRef PatternLoader::pickAny(const TemplateList& list, const char* kindName) {
    if (list.empty()) {
        engine::Log::warning("There are no {} patterns", kindName);
        return nullptr;
    }
    // The upper bound is taken as exclusive: with 3 templates the index is 0, 1 or 2.
    return list[static_cast<size_t>(engine().random().range(0, static_cast<int>(list.size())))];
}

// Draws without putting back: an index that does not fit is struck out and another is drawn, so
// the search ends after at most list.size() draws and each fitting template is equally likely.
// With m = 6 and masks 1, 4 and 8, the shared bits are 0, 4 and 0, so index 1 is returned whatever
// the order of the draws. An m of 0 fits nothing.
engine::TemplateRef PatternLoader::pickFitting(const TemplateList& list, const std::vector<int>& masks, int m,
                                               bool& anyMode) {
    // Here -1 means "any" and is not used as a mask, so even a template whose own mask is 0 can be
    // drawn. anyMode tells the caller that a null result means an empty list, not a failed match.
    anyMode = m == -1;
    if (anyMode) {
        if (list.empty()) return nullptr;
        return list[static_cast<size_t>(engine().random().range(0, static_cast<int>(list.size())))];
    }
    // Refilled on every call, so one member can serve all lists; a fallback getter starts only
    // after this search has returned.
    tempEntranceList.clear();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) tempEntranceList.push_back(i);
    while (!tempEntranceList.empty()) {
        // p is a position among the indices still left, i the index into list and masks. Once 0 is
        // struck out of {0, 1, 2}, p = 0 stands for i = 1.
        const int p = engine().random().range(0, static_cast<int>(tempEntranceList.size()));
        const int i = tempEntranceList[static_cast<size_t>(p)];
        // The shared bits read as a signed number: bit 31 alone is negative and fits nothing.
        if (static_cast<int32_t>(static_cast<uint32_t>(m) &
                                 static_cast<uint32_t>(masks[static_cast<size_t>(i)])) > 0)
            return list[static_cast<size_t>(i)];
        tempEntranceList.erase(tempEntranceList.begin() + p);
    }
    return nullptr;
}

// These four take no mask, so nothing here checks that the result joins the pattern before it.
engine::TemplateRef PatternLoader::GetIntroductoryPattern() {
    return pickAny(introductoryPatterns, "Introductory");
}
engine::TemplateRef PatternLoader::GetStartPattern() { return pickAny(startPatterns, "Start"); }
engine::TemplateRef PatternLoader::GetEndPattern() { return pickAny(endPatterns, "End"); }
engine::TemplateRef PatternLoader::GetConnectorPattern() { return pickAny(connectorPatterns, "Connector"); }

// Each getter: a fitting template of its own list, else (except for m = -1) its fallback.
#define BRIX_MATCHING_GETTER(Getter, List, Fallback)                                      \
    engine::TemplateRef PatternLoader::Getter(int entranceInt) {                          \
        bool anyMode = false;                                                             \
        if (auto t = pickFitting(List, List##_Entrances, entranceInt, anyMode)) return t; \
        if (anyMode) return nullptr;                                                      \
        return Fallback;                                                                  \
    }

// Each getter needs a mask vector named after its list plus _Entrances. The fallback is an
// expression evaluated only when reached, so easier lists cost no draws before that. A hard boss
// request with no match tries medium boss, easy boss, easy enemy and then a connector, so callers
// must read the kind and enemy count from the template they get.
BRIX_MATCHING_GETTER(GetEasyPattern, easyPatterns, GetConnectorPattern())
BRIX_MATCHING_GETTER(GetMediumPattern, mediumPatterns, GetEasyPattern(entranceInt))
BRIX_MATCHING_GETTER(GetHardPattern, hardPatterns, GetMediumPattern(entranceInt))
BRIX_MATCHING_GETTER(GetEnemyEasyPattern, enemyEasyPatterns, GetConnectorPattern())
BRIX_MATCHING_GETTER(GetEnemyEasyBossPattern, enemyEasyBossPatterns, GetEnemyEasyPattern(entranceInt))
BRIX_MATCHING_GETTER(GetEnemyMediumPattern, enemyMediumPatterns, GetEnemyEasyPattern(entranceInt))
BRIX_MATCHING_GETTER(GetEnemyMediumBossPattern, enemyMediumBossPatterns, GetEnemyEasyBossPattern(entranceInt))
BRIX_MATCHING_GETTER(GetEnemyHardPattern, enemyHardPatterns, GetEnemyMediumPattern(entranceInt))
BRIX_MATCHING_GETTER(GetEnemyHardBossPattern, enemyHardBossPatterns, GetEnemyMediumBossPattern(entranceInt))
#undef BRIX_MATCHING_GETTER

ENGINE_REGISTER(PatternLoader, "PatternLoader") {
    t.field("isPersistant", &PatternLoader::isPersistant);
    t.field("patternLocation", &PatternLoader::patternLocation);
    t.op("LoadPatterns", &PatternLoader::LoadPatterns);
}

}  // namespace Brix
