/*
 * Turns JSON values into designer field values and back, refusing through ctx.fail what does not
 * fit the field's type. The codec functions do the shared work on numbers, vectors and event
 * listeners, and the FieldCodec members build on them. Listeners take two steps: readListeners
 * stores the entries at once, and callbacks handed to ctx.deferObject fill in target, component
 * and operation later. Until those callbacks have run, the list has to stay at its address with
 * its entries in the same order.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/MathUtil.h"

namespace engine {
namespace codec {

float number(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    // Beyond the float range a value turns into infinity, which spreads through every sum it meets.
    const double d = j.get<double>();
    // Written as a negated <= so that NaN, for which every comparison is false, fails here too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) ctx.fail("a number beyond the float range");
    return static_cast<float>(d);
}

// The length must match exactly, so a shorter or longer list never leaves part of out unset or
// writes past its n floats.
void readVector(const nlohmann::json& j, float* out, int n, LoadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        ctx.fail("expected a list of " + std::to_string(n) + " numbers");
    for (int i = 0; i < n; ++i) out[i] = number(j[i], ctx);
}

nlohmann::json writeVector(const float* v, int n) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

namespace {
// A JSON integer that an int holds (nlohmann keeps 64-bit values; a plain cast would wrap).
bool fitsInt(const nlohmann::json& j) {
    // Unsigned is tested first because nlohmann also answers true to is_number_integer for it.
    // 3000000000 parses as unsigned, is above 2147483647 and gives false.
    if (j.is_number_unsigned())
        return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    return false;
}

// Picks the Value's type from the JSON type, which later decides what the operation can accept.
// ctx.fail has to leave the function, as nothing is returned after it.
Value constantOf(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_boolean()) return j.get<bool>();
    // Whole numbers go before is_number, which is true for them as well: 3 becomes an int, 3.0 a
    // float.
    if (j.is_number_integer()) {
        if (!fitsInt(j)) ctx.fail("a whole-number argument must fit in 32 bits");
        return j.get<int>();
    }
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    if (j.is_array() && j.size() == 3) {
        Vector3 v;
        readVector(j, &v[0], 3, ctx);
        return v;
    }
    ctx.fail("an argument is a number, bool, text, [x, y, z] or {\"object\": path}");
}
}  // namespace

// Replaces the persistent listeners only; callbacks added from code stay. Each pass of the loop
// pushes exactly one entry, so JSON index i is also the index in the list, which the deferred
// callbacks rely on.
void readListeners(const nlohmann::json& j, EventListBase& list, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list of listeners");
    list.persistent().clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& l = j[i];
        if (!l.is_object() || !l.contains("target") || !l.contains("op") || !l["op"].is_string())
            ctx.fail("listener " + std::to_string(i) + " needs \"target\" and \"op\"");
        PersistentListener pl;
        pl.operation = l["op"].get<std::string>();
        if (l.contains("pass") && !l["pass"].is_boolean())
            ctx.fail("listener " + std::to_string(i) + ": \"pass\" is true or false");
        pl.passArgument = l.contains("pass") && l["pass"].get<bool>();
        std::string component =
            l.contains("component") && l["component"].is_string() ? l["component"].get<std::string>() : "";
        if (l.contains("args")) {
            const nlohmann::json& a = l["args"];
            // Both constants must be plain values: an object reference needs a handle and a
            // deferred lookup, and a listener has just one objectConstant.
            if (l.contains("arg") || pl.passArgument || !a.is_array() || a.size() != 2 || a[0].is_object() ||
                a[1].is_object())
                ctx.fail("listener " + std::to_string(i) +
                         ": \"args\" is a list of two constants, without \"arg\" or \"pass\"");
            pl.twoArguments = true;
            pl.constant = constantOf(a[0], ctx);
            pl.constant2 = constantOf(a[1], ctx);
        } else if (l.contains("arg")) {
            const nlohmann::json& a = l["arg"];
            if (a.is_object()) {
                pl.constantIsObject = true;
                // The entry is looked up by index, not held by reference, since later push_backs
                // may move the vector's storage. It is not in the list yet at this point, so the
                // callback must run after this call, not inside it. An empty string reports
                // success.
                ctx.deferObject(a, [&list, i](GameObject* g) {
                    list.persistent()[i].objectConstant = g;
                    return std::string();
                });
            } else {
                pl.constant = constantOf(a, ctx);
            }
        }
        list.persistent().push_back(pl);
        // Checks the wiring at load time, so that a wrong name or argument type is reported with
        // the listener's index instead of surfacing when the event fires. The component name is
        // captured by copy because the local is gone by then.
        ctx.deferObject(l["target"], [&list, i, component](GameObject* g) -> std::string {
            PersistentListener& p = list.persistent()[i];
            if (!g) return "listener " + std::to_string(i) + " has no target";
            p.target = g;
            const Value probe = p.passArgument ? Value{} : p.constant;
            // Tells whether the operation can take what this listener will send. The converted
            // values are thrown away; the stored constants keep their own types.
            auto accepts = [&](const OperationInfo& op) {
                Value out;
                if (p.twoArguments)
                    return op.takesTwo() && convertValue(p.constant, op.arg, out) &&
                           convertValue(p.constant2, op.arg2, out);
                // A listener with one argument or none cannot call an operation of two.
                if (op.takesTwo()) return false;
                // The passed argument's type is unknown through EventListBase, so that case is let
                // through here; invokePersistent logs an error if the call then refuses it. Object
                // arguments are let through as well.
                if (p.passArgument || p.constantIsObject) return true;
                return convertValue(probe, op.arg, out);
            };
            auto takes = [](const OperationInfo& op) {
                return op.takesTwo() ? std::string(argKindName(op.arg)) + " and " + argKindName(op.arg2)
                                     : std::string(argKindName(op.arg));
            };
            if (!component.empty()) {
                Component* c = g->getComponent(component);
                if (!c)
                    return "listener " + std::to_string(i) + ": '" + g->path() + "' has no component " +
                           component;
                const OperationInfo* op = c->typeInfo() ? c->typeInfo()->findOperation(p.operation) : nullptr;
                if (!op)
                    return "listener " + std::to_string(i) + ": " + component + " has no operation '" +
                           p.operation + "'";
                if (!accepts(*op))
                    return "listener " + std::to_string(i) + ": '" + p.operation + "' takes " + takes(*op);
                // component and resolved are set together: invokePersistent then calls this
                // operation directly and skips the listener once the component is destroyed.
                // Without a component name both stay empty, and the call goes by name through
                // sendMessage.
                p.component = c;
                p.resolved = op;
                return {};
            }
            // Accepted without any component having to declare it, and without a check of its
            // argument.
            if (p.operation == "SetActive") return {};
            // No component was named, so the first one with the operation decides whether the
            // argument fits.
            for (const auto& c : g->components())
                if (c->typeInfo())
                    if (const OperationInfo* op = c->typeInfo()->findOperation(p.operation)) {
                        if (!accepts(*op))
                            return "listener " + std::to_string(i) + ": '" + p.operation + "' takes " +
                                   takes(*op);
                        return {};
                    }
            return "listener " + std::to_string(i) + ": no component of '" + g->path() + "' has operation '" +
                   p.operation + "'";
        });
    }
}

// Writes the keys that readListeners takes. The resolved operation is not written, as it is found
// again from the component and the name. A listener calling SetActive with true gives "target",
// "op": "SetActive" and "arg": true.
nlohmann::json writeListeners(const EventListBase& list, SaveContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (const PersistentListener& p : list.persistent()) {
        nlohmann::json l;
        l["target"] = ctx.objectRef(p.target.get());
        if (p.component) l["component"] = std::string(p.component->typeName());
        l["op"] = p.operation;
        if (p.passArgument) l["pass"] = true;
        // A Value holding none of the listed types leaves out as JSON null. The caller then omits
        // "arg", so a listener without an argument stays one when read back.
        auto constant = [](const Value& value) {
            nlohmann::json out;
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, Vector3>)
                        out = {v.x, v.y, v.z};
                    else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, float> ||
                                       std::is_same_v<V, bool> || std::is_same_v<V, std::string>)
                        out = v;
                },
                value);
            return out;
        };
        // The branches exclude each other because the reader refuses "args" together with "arg".
        if (p.twoArguments) {
            l["args"] = {constant(p.constant), constant(p.constant2)};
        } else if (p.constantIsObject) {
            l["arg"] = ctx.objectRef(p.objectConstant.get());
        } else if (nlohmann::json c = constant(p.constant); !c.is_null()) {
            l["arg"] = std::move(c);
        }
        a.push_back(l);
    }
    return a;
}

}  // namespace codec

// Whole numbers written with a decimal point count too: 3.0 gives 3, while 3.5 is refused.
void FieldCodec<int>::read(const nlohmann::json& j, int& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        if (!codec::fitsInt(j)) ctx.fail("a whole number out of the 32-bit range");
        out = j.get<int>();
    } else if (j.is_number() && std::floor(j.get<double>()) == j.get<double>()) {
        const double d = j.get<double>();
        // Checked before the cast, since converting a double outside int's range is undefined
        // behaviour. Infinity equals its own floor and is stopped here; NaN already failed the
        // comparison above.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            ctx.fail("a whole number out of the 32-bit range");
        out = static_cast<int>(d);
    } else {
        ctx.fail("expected a whole number");
    }
}

void FieldCodec<bool>::read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
        out = j.get<int64_t>() != 0;
    else
        ctx.fail("expected true or false");
}

void FieldCodec<std::string>::read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a text");
    out = j.get<std::string>();
}

void FieldCodec<Quaternion>::read(const nlohmann::json& j, Quaternion& out, LoadContext& ctx) {
    // The length alone tells the two forms apart: three numbers are angles, four are a quaternion.
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        codec::readVector(j, &e[0], 3, ctx);
        out = math::euler(e);
    } else if (j.is_array() && j.size() == 4) {
        float q[4];
        codec::readVector(j, q, 4, ctx);
        // The data has w last while the constructor takes it first, so [0, 0, 0, 2] becomes (2, 0,
        // 0, 0) and, normalized, the identity rotation. Rotations have to be of unit length, which
        // hand-written numbers rarely are exactly.
        out = glm::normalize(Quaternion(q[3], q[0], q[1], q[2]));
    } else {
        ctx.fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    }
}

// Four numbers, so that reading takes the quaternion branch and no conversion to angles and back
// is needed.
nlohmann::json FieldCodec<Quaternion>::write(const Quaternion& q, SaveContext&) {
    return {q.x, q.y, q.z, q.w};
}

void FieldCodec<Color>::read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The size is tested because sscanf ignores text after the last match and %02x is content
        // with a single digit. "#ff8000" gives 1, 0.502, 0 and, with a left at 255, an alpha of 1.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.fail("expected a colour [r, g, b] or [r, g, b, a]");
    out = Color(codec::number(j[0], ctx), codec::number(j[1], ctx), codec::number(j[2], ctx),
                j.size() == 4 ? codec::number(j[3], ctx) : 1.0f);
}

nlohmann::json FieldCodec<Color>::write(const Color& c, SaveContext&) { return {c.r, c.g, c.b, c.a}; }

void FieldCodec<Rect>::read(const nlohmann::json& j, Rect& out, LoadContext& ctx) {
    float v[4];
    codec::readVector(j, v, 4, ctx);
    out = Rect{v[0], v[1], v[2], v[3]};
}

nlohmann::json FieldCodec<Rect>::write(const Rect& r, SaveContext&) { return {r.x, r.y, r.width, r.height}; }

void FieldCodec<LayerMask>::read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx) {
    // nlohmann's parser stores non-negative numbers as unsigned and negative ones as signed, hence
    // two branches. The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
    if (j.is_number_integer()) {
        // -1 (every layer) and the 32-bit patterns; anything wider would be cut silently.
        if (!j.is_number_unsigned() && j.get<int64_t>() >= std::numeric_limits<int32_t>::min()) {
            out.value = static_cast<uint32_t>(j.get<int64_t>());
            return;
        }
        if (j.is_number_unsigned() && j.get<uint64_t>() <= std::numeric_limits<uint32_t>::max()) {
            out.value = static_cast<uint32_t>(j.get<uint64_t>());
            return;
        }
        ctx.fail("a layer mask out of the 32-bit range");
    }
    if (!j.is_array()) ctx.fail("expected a layer mask: a number or a list of layer names");
    // Names add up bit by bit: layers 0 and 3 give 1 | 8 = 9. A repeated name changes nothing, and
    // an empty list selects no layer.
    out.value = 0;
    for (const auto& n : j) {
        if (!n.is_string()) ctx.fail("expected layer names");
        const int l = Layers::nameToLayer(n.get<std::string>());
        if (l < 0) ctx.fail("unknown layer '" + n.get<std::string>() + "'");
        out.value |= 1u << l;
    }
}

nlohmann::json FieldCodec<LayerMask>::write(const LayerMask& m, SaveContext&) {
    // Widened to 64 bits so that a mask with the top bit set is written as a positive number:
    // every layer gives 4294967295, not -1. Both forms read back to the same mask.
    return static_cast<int64_t>(m.value);
}

}  // namespace engine
