#pragma once
// Base of everything attached to an entity. The world calls the lifecycle hooks:
// Awake once when the entity is first active in the hierarchy, OnEnable / OnDisable
// as the component becomes live or stops being live, OnDestroy before it vanishes.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class Transform;
class World;
class TypeRecord;

class Component : public Object {
  public:
    ~Component() override = default;

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled, awake and on an entity that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    // The registered type record of this object's class (nullptr if unregistered).
    const TypeRecord* typeRecord() const;
    std::string typeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    template <typename T>
    T* getComponent() const;

    // Where the component was read from, "scenes/Level1.yaml:48"; empty for one made in
    // code. `file` is a name that lives as long as the program (ParseContext::fileName).
    std::string source() const;
    void setSource(const std::string* file, int line) {
        sourceFile_ = file;
        sourceLine_ = line;
    }

    // True for behaviours: lets per-step loops (trigger reports) pick them out without a
    // dynamic_cast per component.
    bool isBehaviour() const { return isBehaviour_; }

  protected:
    Component() = default;
    bool destroyRequested() const { return destroyRequested_; }
    bool isBehaviour_ = false;  // set by Behaviour's constructor

  private:
    friend class Entity;
    friend class World;
    // Brings the component's live state in line with its flags; calls the hooks.
    void refreshLive();
    virtual void onBecameLive() { OnEnable(); }
    virtual void onStoppedLive() { OnDisable(); }
    // The entity stopped being active in the hierarchy (whether or not enabled).
    virtual void onHierarchyDeactivated() {}

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool destroyRequested_ = false;
    int worldIndex_ = -1;
    const std::string* sourceFile_ = nullptr;
    int sourceLine_ = 0;
};

}  // namespace engine
