#pragma once
// A tile that forces one step on a character landing on it (sliding tiles). Horizontal is along
// the pattern's x axis, vertical along its z axis; exactly one of the two is non-zero.
namespace Brix {

class IDriveableTile {
public:
    virtual ~IDriveableTile() = default;
    /// -1, 0 or +1.
    virtual int GetHorizontal() = 0;
    /// -1, 0 or +1.
    virtual int GetVertical() = 0;
    /// Seconds the forced step takes, in place of the character's own step time.
    virtual float GetMoveSpeed() = 0;
};

}  // namespace Brix
