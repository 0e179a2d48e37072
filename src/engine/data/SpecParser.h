#pragma once
// Turns the entity lists of scene and template files into checked EntitySpecs.
// Every problem is reported to the ParseContext with file and line.
#include <yaml-cpp/yaml.h>

#include <optional>
#include <vector>

#include "engine/data/EntitySpec.h"
#include "engine/data/ParseContext.h"

namespace engine {

class SpecParser {
  public:
    explicit SpecParser(ParseContext& ctx) : ctx_(ctx) {}

    std::vector<EntitySpec> parseList(const YAML::Node& list);
    std::optional<EntitySpec> parseEntity(const YAML::Node& node);
    // Checks the references recorded while parsing against the parsed entities.
    void checkReferences(const std::vector<EntitySpec>& roots, bool templateScope);

    // Looks a path up in parsed entities, seeing into template instances.
    static const EntitySpec* find(const std::vector<EntitySpec>& roots, const std::string& path,
                                  bool templateScope);
    static bool hasComponent(const EntitySpec& spec, std::type_index type);

  private:
    bool parseTransform(const YAML::Node& node, EntitySpec& spec);
    bool parseComponents(const YAML::Node& list, std::vector<ComponentSpec>& out);
    std::optional<ComponentSpec> parseComponentFields(const TypeRecord& record,
                                                      const YAML::Node& map, const YAML::Node& at,
                                                      bool skipTypeKey);
    bool parseOverrides(const YAML::Node& map, EntitySpec& spec);
    // The record's cross-field rule over `spec`'s values (falling back to `under`'s, the
    // template's own, for an override); reports at `at` and returns false when broken.
    bool passesCheck(const ComponentSpec& spec, const ComponentSpec* under, const YAML::Node& at);

    ParseContext& ctx_;
};

}  // namespace engine
