#pragma once
// A tile that keeps enemies of its own alive (a spawner's lift): an enemy it made tells it when it
// goes, so that the tile can make another.
namespace engine {
class GameObject;
}

namespace Brix {

class IEnemySpawner {
public:
    virtual ~IEnemySpawner() = default;
    /// `enemy`, made by this tile, is being destroyed.
    virtual void forgetEnemy(const engine::GameObject& enemy) = 0;
};

}  // namespace Brix
