#pragma once
// An entity template ("UI/StartPanel", "flash", ...): a parsed entity tree that
// can be instantiated any number of times. A template that declares parameters
// (see TemplateParameters) is built with its defaults, and each other set of
// values an instance gives is a variant, parsed once and kept with it.
#include <map>
#include <memory>

#include "engine/data/Asset.h"
#include "engine/data/EntitySpec.h"
#include "engine/data/TemplateParameters.h"

namespace engine {

class Entity;
class ParseContext;
class Transform;
class World;

class EntityTemplate : public Asset {
  public:
    explicit EntityTemplate(EntitySpec root) : root_(std::move(root)) {}
    // A template with parameters keeps its text to parse the variants from.
    EntityTemplate(EntitySpec root, TemplateParameters parameters, std::string text,
                   std::string shownName)
        : root_(std::move(root)),
          text_(std::move(text)),
          shownName_(std::move(shownName)),
          parameters_(std::move(parameters)) {}
    const EntitySpec& root() const { return root_; }
    // Builds a new instance (Awake and OnEnable run before this returns).
    Entity* instantiate(World& world, Transform* parent = nullptr) const;

    const TemplateParameters& parameters() const { return parameters_; }
    // This template with the values of an instance's `with:` map; nullptr with
    // the errors reported to `ctx` at that map.
    std::shared_ptr<const EntityTemplate> variant(const YAML::Node& with, ParseContext& ctx) const;

  private:
    EntitySpec root_;
    std::string text_, shownName_;
    TemplateParameters parameters_;
    mutable std::map<std::string, std::shared_ptr<const EntityTemplate>> variants_;
};

}  // namespace engine
