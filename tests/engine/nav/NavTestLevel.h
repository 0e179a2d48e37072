/*
 * Gives navigation tests a fixture that owns one world, with helpers that fill it with surfaces,
 * blocks, obstacles and agents. A test places its geometry, calls build() to rebuild that world's
 * navigation data, then advances time with step or stepUntil. Both advance by the same fixed kDt,
 * so a frame count stands for a fixed span of simulated time.
 */
#pragma once
// Small levels built in code for the navigation tests.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlock.h"
#include "engine/nav/NavLink.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavSystem.h"

namespace navtest {

using namespace engine;

inline constexpr float kDt = 1.0f / 60.0f;

class NavLevel : public ::testing::Test {
  protected:
    World world;

    Entity* ground(Vec3 center, Vec3 size) {
        Entity* e = world.createEntity("Ground");
        e->transform().setPosition(center);
        e->addComponent<NavSurface>()->size = size;
        return e;
    }
    Entity* wall(Vec3 center, Vec3 size) {
        Entity* e = world.createEntity("Wall");
        e->transform().setPosition(center);
        e->addComponent<NavBlock>()->size = size;
        return e;
    }
    NavObstacle* door(Vec3 center, Vec3 size) {
        Entity* e = world.createEntity("Door");
        e->transform().setPosition(center);
        auto* o = e->addComponent<NavObstacle>();
        o->size = size;
        return o;
    }
    NavAgent* agent(const std::string& name, Vec3 at) {
        Entity* e = world.createEntity(name);
        e->transform().setPosition(at);
        return e->addComponent<NavAgent>();
    }
    NavSystem& nav() { return NavSystem::of(world); }
    void build() { ASSERT_TRUE(nav().rebuild()); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(kDt);
    }
    // Steps until `done` holds or `maxFrames` pass; returns whether it held.
    template <typename F>
    bool stepUntil(F done, int maxFrames = 1200) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // the last return sees the state left by the final step. The default of 1200 frames at
        // 1/60 s allows 20 simulated seconds.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.step(kDt);
        }
        return done();
    }
};

}  // namespace navtest
