#pragma once
// Walking over a fruit or a key picks it up.
#include "autoplay/AutoplayTask.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

class PickupTask : public AutoplayTask {
  public:
    PickupTask(engine::Entity& item, std::string kind);
    std::string what() const override;
    bool done(const LevelView& view) const override;
    bool open(const LevelView& view) const override;
    engine::Vec3 goal(const LevelView& view) const override;
    bool opensWays() const override { return false; }

    // The level's fruit and keys.
    class Kind : public TaskKind {
      public:
        void addTasks(const LevelView& view,
                      std::vector<std::unique_ptr<AutoplayTask>>& tasks) const override;
    };

  private:
    engine::Ref<engine::Entity> item_;
    std::string name_, kind_;
};
