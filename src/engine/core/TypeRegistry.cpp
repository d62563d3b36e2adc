/*
 * Looks up component classes, their fields and their operations by name, and calls operations with
 * arguments converted to the declared kinds. Classes enter through add(); lookups on a TypeInfo
 * start at the class itself and climb base() links, which go back through the registry.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Log.h"

namespace engine {

bool OperationInfo::call(Component& c, const Value& a) const {
    if (takesTwo()) return false;
    if (kindOf(a) == arg) {
        invoke(c, a);
        return true;
    }
    Value converted;
    if (!convertValue(a, arg, converted)) return false;
    invoke(c, converted);
    return true;
}

bool OperationInfo::call(Component& c, const Value& first, const Value& second) const {
    if (!takesTwo()) return false;
    Value a, b;
    // Both conversions come before the call, so a bad second argument leaves the component
    // untouched.
    if (!convertValue(first, arg, a) || !convertValue(second, arg2, b)) return false;
    invoke2(c, a, b);
    return true;
}

const TypeInfo* TypeInfo::base() const {
    // Resolved at each call, so a class may be registered before its base; until the base is
    // known, the climb ends here.
    return baseType ? TypeRegistry::instance().find(*baseType) : nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    // A name declared in both class and base appears twice here, while findField() gives the
    // derived one.
    if (const TypeInfo* b = base()) out = b->allFields();
    for (const auto& f : fields) out.push_back(&f);
    return out;
}

bool TypeInfo::isA(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == n) return true;
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so registrations run by static initialisers work in whatever order they
    // come.
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
    if (auto it = byName_.find(info.name); it != byName_.end()) {
        // Two classes under one name would make scene data ambiguous.
        Log::error("type '{}' registered twice", info.name);
        return *it->second;
    }
    // Held by pointer, so the addresses in both maps stay valid while types_ grows.
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types_.back().get();
    byName_[t->name] = t;
    byType_.emplace(t->type, t);
    return *t;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace engine
