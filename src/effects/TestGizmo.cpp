/*
 * Registers the marker's radius and colour by name, with no behaviour of its own.
 */
#include "effects/TestGizmo.h"

#include "engine/reflection/TypeRegistry.h"

TIPTOE_TYPE(TestGizmo) {
    t.base<engine::Behaviour>()
        .field("radius", &TestGizmo::radius)
        .field("color", &TestGizmo::color);
}
