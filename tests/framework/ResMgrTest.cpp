// Loading by resource path at once and over later frames.
#include <gtest/gtest.h>

#include "engine/data/Bitmap.h"
#include "engine/services/Log.h"
#include "engine/core/World.h"
#include "framework/ResMgr.h"
#include "support/SceneWorld.h"

using namespace engine;

// Gives each test the framework assets and an empty scene, so that what it finds there was loaded
// by the test itself.
class ResMgrTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("framework");
        load("Empty");
    }
};

TEST_F(ResMgrTest, LoadGivesAFreshInstanceOfATemplateEachTime) {
    Entity* a = ResMgr::GetInstance().Load<Entity>("Props/Crate");
    Entity* b = ResMgr::GetInstance().Load<Entity>("Props/Crate");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Crate");
    EXPECT_EQ(a->transform().parent(), nullptr);
    // The instance keeps the position stored in its template; loading does not move it to the
    // origin.
    EXPECT_FLOAT_EQ(a->transform().position().y, 2.0f);
    ASSERT_EQ(a->transform().childCount(), 1);
}

TEST_F(ResMgrTest, AsyncLoadCallsBackOnceOnALaterFrameAndSurvivesASceneLoad) {
    int calls = 0;
    Ref<Entity> got;
    ResMgr::GetInstance().LoadAsync<Entity>("Props/Crate", [&](Entity* e) {
        ++calls;
        got = e;
    });
    EXPECT_EQ(calls, 0);  // never within the asking call
    // The scene is replaced while the load is still pending, so the request must not depend on the
    // scene in which it was made.
    ASSERT_TRUE(world.loadSceneNow("WithMarker"));
    // More steps than the load needs, so a second callback would be counted as well.
    for (int i = 0; i < 4; ++i) world.step(0.02f);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);  // made in the scene that is active when it arrives
    EXPECT_EQ(got->name(), "Crate");
}

TEST_F(ResMgrTest, MissingOrEscapingPathsGiveNothingAndOneWarning) {
    LogCapture log;
    EXPECT_EQ(ResMgr::GetInstance().Load<Entity>("Props/Nothing"), nullptr);
    EXPECT_EQ(ResMgr::GetInstance().Load<Bitmap>("../settings"), nullptr);
    bool called = false;
    ResMgr::GetInstance().LoadAsync<Entity>("Props/Nothing", [&](Entity* e) {
        called = true;
        EXPECT_EQ(e, nullptr);
    });
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_TRUE(called);
    // Load and LoadAsync each report the missing template once, which makes two; the refused path
    // has its own message below.
    EXPECT_EQ(log.count("ResMgr: nothing loaded from \"Props/Nothing\""), 2);
    EXPECT_EQ(log.count("leaves the assets folder"), 1);
}
