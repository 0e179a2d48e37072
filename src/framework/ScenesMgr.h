#pragma once
// Switches level scenes and then calls back.
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "framework/BaseManager.h"

class ScenesMgr : public BaseManager<ScenesMgr> {
  public:
    // Asks for the scene (switched at the end of the frame) and calls `fun` at
    // once, while the current scene is still loaded.
    void LoadScene(const std::string& name, std::function<void()> fun);
    // Loads in the background; triggers "进度条更新" with the progress every frame
    // until the load is done, then calls `fun` once.
    void LoadSceneAsyn(const std::string& name, std::function<void()> fun);

  private:
    friend class BaseManager<ScenesMgr>;
    ScenesMgr() = default;
    engine::Routine ReallyLoadSceneAsyn(std::string name, std::function<void()> fun);
};
