/*
 * Answers questions about a component type by walking from its record up through its bases, and
 * keeps the registry that the records live in. A record stores its base as a type index, and
 * base() looks that up in the registry at every call, so classes may register in any order.
 * Inherited entries are found once the base has a record too.
 */
#include "engine/reflection/TypeRecord.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine {

const TypeRecord* TypeRecord::base() const {
    return baseType_ ? TypeRegistry::instance().find(*baseType_) : nullptr;
}

// The last test matters when the base has no record: its type index still matches, but nothing
// above it can be seen.
bool TypeRecord::isA(std::type_index t) const {
    if (t == type_) return true;
    const TypeRecord* b = base();
    if (b) return b->isA(t);
    return baseType_ && *baseType_ == t;
}

// Own fields are searched first, so they hide a base's field of the same name.
const TypeRecord::Field* TypeRecord::findField(const std::string& n) const {
    for (auto& f : fields_)
        if (f.name == n) return &f;
    const TypeRecord* b = base();
    return b ? b->findField(n) : nullptr;
}

const TypeRecord::Operation* TypeRecord::findOperation(const std::string& n) const {
    auto it = operations_.find(n);
    if (it != operations_.end()) return &it->second;
    const TypeRecord* b = base();
    return b ? b->findOperation(n) : nullptr;
}

// Base names come first, then this record's in declaration order; a name declared at both levels
// appears twice.
std::vector<std::string> TypeRecord::fieldNames() const {
    std::vector<std::string> out;
    if (const TypeRecord* b = base()) out = b->fieldNames();
    for (auto& f : fields_) out.push_back(f.name);
    return out;
}

std::vector<std::string> TypeRecord::operationNames() const {
    std::vector<std::string> out;
    if (const TypeRecord* b = base()) out = b->operationNames();
    for (auto& [n, _] : operations_) out.push_back(n);
    return out;
}

// Built at the first call, so registrations during static initialisation find it ready whichever
// source file runs first.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeRecord* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeRecord* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

TypeRecord& TypeRegistry::add(const std::string& name, std::type_index type) {
    auto record = std::make_unique<TypeRecord>(name, type);
    TypeRecord& ref = *record;
    byType_[type] = &ref;
    byName_[name] = std::move(record);
    return ref;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

}  // namespace engine
