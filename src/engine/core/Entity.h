#pragma once
// An object of a scene: name, tag, layer, active flag, transform and components.
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

class Entity : public Object {
  public:
    Entity(World& world, std::string name);
    ~Entity() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }
    Scene* scene() const;
    // Slash-separated names from the root, e.g. "Player/Body/Head", with a
    // sibling index where names repeat ("Banana[1]"); see EntityPath.
    std::string path() const;
    // Unique in its world and never reused; the driver's "#id" paths use it.
    int id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool value);
    bool destroyRequested() const { return destroyRequested_; }

    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    // Attaches an already constructed component (used by the data loader).
    Component* attach(std::unique_ptr<Component> component);

    // The first live component that is a T.
    template <typename T>
    T* getComponent() const {
        const std::vector<void*>& all = lookUp<T>();
        return all.empty() ? nullptr : static_cast<T*>(all.front());
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        const std::vector<void*>& all = lookUp<T>();
        std::vector<T*> out;
        out.reserve(all.size());
        for (void* t : all) out.push_back(static_cast<T*>(t));
        return out;
    }
    // Depth-first, this entity first; inactive entities only when asked.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->entity().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->entity().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Transform;
    // The live components that are a T, in order. Remembered per type until a
    // component is added or destroyed: components that look each other up as they
    // wake would otherwise cost the square of their number.
    template <typename T>
    const std::vector<void*>& lookUp() const {
        const std::type_index type(typeid(T));
        for (auto& [t, found] : lookups_)
            if (t == type) return found;
        std::vector<void*> found;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_)
                found.push_back(t);
        return lookups_.emplace_back(type, std::move(found)).second;
    }
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children())
            c->entity().collectInChildren(out, includeInactive);
    }
    void onParentChanged();
    // Recomputes activeInHierarchy for this subtree and fires the hooks.
    void refreshActiveInHierarchy();

    World& world_;
    int id_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;  // meaningful on roots; children use their root's
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<std::pair<std::type_index, std::vector<void*>>> lookups_;
};

template <typename T>
T* Component::getComponent() const {
    return entity_->getComponent<T>();
}

}  // namespace engine
