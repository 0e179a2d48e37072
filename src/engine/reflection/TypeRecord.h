#pragma once
// The type record of a component class: its name, how to make one, its data
// fields (read and written by the data loader and the automation driver) and its
// named operations (delayed calls, button bindings, animation events).
#include <yaml-cpp/yaml.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflection/FieldLimits.h"

namespace engine {

class World;
class ParseContext;
class BuildScope;

class TypeRecord {
  public:
    using Operation = std::function<void(Component&)>;
    // A parsed field value, applied when the entity is built.
    using Apply = std::function<void(Component&, const BuildScope&)>;

    struct Field {
        std::string name;
        std::string kind;
        // Parses a data value; returns nothing (after reporting to the context) on error.
        std::function<std::optional<Apply>(const YAML::Node&, ParseContext&)> parse;
        std::function<nlohmann::json(const Component&)> get;
        // Sets from a driver value; returns an error text or empty on success.
        std::function<std::string(Component&, const nlohmann::json&, World&)> set;
        // A data file must give it whenever it lists the component.
        bool required = false;
        // The numbers it may hold (each number of a vector or list), checked after the
        // value is read; `rangeable` when its kind has numbers to check.
        std::optional<ValueRange> range;
        bool rangeable = false;
    };

    // The numbers a data file gives a component, by field name; nothing for a field
    // the file leaves at the class's own value.
    using NumberOf = std::function<std::optional<float>(const std::string& field)>;
    // A rule over several fields of one component that no single value can break on
    // its own; returns what is wrong, or empty. Data loading reports it with the
    // component's file and line and fails.
    using Check = std::function<std::string(const NumberOf&)>;

    TypeRecord(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const TypeRecord* base() const;
    bool isA(std::type_index t) const;
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }

    const Field* findField(const std::string& name) const;
    const Operation* findOperation(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
    std::vector<std::string> operationNames() const;

    // Registration (TypeBuilder)
    void setFactory(std::function<std::unique_ptr<Component>()> f) { factory_ = std::move(f); }
    void setBase(std::type_index t) { baseType_ = t; }
    // Returns the field's index among this record's own fields.
    size_t addField(Field f) {
        fields_.push_back(std::move(f));
        return fields_.size() - 1;
    }
    const Field& ownField(size_t index) const { return fields_[index]; }
    size_t fieldCount() const { return fields_.size(); }
    Field& lastField() { return fields_.back(); }
    void requireField(const std::string& name) {
        for (auto& f : fields_)
            if (f.name == name) f.required = true;
    }
    void addOperation(const std::string& name, Operation op) { operations_[name] = std::move(op); }
    void setCheck(Check check) { check_ = std::move(check); }
    const Check& check() const { return check_; }

  private:
    std::string name_;
    std::type_index type_;
    std::optional<std::type_index> baseType_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<Field> fields_;
    std::map<std::string, Operation> operations_;
    Check check_;
};

}  // namespace engine
