#pragma once
// A closed cage: with enough keys in hand, walking through its door frame opens it.
// The place to walk to is just outside the door, inside the cage's trigger.
#include "autoplay/AutoplayTask.h"
#include "engine/core/Ref.h"

class CageRecuse;

class CageTask : public AutoplayTask {
  public:
    explicit CageTask(CageRecuse& cage);
    std::string what() const override;
    bool done(const LevelView& view) const override;
    bool open(const LevelView& view) const override;
    engine::Vec3 goal(const LevelView& view) const override;
    float within() const override { return 0.3f; }
    bool arrive(LevelRun& run) override;

    class Kind : public TaskKind {
      public:
        void addTasks(const LevelView& view,
                      std::vector<std::unique_ptr<AutoplayTask>>& tasks) const override;
    };

  private:
    engine::Ref<CageRecuse> cage_;
    std::string name_;
};
