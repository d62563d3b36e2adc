/*
 * Points references inside a copied object tree at the copy's own objects; those to objects
 * outside it stay as they are.
 */
#include "engine/core/FieldCopy.h"

namespace engine {

Component* counterpartOf(const Component& original, const GameObject& copy) {
    const auto& mine = original.gameObject().components();
    const auto& theirs = copy.components();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        if (mine[i].get() == &original) return theirs[i].get();
    return nullptr;
}

namespace fieldcopy {

void remapListeners(EventListBase& list, const CopyRemap& map) {
    for (PersistentListener& l : list.persistent()) {
        // l.resolved is kept, so the counterpart at the same position must be of the same type.
        if (Component* c = l.component.get()) {
            if (GameObject* g = map(&c->gameObject())) l.component = counterpartOf(*c, *g);
        }
        Traits<Handle<GameObject>>::remap(l.target, map);
        Traits<Handle<GameObject>>::remap(l.objectConstant, map);
    }
}

}  // namespace fieldcopy
}  // namespace engine
