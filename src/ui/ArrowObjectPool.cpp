/*
 * Publishes the arrow pool through a static reference when it wakes.
 */
#include "ui/ArrowObjectPool.h"

#include "engine/reflection/TypeRegistry.h"

void ArrowObjectPool::Awake() {
    current = this;
}

TIPTOE_TYPE(ArrowObjectPool) {
    t.base<IndicatorObjectPool>();
}
