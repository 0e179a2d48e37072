#pragma once
// The markers of one kind (ArrowObjectPool, BoxObjectPool): `pooledAmount`
// copies of the `pooledObject` template made on the first frame, each a child of
// the pool's entity, switched off. A marker handed out is in use until it is
// given back, whether or not it is shown meanwhile, so one marker never serves
// two targets.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/EntityTemplate.h"
#include "ui/Indicator.h"

class IndicatorObjectPool : public engine::Behaviour {
  public:
    std::shared_ptr<engine::EntityTemplate> pooledObject;
    int pooledAmount = 0;
    bool willGrow = false;
    std::vector<engine::Ref<Indicator>> pooledObjects;

    void Start() override;
    // A free marker, now in use and still switched off; a new one when all are in
    // use and the pool may grow; otherwise nullptr.
    Indicator* GetPooledObject();
    // Switches the marker off and makes it free again.
    static void GiveBack(Indicator* indicator);
    // Switches every marker off and frees it.
    void DeactivateAllPooledObjects();

  private:
    Indicator* make();
    bool filled_ = false;
};
