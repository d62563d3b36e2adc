/*
 * Files object pointers under text keys and hands back each key's list as a view into the stored
 * vector, so a later add or remove under that key can invalidate a view still held.
 */
#include "engine/core/ObjectIndex.h"

#include <algorithm>

namespace engine {

void ObjectIndex::add(std::string_view key, GameObject& object) {
    auto it = groups_.find(key);
    // A std::string is built only for a key not seen before; other lookups use the view.
    if (it == groups_.end()) it = groups_.emplace(std::string(key), std::vector<GameObject*>{}).first;
    it->second.push_back(&object);
}

void ObjectIndex::remove(std::string_view key, const GameObject& object) {
    auto it = groups_.find(key);
    if (it == groups_.end()) return;
    auto& group = it->second;
    // From the back: the newest objects are the ones most often destroyed.
    for (size_t i = group.size(); i-- > 0;)
        if (group[i] == &object) {
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

std::span<GameObject* const> ObjectIndex::find(std::string_view key) const {
    auto it = groups_.find(key);
    if (it == groups_.end()) return {};
    return it->second;
}

void ObjectIndex::prune() {
    std::erase_if(groups_, [](const auto& g) { return g.second.empty(); });
}

}  // namespace engine
