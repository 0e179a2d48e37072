#pragma once
// Where references of a data file are resolved while its entities are built: the
// roots of a scene file (paths start with a root's name) or the root of a
// template instance (paths are relative to it; "." is the root itself).
#include <string>
#include <vector>

namespace engine {

class Entity;

class BuildScope {
  public:
    static BuildScope forScene(std::vector<Entity*> roots) {
        return BuildScope(std::move(roots), false);
    }
    static BuildScope forTemplate(Entity* root) { return BuildScope({root}, true); }
    // Resolves nothing: for values that hold no references.
    static BuildScope none() { return BuildScope({}, false); }
    Entity* resolve(const std::string& path) const;

  private:
    BuildScope(std::vector<Entity*> roots, bool templateScope)
        : roots_(std::move(roots)), template_(templateScope) {}
    std::vector<Entity*> roots_;
    bool template_;
};

}  // namespace engine
