/*
 * Hides every candidate model in Awake, then reveals one random survivor in Start and copies its
 * name to the entity.
 */
#include "level/FruitRandomGen.h"

#include "engine/core/Entity.h"
#include "engine/math/Random.h"
#include "engine/reflection/TypeRegistry.h"

void FruitRandomGen::Awake() {
    for (auto& model : gameObjects)
        if (model) model->setActive(false);
}

void FruitRandomGen::Start() {
    // Entries whose entity has gone are left out of the draw.
    std::vector<engine::Entity*> models;
    for (auto& model : gameObjects)
        if (model) models.push_back(model.get());
    if (models.empty()) return;
    // The upper bound is excluded, so three models draw index 0, 1 or 2; an empty list has already
    // returned.
    engine::Entity* chosen = models[engine::Random::range(0, static_cast<int>(models.size()))];
    chosen->setActive(true);
    entity().setName(chosen->name());
}

TIPTOE_TYPE(FruitRandomGen) {
    t.base<engine::Behaviour>().field("gameObjects", &FruitRandomGen::gameObjects);
}
