#pragma once
// The stock of fire breaths the dragon's input spends. The level keeps it (its controller counts
// the pickups and shows the fire button); the dragon reaches it only through this, so the dragon
// folder needs nothing from the level's.
namespace engine {
class Behaviour;
}

namespace dragon {

class FireCharges {
public:
    /// The running level's stock; null without one (the dragon then has nothing to breathe).
    static FireCharges* current();

    virtual int fireCharges() const = 0;
    /// Adds, or with a negative number spends, breaths.
    virtual void addFireCharges(int number) = 0;

protected:
    ~FireCharges() = default;
    /// `self`, the behaviour that is this stock, becomes the current one until it is destroyed.
    static void provide(engine::Behaviour& self);
};

}  // namespace dragon
