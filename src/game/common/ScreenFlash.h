#pragma once
// A short full-screen flash (a lost heart): a UI image over the game that shows its colour and fades
// out. Flash() reaches the one that runs. Reduce motion turns it off.
#include "engine/core/Behaviour.h"

namespace game {

class ScreenFlash : public engine::Behaviour {
public:
    /// The image's alpha at the start of a flash.
    float peak = 0.45f;
    float seconds = 0.25f;

    /// Flashes the running screen flash (nothing without one).
    static void FlashScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Flash();

private:
    void show(float alpha);
    float left_ = 0;
};

}  // namespace game
