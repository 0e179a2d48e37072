#pragma once
// Loads assets by resource path, at once or over later frames. Asking for an
// `engine::Entity` loads the entity template at that path and hands out a new
// instance of it (at the root of the active scene); any other type hands out
// the asset itself. A path that holds nothing gives an empty result and one
// warning line naming the path.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Entity.h"
#include "engine/data/EntityTemplate.h"
#include "engine/services/Log.h"
#include "engine/data/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "framework/BaseManager.h"
#include "framework/MonoMgr.h"

class ResMgr : public BaseManager<ResMgr> {
  public:
    template <class T>
    using Loaded =
        std::conditional_t<std::is_same_v<T, engine::Entity>, engine::Entity*, std::shared_ptr<T>>;
    template <class T>
    using Callback = std::function<void(Loaded<T>)>;

    template <class T>
    Loaded<T> Load(const std::string& name) {
        std::string error;
        auto asset = engine::Resources::load<Stored<T>>(name, &error);
        if (!asset) {
            warnMissing(name, error);
            return {};
        }
        return deliver<T>(asset);
    }

    template <class T>
    void LoadAsync(const std::string& name, Callback<T> callback) {
        MonoMgr::GetInstance().StartRoutine(ReallyLoadAsync<T>(name, std::move(callback)));
    }

    template <class T>
    engine::Routine ReallyLoadAsync(std::string name, Callback<T> callback) {
        auto request = engine::Resources::loadAsync<Stored<T>>(name);
        while (!request->poll()) co_await engine::NextFrame{};
        auto asset = std::dynamic_pointer_cast<Stored<T>>(request->asset());
        if (!asset) {
            warnMissing(name, request->error());
            if (callback) callback({});
            co_return;
        }
        if (callback) callback(deliver<T>(asset));
    }

  private:
    friend class BaseManager<ResMgr>;
    ResMgr() = default;

    // What is stored under the path for a request of T.
    template <class T>
    using Stored = std::conditional_t<std::is_same_v<T, engine::Entity>, engine::EntityTemplate, T>;

    template <class T>
    Loaded<T> deliver(const std::shared_ptr<Stored<T>>& asset) {
        if constexpr (std::is_same_v<T, engine::Entity>)
            return asset->instantiate(engine::World::current());
        else
            return asset;
    }

    static void warnMissing(const std::string& name, const std::string& error) {
        engine::Log::warn("ResMgr: nothing loaded from \"" + name + "\": " + error);
    }
};
