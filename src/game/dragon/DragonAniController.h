#pragma once
// A dragon controller that moves, turns and levels the dragon itself instead of leaving that to
// an outside force component: everything DragonController does, plus turns and moves by state,
// camera steering, hip/chest levelling on slopes, floating at the water surface and swimming
// under water. A model carries one controller or the other.
#include "game/dragon/DragonController.h"

namespace dragon {

class DragonAniController : public DragonController {
public:
    /// Degrees per second of air steering for a full `horizontal`.
    static constexpr float kAirSteer = 100;
    /// Degrees per second of camera steering for a full turn amount.
    static constexpr float kCameraSteer = 150;

    void Start() override;
    void FixedUpdate() override;

protected:
    void afterGroundProbe() override;
    void afterHipAndChestProbes() override;
    void onSwimEvent(SwimEvent e) override;
    /// "Death" fires every frame for as long as the request stays set.
    bool deathIsOneShot() const override { return false; }

private:
    bool inStateTagged(const char* tag) const;
    bool inStateNamed(const char* name) const;
    /// Turns about the dragon's up vector used as a local axis.
    void turnAboutUp(float degrees);
    void turn(float dt);
    void move(float dt);
    void cameraSteer(float dt);
    /// Eases the rotation toward the one that turns the dragon's up onto `up`, or snaps when within
    /// `snapDegrees`.
    void levelTo(const engine::Vector3& up, float factor, float snapDegrees);
    void floatAtSurface(float dt);
    void underWaterMove(float dt);
    void setConstraints(uint32_t flags);
    void setRootMotion(bool on);
    /// Flight carries the body: gravity is off from the first flying step to the first one after.
    void holdInFlight();

    bool gravityHeldOff_ = false;
};

}  // namespace dragon
