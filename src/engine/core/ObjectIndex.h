#pragma once
// Objects grouped by a text key (their name or their tag), so that a find is one hash lookup
// and a walk over the few objects that share the key, not a string compare over every object.
// Each group keeps its objects oldest first. A group left empty keeps its storage, so objects
// that come and go under one name (a spawned shot) cost no allocation; prune() drops them.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class ObjectIndex {
public:
    void add(std::string_view key, GameObject& object);
    void remove(std::string_view key, const GameObject& object);
    /// The objects filed under `key`, oldest first (empty when there are none).
    std::span<GameObject* const> find(std::string_view key) const;
    /// Forgets the keys that no object has any more.
    void prune();

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> groups_;
};

}  // namespace engine
