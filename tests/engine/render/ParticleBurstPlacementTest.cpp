// An effect made and then placed by code bursts where it was placed.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"

using namespace engine;

TEST(ParticleBurstPlacement, TheBurstOfAnEnabledEffectLeavesFromWhereItStandsAtTheNextStep) {
    World world;
    Entity* e = world.createEntity("Sparkle");
    auto* burst = e->addComponent<ParticleBurst>();
    burst->count = 8;
    EXPECT_TRUE(burst->isPlaying());  // under way, though nothing has left yet
    EXPECT_TRUE(burst->particles().empty());
    e->transform().setPosition({5, 1, -2});  // the caller places the new effect
    world.step(0.02f);
    ASSERT_EQ(burst->particles().size(), 8u);
    for (const auto& p : burst->particles())
        EXPECT_LT(Vec3::distance(p.position, {5, 1, -2}), 1e-4f);
    world.step(0.02f);
    EXPECT_GT(Vec3::distance(burst->particles()[0].position, {5, 1, -2}), 0);
}

TEST(ParticleBurstPlacement, AnEffectSwitchedOffBeforeItsFirstStepWaitsForItsNextEnable) {
    World world;
    Entity* e = world.createEntity("Flash");
    auto* burst = e->addComponent<ParticleBurst>();
    e->setActive(false);
    EXPECT_FALSE(burst->isPlaying());
    world.step(0.02f);
    EXPECT_TRUE(burst->particles().empty());
    e->setActive(true);
    world.step(0.02f);
    EXPECT_EQ(burst->particles().size(), size_t(burst->count));
}
