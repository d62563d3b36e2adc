#pragma once
// Keyboard, mouse and virtual-axis input for a dragon steered relative to the camera: every frame
// it writes the control fields of the DragonController beside it from named axes, named buttons
// and raw keys, and every physics step it hands the controller the camera-relative move vector.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector.h"

namespace dragon {

class DragonController;

class DragoInput : public engine::Behaviour {
public:
    static constexpr const char* kNoCameraWarning =
        "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", "
        "for camera-relative controls.";

    engine::Handle<DragonController> mydrago;
    engine::Vector3 m_CamForward{0};
    engine::Vector3 m_Move{0};
    engine::Handle<engine::Transform> m_Cam;
    std::string Attack1 = "Fire1";
    std::string Attack2 = "Fire2";
    std::string Shift = "Fire3";
    std::string Jump = "Jump";
    engine::KeyCode fly = engine::KeyCode::Q;
    engine::KeyCode action = engine::KeyCode::E;
    engine::KeyCode down = engine::KeyCode::C;
    engine::KeyCode dodge = engine::KeyCode::F;
    bool SpeedShiftSwap = false;
    int SpeedCont = 0;

    /// Reads this frame's input into the controller.
    void GetInput();
    /// The `fly` key's toggle, for an on-screen button on a phone without keys.
    void ToggleFly();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace dragon
