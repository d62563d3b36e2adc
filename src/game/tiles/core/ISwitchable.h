#pragma once
// A tile that a character switches on by standing on it (a button) or that a button opens (a door).
namespace Brix {

class ISwitchable {
public:
    virtual ~ISwitchable() = default;
    virtual void SwitchOn() = 0;
};

}  // namespace Brix
