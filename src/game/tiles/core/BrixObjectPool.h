#pragma once
// Keeps scene objects made from templates so that tile models and bullets are reused. Instances
// are listed under their template's name; a released instance waits, inactive, as a child of the
// pool's object until the next spawn of a template with that name takes it.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/data/Template.h"

namespace Brix {

class BrixObjectPool : public engine::Behaviour, public engine::SingleInstance<BrixObjectPool> {
public:
    bool isPersistant = true;
    std::unordered_map<std::string, std::vector<engine::Handle<engine::GameObject>>> myPool;
    std::vector<engine::Handle<engine::GameObject>> tempObjectList;

    void Awake() override;
    void OnDestroy() override;

    /// A free instance of the template (the last free one listed wins), or a new one named exactly
    /// as the template. Returned detached; a reused one still inactive and where it was left, with
    /// every GroundCollider in it free.
    engine::GameObject* SpawnObject(const engine::TemplateRef& tpl);
    /// Parks the instance, inactive, under the pool's object.
    void ReleaseObject(engine::GameObject* instance);
    /// Adds `count` (negative: gives back) to the instances of the template held for those who
    /// asked, and makes, parked, any the pool lacks for all of them at once: a spawn within what
    /// was asked for makes nothing.
    void ReserveObjects(const engine::TemplateRef& tpl, int count);
    /// How many instances of the template are held for those who asked.
    int ReservedObjects(const engine::TemplateRef& tpl) const;

private:
    std::unordered_map<std::string, int> reserved_;
};

}  // namespace Brix
