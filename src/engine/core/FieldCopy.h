#pragma once
// Copying designer fields from one component to another of the same type, member by member, for
// copies of a template's prototype: values are assigned as they are, and references that point
// into the copied tree are then pointed at the copy's own objects. Only the kinds listed here are
// copied so; a component with a field of another kind (a record, say) is built from data instead.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Vector.h"

namespace engine {

/// The copy of an object of the copied tree, or null for an object outside it.
using CopyRemap = std::function<GameObject*(const GameObject*)>;

/// The component at the same place on `copy` as `original` has on its own object.
Component* counterpartOf(const Component& original, const GameObject& copy);

namespace fieldcopy {

template <class F, class = void>
struct Traits {
    static constexpr bool copyable = std::is_arithmetic_v<F> || std::is_enum_v<F>;
    static constexpr bool references = false;
    static void remap(F&, const CopyRemap&) {}
};

template <class F>
struct PlainValue {
    static constexpr bool copyable = true;
    static constexpr bool references = false;
    static void remap(F&, const CopyRemap&) {}
};
template <>
struct Traits<std::string> : PlainValue<std::string> {};
template <>
struct Traits<Vector2> : PlainValue<Vector2> {};
template <>
struct Traits<Vector3> : PlainValue<Vector3> {};
template <>
struct Traits<Vector4> : PlainValue<Vector4> {};
template <>
struct Traits<Quaternion> : PlainValue<Quaternion> {};
template <>
struct Traits<Color> : PlainValue<Color> {};
template <>
struct Traits<Rect> : PlainValue<Rect> {};
template <>
struct Traits<LayerMask> : PlainValue<LayerMask> {};
template <class T>
struct Traits<std::shared_ptr<const T>> : PlainValue<std::shared_ptr<const T>> {};  // assets are shared

template <>
struct Traits<Handle<GameObject>> {
    static constexpr bool copyable = true;
    static constexpr bool references = true;
    static void remap(Handle<GameObject>& h, const CopyRemap& map) {
        if (GameObject* g = h.get())
            if (GameObject* c = map(g)) h = c;
    }
};

template <class T>
struct Traits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool copyable = true;
    static constexpr bool references = true;
    static void remap(Handle<T>& h, const CopyRemap& map) {
        if (T* c = h.get())
            if (GameObject* g = map(&c->gameObject())) h = dynamic_cast<T*>(counterpartOf(*c, *g));
    }
};

template <class T>
struct Traits<std::vector<T>> {
    static constexpr bool copyable = Traits<T>::copyable;
    static constexpr bool references = Traits<T>::references;
    static void remap(std::vector<T>& v, const CopyRemap& map) {
        for (T& e : v) Traits<T>::remap(e, map);
    }
};

void remapListeners(EventListBase& list, const CopyRemap& map);

template <class... A>
struct Traits<EventList<A...>> {
    static constexpr bool copyable = true;
    static constexpr bool references = true;
    static void remap(EventList<A...>& e, const CopyRemap& map) { remapListeners(e, map); }
};

}  // namespace fieldcopy
}  // namespace engine
