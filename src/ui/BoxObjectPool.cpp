/*
 * Publishes the box pool through a static reference when it wakes.
 */
#include "ui/BoxObjectPool.h"

#include "engine/reflection/TypeRegistry.h"

void BoxObjectPool::Awake() {
    current = this;
}

TIPTOE_TYPE(BoxObjectPool) {
    t.base<IndicatorObjectPool>();
}
