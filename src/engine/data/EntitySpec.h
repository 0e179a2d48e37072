#pragma once
// The parsed, checked form of an entity of a scene or template file. Building
// from a spec cannot fail: every error was found while parsing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/reflection/TypeRecord.h"
#include "engine/math/Vec3.h"

namespace engine {

class EntityTemplate;

struct ValueSpec {
    const TypeRecord::Field* field;
    TypeRecord::Apply apply;
    std::optional<float> number;  // the value, when the data wrote a plain number
};

struct ComponentSpec {
    const TypeRecord* record = nullptr;
    const std::string* file = nullptr;  // ParseContext::fileName
    int line = 0;
    std::vector<ValueSpec> values;
};

// Field values set on a component inside a template instance ("Model/MeshRenderer").
struct OverrideSpec {
    std::string childPath;  // "" for the instance root
    ComponentSpec component;
};

struct EntitySpec {
    std::string name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
    std::vector<ComponentSpec> components;
    std::vector<EntitySpec> children;
    std::shared_ptr<const EntityTemplate> instanceOf;
    std::vector<OverrideSpec> overrides;
    int line = 0;
};

}  // namespace engine
