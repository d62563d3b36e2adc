#pragma once
// The player's dragon on the menu's home page. It stands in a spot of the layout (a UI element
// the designer placed where no button or text is), so it sits in the same place beside the
// buttons on every screen shape, and is as tall as that spot. It idles, and now and then takes
// off, flies a loop round its spot (out, away from the viewer, back past the front) and lands
// where it started. It shows only while its spot does. It wears the look of the player's dragon
// level: other scales and wings and longer horns as the dragon grows.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "game/menu/MenuDragonLook.h"

namespace engine {
class Animator;
class Camera;
class MeshRenderer;
struct Material;
}  // namespace engine

namespace dragon {

class MenuDragon : public engine::Behaviour {
public:
    /// The UI element it stands in: its feet on the bottom edge's middle, its height the rect's.
    engine::Handle<engine::GameObject> stage;
    /// The camera it is seen through, and how far in front of it it stands.
    engine::Handle<engine::Camera> view;
    float distance = 12;
    /// The model: hidden while the stage is. Its animator is on this object.
    engine::Handle<engine::GameObject> model;
    /// The model's height from its feet, in its own units: that height fills the stage.
    float modelHeight = 1.4f;
    /// Heading while it stands, degrees about the camera's up (0 faces away, 90 right).
    float restHeading = 135;
    /// Seconds on the ground before the first flight (soon, so a player opening the menu sees
    /// one), then between flights, drawn between the two.
    float firstFlight = 3;
    float minRest = 5;
    float maxRest = 9;
    /// Seconds of one loop, and its size in model units: half its width, its height and its depth.
    float flightSeconds = 4;
    engine::Vector3 loopSize{0.6f, 1.4f, 3.5f};
    /// Sideways shift of the loop's far end, model units along the camera's right. Far things
    /// drift toward the middle of the view, so a spot left of the middle wants a negative one to
    /// keep the loop over its spot.
    float farShift = -1;
    /// Bank into the turn at the loop's middle, degrees.
    float bank = 20;
    /// The materials the model is built with, which a look replaces, and its horns, which a
    /// look lengthens.
    std::shared_ptr<const engine::Material> baseScales, baseWings;
    std::vector<engine::Handle<engine::Transform>> horns;
    /// By rising `fromLevel`: the last one the dragon level has reached is worn.
    std::vector<MenuDragonLook> looks;

    void Awake() override;
    void Update() override;

    bool flying() const { return flying_; }
    /// Puts on the look for dragon level `level` (done at Awake with the saved level).
    void wearLookOf(int level);
    /// The loop's offset from the spot at `t` (0..1 of the flight), in model units along the
    /// camera's right, up and forward; zero at both ends.
    engine::Vector3 loopOffset(float t) const;
    /// Heading along the loop at `t`, as restHeading counts it.
    float loopHeading(float t) const;

private:
    void takeOff();
    void land();
    void place();
    /// 0..1 through the current flight; 0 while it stands.
    float loopProgress() const;

    bool flying_ = false;
    float clock_ = 0;    // seconds into the rest or the flight
    float restFor_ = 0;  // length of this rest
    float heading_ = 0;  // smoothed heading shown
    engine::Handle<engine::Animator> animator_;
    std::vector<engine::Vector3> hornScales_;  // as built, so a look scales from them
    std::vector<engine::Handle<engine::MeshRenderer>> scaleParts_, wingParts_;
    // Its own: drawing rests never shifts the shared stream that picks the quick scene.
    engine::RandomSource rests_;
};

}  // namespace dragon
