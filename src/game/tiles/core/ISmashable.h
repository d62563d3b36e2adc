#pragma once
// A tile that a character allowed to smash breaks instead of being blocked by it (a pot).
namespace Brix {

class ISmashable {
public:
    virtual ~ISmashable() = default;
    /// Breaks `delay` seconds from now.
    virtual void Smash(float delay) = 0;
};

}  // namespace Brix
