/*
 * Makes marker copies from a template, lends them out and takes them back. GetPooledObject hands
 * out the first free marker or grows the pool through make(), and GiveBack frees it again. The
 * marker's in-use flag, not its visibility, decides whether it is free.
 */
#include "ui/IndicatorObjectPool.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"

void IndicatorObjectPool::Start() {
    // Start can run twice, from GetPooledObject and as the first-frame call; without this flag the
    // pool would be filled twice.
    if (filled_) return;
    filled_ = true;
    for (int i = 0; i < pooledAmount; ++i)
        if (!make()) break;
}

Indicator* IndicatorObjectPool::make() {
    if (!pooledObject) return nullptr;
    engine::Entity* e = pooledObject->instantiate(world(), &transform());
    auto* indicator = e ? e->getComponent<Indicator>() : nullptr;
    if (!indicator) {
        engine::Log::error("pool \"" + entity().path() + "\": its template has no Indicator");
        pooledObject.reset();  // reported once; nothing more is made from it
        return nullptr;
    }
    e->setActive(false);
    pooledObjects.emplace_back(indicator);
    return indicator;
}

Indicator* IndicatorObjectPool::GetPooledObject() {
    Start();  // a manager that asks before the pool's first frame still gets markers
    for (engine::Ref<Indicator>& m : pooledObjects)
        if (m && !m->inUse()) {
            m->setInUse(true);
            return m.get();
        }
    // With two markers, both in use, a third request ends here unless the pool may grow.
    if (!willGrow) return nullptr;
    Indicator* m = make();
    if (m) m->setInUse(true);
    return m;
}

void IndicatorObjectPool::GiveBack(Indicator* indicator) {
    // Lets DeactivateAllPooledObjects pass entries whose reference is empty.
    if (!indicator) return;
    indicator->Activate(false);
    indicator->setInUse(false);
}

void IndicatorObjectPool::DeactivateAllPooledObjects() {
    // This frees markers that targets may still hold; holders must drop their pointers, or the
    // next request lends the same marker twice.
    for (engine::Ref<Indicator>& m : pooledObjects) GiveBack(m.get());
}

TIPTOE_TYPE(IndicatorObjectPool) {
    t.base<engine::Behaviour>()
        .field("pooledObject", &IndicatorObjectPool::pooledObject)
        .field("pooledAmount", &IndicatorObjectPool::pooledAmount).range(0, 1000)
        .field("willGrow", &IndicatorObjectPool::willGrow)
        .op("DeactivateAllPooledObjects", &IndicatorObjectPool::DeactivateAllPooledObjects);
}
