// A character rig built from scene data: the controller is a field of the scene,
// clips pose parts found by their child name paths, and events reach the scene's
// behaviours by operation name.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/anim/AnimationController.h"
#include "support/SceneWorld.h"

using namespace engine;

// Receives the walk clip's "Footstep" event.
class AnimRigFeet : public Behaviour {
  public:
    int steps = 0;
    void Footstep() { ++steps; }
};
TIPTOE_TYPE(AnimRigFeet) {
    t.base<Behaviour>().op("Footstep", &AnimRigFeet::Footstep);
}

namespace {

constexpr float kDt = 0.125f;

class AnimationRigScene : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("anim");
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(kDt);
    }
};

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(AnimationRigScene, ClipsPoseTheRigsPartsByPathAndReturnThemToRest) {
    LogCapture log;
    ASSERT_TRUE(world.loadSceneNow("Rig"));
    Entity* hero = world.find("Hero");
    ASSERT_TRUE(hero);
    auto* ctl = hero->getComponent<AnimationController>();
    auto* feet = hero->getComponent<AnimRigFeet>();
    ASSERT_TRUE(ctl && ctl->controller() && feet);
    Transform* head = hero->transform().find("Body/Head");
    Transform* leg = hero->transform().find("Body/LegL");
    Transform* body = hero->transform().find("Body");
    Entity* foot = world.createEntity("Foot", leg);
    foot->transform().setLocalPosition({0, -0.5f, 0});

    run(1);
    EXPECT_EQ(ctl->getCurrentClipName(0), "Idle");
    ctl->setFloat("WalkSpeed", 1);
    run(1);  // Walk, 0.125 s in: the leg halfway to 30 degrees, the head a quarter up
    EXPECT_EQ(ctl->getCurrentClipName(0), "Walk");
    EXPECT_NEAR(Quat::angle(leg->localRotation(), Quat::euler(15, 0, 0)), 0, 0.05f);
    expectNear(head->localPosition(), {0, 1.525f, 0});
    // The hero stands at (2, 0, 0) facing +x; a forward swing lifts the foot backwards.
    expectNear(foot->transform().position(), {1.87059f, 0.01704f, 0.2f});

    run(4);  // the event at 0.5 s
    EXPECT_EQ(feet->steps, 1);

    ctl->setBool("Crouch", true);
    run(3);
    EXPECT_EQ(ctl->getCurrentClipName(0), "Crouch");
    expectNear(body->localScale(), {1, 0.5f, 1});
    // Walk's parts are not keyed by the crouch: back to their pose in the scene.
    expectNear(head->localPosition(), {0, 1.5f, 0});
    EXPECT_NEAR(Quat::angle(leg->localRotation(), Quat::identity()), 0, 0.05f);
    EXPECT_EQ(feet->steps, 1);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(AnimationRigScene, SceneNamingABrokenControllerFailsWithBothFilesAndLines) {
    std::string error;
    EXPECT_FALSE(world.loadSceneNow("BrokenRig", &error));
    EXPECT_NE(error.find("BrokenRig.yaml:5: "), std::string::npos) << error;
    EXPECT_NE(error.find("resources/Anim/Bad/UnknownState.controller.yaml:11: unknown state "
                         "\"Wlak\""),
              std::string::npos)
        << error;
    EXPECT_FALSE(world.find("Hero"));
}

}  // namespace
