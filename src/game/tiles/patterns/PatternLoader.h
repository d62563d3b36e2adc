#pragma once
// The catalogue of pattern templates: loads every template under patternLocation once, files each
// by its Pattern's kind (and, for enemy patterns, difficulty), and hands out a random template of
// a wanted kind whose near-edge mask shares a bit with the far edge of the pattern placed before.
// When nothing of that kind fits it falls back to an easier kind; every chain ends in a connector,
// taken whatever its openings. It never makes scene copies and never changes a template.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/data/Template.h"

namespace Brix {

class PatternLoader : public engine::Behaviour, public engine::SingleInstance<PatternLoader> {
public:
    using TemplateList = std::vector<engine::TemplateRef>;

    bool isPersistant = true;
    std::string patternLocation;
    TemplateList patterns;
    TemplateList introductoryPatterns, startPatterns, endPatterns, connectorPatterns;
    TemplateList easyPatterns, mediumPatterns, hardPatterns;
    TemplateList enemyEasyPatterns, enemyEasyBossPatterns, enemyMediumPatterns, enemyMediumBossPatterns,
        enemyHardPatterns, enemyHardBossPatterns;
    std::vector<int> easyPatterns_Entrances, mediumPatterns_Entrances, hardPatterns_Entrances;
    std::vector<int> enemyEasyPatterns_Entrances, enemyEasyBossPatterns_Entrances,
        enemyMediumPatterns_Entrances, enemyMediumBossPatterns_Entrances, enemyHardPatterns_Entrances,
        enemyHardBossPatterns_Entrances;
    bool patternsLoaded = false;
    std::vector<int> tempEntranceList;

    void Awake() override;
    void OnDestroy() override;

    /// Fills the lists once; later calls return at once. A template without a Pattern, or with
    /// fewer than one row, is left out of every list (patterns too) with an error naming it.
    void LoadPatterns();

    engine::TemplateRef GetIntroductoryPattern();
    engine::TemplateRef GetStartPattern();
    engine::TemplateRef GetEndPattern();
    engine::TemplateRef GetConnectorPattern();
    /// entranceInt: the far-edge mask of the pattern placed last, or -1 for any.
    engine::TemplateRef GetEasyPattern(int entranceInt);
    engine::TemplateRef GetMediumPattern(int entranceInt);
    engine::TemplateRef GetHardPattern(int entranceInt);
    engine::TemplateRef GetEnemyEasyPattern(int entranceInt);
    engine::TemplateRef GetEnemyEasyBossPattern(int entranceInt);
    engine::TemplateRef GetEnemyMediumPattern(int entranceInt);
    engine::TemplateRef GetEnemyMediumBossPattern(int entranceInt);
    engine::TemplateRef GetEnemyHardPattern(int entranceInt);
    engine::TemplateRef GetEnemyHardBossPattern(int entranceInt);

private:
    engine::TemplateRef pickAny(const TemplateList& list, const char* kindName);
    /// A fitting template of `list`, or nullptr when none fits (m = -1: any, or nullptr if empty).
    engine::TemplateRef pickFitting(const TemplateList& list, const std::vector<int>& masks, int m,
                                    bool& anyMode);
};

}  // namespace Brix
