#pragma once
// A part of the main menu that runs one panel (or the top bar) beside the menu page
// (MainSceneControl) on the same object, and opens, closes and clicks through it.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace dragon {

class MainSceneControl;

class MenuPart : public engine::Behaviour {
public:
    void Awake() override;

protected:
    /// The menu page beside this part; null (after one error at Awake) when the object has none.
    MainSceneControl* page() const { return page_.get(); }
    /// The click, then `panel` alone over the page.
    void openWithClick(const engine::Handle<engine::GameObject>& panel);
    /// The click, then `panel` closed.
    void closeWithClick(const engine::Handle<engine::GameObject>& panel);
    void click();

private:
    engine::Handle<MainSceneControl> page_;
};

}  // namespace dragon
