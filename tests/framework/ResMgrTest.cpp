// Loading by resource path at once and over later frames.
#include <gtest/gtest.h>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ProjectSettings.h"
#include "engine/Resources.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "framework/ResMgr.h"

using namespace engine;

class ResMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::setAssetsRoot(TIPTOE_FIXTURES_DIR "/framework");
        ProjectSettings::instance().load(TIPTOE_FIXTURES_DIR "/framework/settings.yaml");
        SceneLoader::install(world);
        ASSERT_TRUE(world.loadSceneNow("Empty"));
    }
    World world;
};

TEST_F(ResMgrTest, LoadGivesAFreshInstanceOfATemplateEachTime) {
    Entity* a = ResMgr::GetInstance().Load<Entity>("Props/Crate");
    Entity* b = ResMgr::GetInstance().Load<Entity>("Props/Crate");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Crate");
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(a->transform().position().y, 2.0f);
    ASSERT_EQ(a->transform().childCount(), 1);
}

TEST_F(ResMgrTest, AsyncLoadCallsBackOnceOnALaterFrameAndSurvivesASceneLoad) {
    int calls = 0;
    std::string name;
    Ref<Entity> got;
    ResMgr::GetInstance().LoadAsync<Entity>("Props/Crate", [&](Entity* e) {
        ++calls;
        name = e ? e->name() : "";
        got = e;
    });
    EXPECT_EQ(calls, 0);  // never within the asking call
    world.loadScene("WithMarker");
    for (int i = 0; i < 4; ++i) world.step(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(name, "Crate");
    // Made in the scene being left, so the switch at the end of that frame removed it.
    EXPECT_FALSE(got);
}

TEST_F(ResMgrTest, MissingOrEscapingPathsGiveNothingAndOneWarning) {
    LogCapture log;
    EXPECT_EQ(ResMgr::GetInstance().Load<Entity>("Props/Nothing"), nullptr);
    EXPECT_EQ(ResMgr::GetInstance().Load<Image>("../settings"), nullptr);
    bool called = false;
    ResMgr::GetInstance().LoadAsync<Entity>("Props/Nothing", [&](Entity* e) {
        called = true;
        EXPECT_EQ(e, nullptr);
    });
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_TRUE(called);
    EXPECT_EQ(log.count("ResMgr: nothing loaded from \"Props/Nothing\""), 2);
    EXPECT_EQ(log.count("leaves the assets folder"), 1);
}
