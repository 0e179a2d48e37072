/*
 * Passes scene changes on to the world and calls back; the background load runs as a routine that
 * polls once a frame.
 */
#include "framework/ScenesMgr.h"

#include "engine/core/World.h"
#include "framework/EventCenter.h"
#include "framework/MonoMgr.h"

void ScenesMgr::LoadScene(const std::string& name, std::function<void()> fun) {
    engine::World::current().loadScene(name);
    if (fun) fun();
}

void ScenesMgr::LoadSceneAsyn(const std::string& name, std::function<void()> fun) {
    MonoMgr::GetInstance().StartRoutine(ReallyLoadSceneAsyn(name, std::move(fun)));
}

// Parameters are taken by value because the routine outlives the call that started it; references
// could dangle after the first co_await.
engine::Routine ScenesMgr::ReallyLoadSceneAsyn(std::string name, std::function<void()> fun) {
    auto op = engine::World::current().loadSceneAsync(name);
    while (!op->isDone) {
        EventCenter::GetInstance().EventTrigger<float>("进度条更新", op->progress);
        co_await engine::NextFrame{};
    }
    if (fun) fun();
}
