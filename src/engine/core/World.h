#pragma once
// The running game world: entities and scenes, the frame loop, Routines, delayed
// calls, engine systems, input and time. One world is current at a time.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Input.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/WorldSystem.h"

namespace engine {

// Progress of an asynchronous scene load.
struct AsyncSceneLoad {
    std::string scene;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

// Builds the entities of a parsed scene into the world's fresh active scene.
using SceneBuilder = std::function<void(World&)>;
// Parses a scene's data; returns an empty builder and an error message on failure.
using SceneSource = std::function<SceneBuilder(const std::string& name, std::string& error)>;
using SceneExists = std::function<bool(const std::string& name)>;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool hasCurrent();

    // ---- entities
    // Creates an active entity (under `parent`, or as a root of the active scene).
    Entity* createEntity(const std::string& name, Transform* parent = nullptr);
    // Suspends Awake/OnEnable while a tree is built; `awakeTree` then runs them
    // depth-first for the entities that are active in the hierarchy.
    void beginBatch() { ++batchDepth_; }
    void endBatch() { --batchDepth_; }
    bool batching() const { return batchDepth_ > 0; }
    void awakeTree(Entity& root);
    void destroy(Entity* entity);
    void destroy(Component* component);
    void dontDestroyOnLoad(Entity* entity);

    // ---- finding
    Entity* find(const std::string& path) const;  // "Root/Child" or a bare name
    std::vector<Entity*> findAllWithTag(const std::string& tag) const;
    Entity* findWithTag(const std::string& tag) const;
    std::vector<Entity*> roots(const Scene* scene = nullptr) const;
    const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
    // First active, enabled behaviour of class T in the loaded scenes, by creation order.
    template <typename T>
    T* findObjectOfType() const {
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // ---- scenes
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    std::vector<Scene*> loadedScenes() const;
    void setSceneSource(SceneSource source, SceneExists exists);
    // Takes effect at the end of the frame. False (with an error line) for an unknown name.
    bool loadScene(const std::string& name);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);
    // Loads a scene now, outside the frame (program start, tests). False on failure.
    bool loadSceneNow(const std::string& name, std::string* error = nullptr);
    // Called after each scene switch with the new scene.
    void onSceneLoaded(std::function<void(Scene&)> callback) {
        sceneLoadedCallbacks_.push_back(std::move(callback));
    }
    // Called with the message when a requested scene cannot be loaded.
    void onSceneLoadFailed(std::function<void(const std::string&)> callback) {
        sceneFailedCallbacks_.push_back(std::move(callback));
    }

    // ---- the frame
    void step(float dt);
    long frame() const { return frame_; }
    double time() const;
    Input& input() { return input_; }

    // ---- systems
    template <typename T, typename... Args>
    T& addSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systemsByType_[typeid(T)] = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    template <typename T>
    T* system() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Finds the system of type T, adding it on first use.
    template <typename T>
    T& systemOrAdd() {
        if (T* s = system<T>()) return *s;
        return addSystem<T>();
    }

    // ---- Routines and delayed calls (reached through Behaviour)
    RoutineHandle startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(const Behaviour& owner);
    void scheduleCall(Behaviour& owner, std::function<void(Component&)> op, float seconds);
    size_t routineCount() const { return routines_.size(); }

  private:
    friend class Entity;
    friend class Component;
    void registerComponent(Component& c);
    void runFixedSteps(float dt);
    void runStartsAndUpdates();
    void runDelayedCalls();
    void runRoutines();
    void endOfFrame();
    void destroyNow(Entity& e);
    void destroyComponentNow(Component& c);
    void switchScene(const std::string& name);
    Scene& newScene(const std::string& name, bool persistent);
    void compactLists();

    struct DelayedCall {
        double due;
        Behaviour* owner;
        std::shared_ptr<LifeToken> life;
        std::function<void(Component&)> op;
    };

    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<Component*> components_;  // creation order; nulls compacted at frame end
    // Behaviours by creation order: those still waiting for their first frame, and
    // those whose class overrides each kind of update.
    std::vector<Behaviour*> pendingStarts_, updaters_, fixedUpdaters_, lateUpdaters_;
    template <typename Call>
    void runUpdates(std::vector<Behaviour*>& list, unsigned char wants, Call call);
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    int nextSceneHandle_ = 0;
    int lastEntityId_ = 0;
    int batchDepth_ = 0;
    bool listsDirty_ = false;
    std::vector<Entity*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    SceneSource sceneSource_;
    SceneExists sceneExists_;
    std::vector<std::function<void(Scene&)>> sceneLoadedCallbacks_;
    std::vector<std::function<void(const std::string&)>> sceneFailedCallbacks_;
    void reportSceneFailure(const std::string& message);
    std::string lastSceneError_;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<DelayedCall> delayed_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemsByType_;
    Input input_;
    long frame_ = 0;
    double fixedAccumulator_ = 0;
    World* previous_ = nullptr;
};

}  // namespace engine
