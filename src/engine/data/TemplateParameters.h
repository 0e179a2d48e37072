#pragma once
// Named values a template file declares under `parameters:` (with defaults) and
// an instance sets under `with:`. Inside a template that declares them, a plain
// scalar with a "$" in it stands for a value:
//
//   size: $size                              the whole value (a list, a name, ...)
//   position: [0, $size.y / 2 + 0.05, 0]     a number worked out from numbers,
//                                            + - * / ( ), parameters and their
//                                            parts .x .y .z .w
//
// Quoted scalars ("$5") are left as they are.
#include <yaml-cpp/yaml.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data/ParseContext.h"

namespace engine {

class TemplateParameters {
  public:
    // Reads the `parameters:` map of a template file; false with errors in `ctx`.
    bool declare(const YAML::Node& map, ParseContext& ctx);
    bool empty() const { return values_.empty(); }

    // These parameters with the values an instance gives (its `with:` map) in
    // place of the defaults. Unknown names and values of another shape than the
    // default (a list of another length, a list for a single value) are errors.
    bool with(const YAML::Node& map, const std::string& templatePath, ParseContext& ctx,
              TemplateParameters& out) const;
    // One text per set of values, to tell variants apart.
    std::string key() const;

    // Replaces every "$..." scalar below `node` (keys excepted) by its value.
    bool substitute(YAML::Node node, ParseContext& ctx) const;
    // The value of a parameter; nullptr for a name not declared.
    const YAML::Node* find(const std::string& name) const;

  private:
    bool substituteScalar(YAML::Node& node, ParseContext& ctx) const;

    std::vector<std::pair<std::string, YAML::Node>> values_;
};

}  // namespace engine
