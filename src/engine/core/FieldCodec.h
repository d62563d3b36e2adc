/*
 * Converts typed fields to and from JSON through specialisations of one template, picked at
 * compile time by the field's type. Lists and records hand each element or member on to the codec
 * of its own type, so nested data is read by recursion, with the same context passed all the way
 * down. References to objects and components go to ctx.deferObject with a callback that fills the
 * field, so a field must stay at its address until that callback has run. A value of the wrong
 * shape goes to ctx.fail, and the code after such a call counts on it not returning.
 */
#pragma once
// How each kind of designer field is read from scene data and written back (for copies of live
// objects). Modules add kinds by specialising FieldCodec (declared in FieldKinds.h, which is all a
// header declaring a kind needs).
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/FieldKinds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/LoadContext.h"
#include "engine/core/NamedEnum.h"
#include "engine/data/Assets.h"
#include "engine/math/Vector.h"

namespace engine {

namespace codec {
float number(const nlohmann::json& j, LoadContext& ctx);
void readVector(const nlohmann::json& j, float* out, int n, LoadContext& ctx);
nlohmann::json writeVector(const float* v, int n);
void readListeners(const nlohmann::json& j, EventListBase& list, LoadContext& ctx);
nlohmann::json writeListeners(const EventListBase& list, SaveContext& ctx);
}  // namespace codec

template <>
struct FieldCodec<int> {
    static void read(const nlohmann::json& j, int& out, LoadContext& ctx);
    static nlohmann::json write(int v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<float> {
    static void read(const nlohmann::json& j, float& out, LoadContext& ctx) { out = codec::number(j, ctx); }
    static nlohmann::json write(float v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<double> {
    static void read(const nlohmann::json& j, double& out, LoadContext& ctx) { out = codec::number(j, ctx); }
    static nlohmann::json write(double v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<bool> {
    static void read(const nlohmann::json& j, bool& out, LoadContext& ctx);
    static nlohmann::json write(bool v, SaveContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& j, std::string& out, LoadContext& ctx);
    static nlohmann::json write(const std::string& v, SaveContext&) { return v; }
};

// Shared by the vector types. The helpers take a plain float pointer, so operator[] must give a
// reference and the N components must lie next to each other in memory, starting at component 0.
template <int N>
struct VectorCodec {
    template <class V>
    static void read(const nlohmann::json& j, V& out, LoadContext& ctx) {
        codec::readVector(j, &out[0], N, ctx);
    }
    template <class V>
    static nlohmann::json write(const V& v, SaveContext&) {
        return codec::writeVector(&v[0], N);
    }
};
template <>
struct FieldCodec<Vector2> : VectorCodec<2> {};
template <>
struct FieldCodec<Vector3> : VectorCodec<3> {};
template <>
struct FieldCodec<Vector4> : VectorCodec<4> {};

/// Rotations are written as Euler degrees [x, y, z] (or a quaternion [x, y, z, w]).
template <>
struct FieldCodec<Quaternion> {
    static void read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx);
    static nlohmann::json write(const Quaternion& q, SaveContext&);
};
/// Colours are [r, g, b], [r, g, b, a] in 0..1 or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void read(const nlohmann::json& j, Color& out, LoadContext& ctx);
    static nlohmann::json write(const Color& c, SaveContext&);
};
template <>
struct FieldCodec<Rect> {
    static void read(const nlohmann::json& j, Rect& out, LoadContext& ctx);
    static nlohmann::json write(const Rect& r, SaveContext&);
};

template <>
struct FieldCodec<LayerMask> {
    static void read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx);
    static nlohmann::json write(const LayerMask& m, SaveContext&);
};

template <class E>
concept NamedEnumeration = std::is_enum_v<E> && requires(E e) {
    enumNamesOf(e);
};

/// Enumerations are written as their number and read through their names table.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // Checked as soon as the codec is instantiated, so an enumeration without a table is refused
    // even where its fields are only written, which needs no names.
    static_assert(NamedEnumeration<E>, "an enumeration field needs a names table: declare ENGINE_ENUM_NAMES");
    static void read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        // The value E{} is passed to select the overload of enumNamesOf for this enumeration.
        detail::readNamedEnum(j, out, enumNamesOf(E{}), ctx);
    }
    static nlohmann::json write(E v, SaveContext&) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list");
        // Old elements go first, so that each new one starts from its default: a record in the
        // list doesn't inherit members from the record that stood at its index.
        out.clear();
        // Brought to full size before any element is read. A handle element leaves a callback
        // holding the address of out[i], and growing the list one by one could move the elements
        // and leave that address dangling. For the same reason the list must not be resized until
        // the references are resolved.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], out[i], ctx);
    }
    static nlohmann::json write(const std::vector<T>& v, SaveContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e, ctx));
        return a;
    }
};

template <>
struct FieldCodec<Handle<GameObject>> {
    static void read(const nlohmann::json& j, Handle<GameObject>& out, LoadContext& ctx) {
        // The callback returns an error text, and an empty one means success. It holds the field
        // by reference, so the object owning the field has to outlive the wait.
        ctx.deferObject(j, [&out](GameObject* g) {
            out = g;
            return std::string();
        });
    }
    static nlohmann::json write(const Handle<GameObject>& h, SaveContext& ctx) {
        return ctx.objectRef(h.get());
    }
};

/// A component reference: an object path (the first component of the type on it), or
/// {"object": path, "component": "TypeName"}.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const nlohmann::json& j, Handle<T>& out, LoadContext& ctx) {
        std::string typeName = j.is_object() && j.contains("component") && j["component"].is_string()
                                   ? j["component"].get<std::string>()
                                   : std::string();
        // The type name is captured by value because the local is gone once read returns. The
        // handle is cleared first, so neither a null object nor a failed lookup leaves an earlier
        // reference in place; a null object is no error.
        ctx.deferObject(j, [&out, typeName](GameObject* g) -> std::string {
            out = nullptr;
            if (!g) return {};
            if (!typeName.empty()) {
                Component* c = g->getComponent(typeName);
                // The cast of a null pointer is null, so a missing component and one that doesn't
                // fit the field's type both end in the message below.
                T* t = dynamic_cast<T*>(c);
                if (!t) return "object '" + g->path() + "' has no component " + typeName;
                out = t;
                return {};
            }
            T* t = g->getComponent<T>();
            if (!t) return "object '" + g->path() + "' has no component of the field's type";
            out = t;
            return {};
        });
    }
    static nlohmann::json write(const Handle<T>& h, SaveContext& ctx) {
        if (!h) return nullptr;
        // The type name goes along with the object so that reading back looks for that type, and
        // doesn't settle for the first component that fits the field.
        return nlohmann::json{{"object", ctx.objectRef(&h->gameObject())},
                              {"component", std::string(h->typeName())}};
    }
};

/// Assets (templates, materials, clips, controllers...) by asset path.
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
    static void read(const nlohmann::json& j, std::shared_ptr<const T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("expected an asset path");
        out = ctx.assets().template load<T>(j.get<std::string>());
        if (!out) ctx.fail("no asset '" + j.get<std::string>() + "' of the field's kind");
    }
    static nlohmann::json write(const std::shared_ptr<const T>& a, SaveContext&) {
        if (!a) return nullptr;
        return Assets::pathOf(a.get());
    }
};

// One pair of helpers serves every argument type, since they work on the common base. Listeners
// added from code are kept in the derived list, out of the helpers' reach, and so are not written.
template <class... A>
struct FieldCodec<EventList<A...>> {
    static void read(const nlohmann::json& j, EventList<A...>& out, LoadContext& ctx) {
        codec::readListeners(j, out, ctx);
    }
    static nlohmann::json write(const EventList<A...>& e, SaveContext& ctx) {
        return codec::writeListeners(e, ctx);
    }
};

/// Plain records (a list of waves, a path point...) declare their fields with ENGINE_RECORD, read
/// the first time a record of the kind is read or written.
template <class R>
struct RecordFields {
    struct Field {
        std::string name;
        std::function<void(R&, const nlohmann::json&, LoadContext&)> read;
        std::function<nlohmann::json(const R&, SaveContext&)> write;
    };
    // The table is built once per record type, on the first call, and shared from then on. The
    // explicit move is needed because returning a member of a local would copy it.
    static const std::vector<Field>& fields() {
        static const std::vector<Field> f = [] {
            RecordFields r;
            R::describeFields(r);
            return std::move(r.declared_);
        }();
        return f;
    }
    // The member's type F is known only here; wrapping its codec in two functions lets fields of
    // different types share one table. Names must be unique within a record: of two alike, read
    // would fill the first and write would keep the last.
    template <class F>
    RecordFields& field(std::string name, F R::*m) {
        declared_.push_back(
            {std::move(name),
             [m](R& r, const nlohmann::json& j, LoadContext& ctx) { FieldCodec<F>::read(j, r.*m, ctx); },
             [m](const R& r, SaveContext& ctx) { return FieldCodec<F>::write(r.*m, ctx); }});
        return *this;
    }

private:
    std::vector<Field> declared_;
};

// Chosen only for classes that declare IsRecord as std::true_type; for other types the condition
// drops this specialisation without an error.
template <class R>
struct FieldCodec<
    R, std::enable_if_t<std::is_class_v<R> && std::is_same_v<typename R::IsRecord, std::true_type>>> {
    static void read(const nlohmann::json& j, R& out, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected an object");
        const std::string outer = ctx.field;
        // Goes by the keys in the data, not by the table: a member that the data leaves out keeps
        // the value it had, while a key that is not in the table fails, so a misspelt name is
        // caught.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (auto& f : RecordFields<R>::fields()) {
                if (f.name != it.key()) continue;
                // The path grows with each level of nesting: in a field "waves", the key "count"
                // gives "waves.count". It is built from the saved outer path each time, so that
                // keys side by side don't pile up.
                ctx.field = outer + "." + it.key();
                f.read(out, it.value(), ctx);
                found = true;
                break;
            }
            if (!found) {
                ctx.field = outer + "." + it.key();
                ctx.fail("unknown field");
            }
        }
        // Put back for the caller, which may be a record one level up or a list about to read its
        // next element.
        ctx.field = outer;
    }
    static nlohmann::json write(const R& r, SaveContext& ctx) {
        nlohmann::json o = nlohmann::json::object();
        for (auto& f : RecordFields<R>::fields()) o[f.name] = f.write(r, ctx);
        return o;
    }
};

}  // namespace engine
