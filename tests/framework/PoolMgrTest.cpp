// Pools of switched-off entities: oldest first, named after the pool, at the scene root.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/core/World.h"
#include "framework/PoolMgr.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

class PoolMgrTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("framework");
        load("Empty");
    }
    // Asks the pool and steps until the answer comes (at most a few frames).
    Entity* get(const std::string& name, int* framesTaken = nullptr) {
        Entity* got = nullptr;
        bool answered = false;
        pools.GetObj(name, [&](Entity* e) {
            got = e;
            answered = true;
        });
        int frames = 0;
        while (!answered && frames < 5) {
            world.step(0.02f);
            ++frames;
        }
        EXPECT_TRUE(answered);
        if (framesTaken) *framesTaken = frames;
        return got;
    }

    PoolMgr& pools = PoolMgr::GetInstance();
};

TEST_F(PoolMgrTest, EmptyPoolLoadsANewEntityThatComesBackOnAtTheRoot) {
    int frames = -1;
    Entity* crate = get("Props/Crate", &frames);
    ASSERT_NE(crate, nullptr);
    EXPECT_GT(frames, 0);  // loaded, so on a later frame
    EXPECT_EQ(crate->name(), "Props/Crate");

    crate->transform().setPosition({4, 0, 0});
    pools.PushObj("Props/Crate", crate);
    EXPECT_FALSE(crate->activeSelf());
    ASSERT_TRUE(pools.poolObj);
    EXPECT_EQ(pools.poolObj->name(), "Pool");
    Transform* father = crate->transform().parent();
    ASSERT_NE(father, nullptr);
    EXPECT_EQ(father->entity().name(), "Props/Crate");
    EXPECT_EQ(father->parent(), &pools.poolObj->transform());

    EXPECT_EQ(get("Props/Crate", &frames), crate);
    EXPECT_EQ(frames, 0);  // at once
    EXPECT_TRUE(crate->activeInHierarchy());
    EXPECT_EQ(crate->transform().parent(), nullptr);
    EXPECT_EQ(crate->scene(), &world.activeScene());
    EXPECT_FLOAT_EQ(crate->transform().position().x, 4.0f);
}

TEST_F(PoolMgrTest, PoolHandsOutOldestFirstAndEachEntityOnce) {
    Entity* a = world.createEntity("Coin A");
    Entity* b = world.createEntity("Coin B");
    Entity* c = world.createEntity("Coin C");
    pools.PushObj("Props/Crate", a);
    pools.PushObj("Props/Crate", b);
    pools.PushObj("Props/Crate", b);  // pushed twice while idle: still one entry
    pools.PushObj("Props/Crate", c);
    pools.PushObj("Props/Crate", nullptr);
    // The pool's parent bears the name of the first entity pushed.
    EXPECT_EQ(a->transform().parent()->entity().name(), "Coin A");
    EXPECT_EQ(get("Props/Crate"), a);
    EXPECT_EQ(get("Props/Crate"), b);
    EXPECT_EQ(get("Props/Crate"), c);
    Entity* fresh = get("Props/Crate");  // empty again: a new one is loaded
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh != a && fresh != b && fresh != c);
}

TEST_F(PoolMgrTest, PoolsGoWithTheirSceneAndWorkAgainInTheNext) {
    Entity* first = world.createEntity("Crate");
    pools.PushObj("Props/Crate", first);
    world.loadScene("WithMarker");
    world.step(0.02f);
    EXPECT_FALSE(pools.poolObj);

    Entity* loaded = get("Props/Crate");  // the idle entity went with its scene
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "Props/Crate");
    pools.PushObj("Props/Crate", loaded);
    ASSERT_TRUE(pools.poolObj);
    EXPECT_EQ(loaded->transform().parent()->parent(), &pools.poolObj->transform());
    EXPECT_EQ(get("Props/Crate"), loaded);
}

TEST_F(PoolMgrTest, ClearForgetsThePoolsAndMissingTemplatesGiveNothing) {
    Entity* a = world.createEntity("Crate");
    pools.PushObj("Props/Crate", a);
    pools.Clear();
    EXPECT_TRUE(pools.poolDic.empty());
    EXPECT_FALSE(pools.poolObj);
    EXPECT_NE(get("Props/Crate"), a);
    EXPECT_NE(world.find("Pool"), nullptr);  // left to the scene

    LogCapture log;
    EXPECT_EQ(get("Props/Nothing"), nullptr);
    EXPECT_EQ(log.count("\"Props/Nothing\""), 1);
}

}  // namespace
