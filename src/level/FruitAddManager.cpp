/*
 * Turns drop requests into fruit instances under a shared container, with a counter that caps
 * them.
 */
#include "level/FruitAddManager.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/math/Random.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "framework/ResMgr.h"

void FruitAddManager::DropSomething(const std::string& dropName) {
    // Counted before the other checks, so requests that fail for want of a container or template
    // also use up the allowance. Request 50 passes, request 51 returns.
    if (++testXCount > kMaxDrops) return;
    if (!dropPos) {
        noContainer_.error([this] {
            return "FruitAddManager on \"" + entity().path() +
                   "\": no dropPos is set; fruit is not dropped";
        });
        return;
    }
    engine::Entity* fruit = ResMgr::GetInstance().Load<engine::Entity>(dropName);
    if (!fruit) return;
    fruit->transform().setParent(&dropPos->transform(), false);
    // On a 0.1 grid: x and y in -0.2..0.1, z in -0.1..0.1 (integer ranges exclude the top).
    int a = engine::Random::range(-2, 2);
    int b = engine::Random::range(-2, 2);
    int c = engine::Random::range(-1, 2);
    // Local to dropPos, hence set after parenting: draws of -2, 1 and 0 give (-0.2, 0.1, 0).
    fruit->transform().setLocalPosition({0.1f * a, 0.1f * b, 0.1f * c});
}

TIPTOE_TYPE(FruitAddManager) {
    t.base<engine::Behaviour>()
        .field("dropPos", &FruitAddManager::dropPos)
        .field("testXCount", &FruitAddManager::testXCount).range(0, 10000);
}
