/*
 * Turns a reference path into an entity, relative to the single root of a template or by root name
 * in a scene.
 */
#include "engine/data/BuildScope.h"

#include "engine/core/Entity.h"

namespace engine {

Entity* BuildScope::resolve(const std::string& path) const {
    if (template_) {
        if (roots_.empty()) return nullptr;
        if (path == "." || path.empty()) return roots_.front();
        Transform* t = roots_.front()->transform().find(path);
        return t ? &t->entity() : nullptr;
    }
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    // Roots may share a name, so when "B/C" is not found under one "A", the next "A" is tried.
    for (Entity* r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->entity();
    }
    return nullptr;
}

}  // namespace engine
