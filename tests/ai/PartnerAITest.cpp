// The shipped wanderer before two shipped guards: wandering its area, fleeing an
// enemy within its search radius, struck down by "Attack" volumes (also while it
// stands still during an alarm), taken off every cone when it dies, and running
// home to dance at the win.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/FieldOfView.h"
#include "ai/PartnerAI.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// Loads the "Partners" scene for a test and keeps pointers to its game manager, the partner and
// the two guards' cones. A test changes the game by writing GameType or moving entities, advances
// it with frame() or run(), then reads the partner's public fields. Nothing moves on between those
// calls, so a change shows up only after a frame.
class PartnerTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("hazards", {kShippedResources, kGeneratedResources});
        load("Partners");
        gm = world.find("Keepers/Level")->getComponent<GameManager>();
        // Instance is static and outlives a test, so it is pointed at this scene's manager before
        // the first frame runs.
        GameManager::Instance = gm;
        gm->GameType = E_GameType::Starting;
        piglet = world.find("Piglet")->getComponent<PartnerAI>();
        coneA = world.find("GuardA")->getComponent<FieldOfView>();
        coneB = world.find("GuardB")->getComponent<FieldOfView>();
        // A null component ends SetUp here, and gtest then skips the test body, so the tests use
        // these three pointers unchecked.
        ASSERT_TRUE(piglet && coneA && coneB);
        frame();
    }

    void frame() { world.step(0.025f); }
    void run(double seconds) {
        // The margin of 1e-6 in the loop below keeps rounding in the summed time from adding a
        // frame: run(0.1) is four frames of 0.025 s.
        const double end = Time::time + seconds;
        while (Time::time < end - 1e-6) frame();
    }
    Vec3 at() const { return piglet->transform().position(); }
    std::string clip() const {
        return piglet->getComponent<AnimationController>()->currentClip();
    }
    // A striking volume like an enemy's fist, placed where a test wants it.
    Entity* fist(Vec3 p) {
        Entity* e = world.createEntity("Fist");
        e->setTag("Attack");
        e->transform().setPosition(p);
        auto* box = e->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.3f, 0.3f, 0.3f};
        e->addComponent<Rigidbody>()->isKinematic = true;
        return e;
    }
    // Puts the fist on the partner for one frame and takes it far away for the next, so that a
    // second call is a new contact and not the first one lasting longer.
    void strike(Entity* f) {
        f->transform().setPosition(at() + Vec3{0, 0.4f, 0});
        frame();
        f->transform().setPosition({20, 0, 20});
        frame();
    }

    GameManager* gm = nullptr;
    PartnerAI* piglet = nullptr;
    FieldOfView *coneA = nullptr, *coneB = nullptr;
};

TEST_F(PartnerTest, ItStandsStillAtFirstThenWandersInsideItsArea) {
    EXPECT_EQ(piglet->PartnerHP, 2) << "the level's partner health";
    run(1.5);
    EXPECT_LT(std::hypot(at().x, at().z - 8), 0.05f) << "the first pick comes after 2 s";
    run(6);
    EXPECT_EQ(piglet->theAiType, E_PartnerAI_Type::Normal);
    EXPECT_FLOAT_EQ(piglet->changeTime, 0.5f);
    // Both the picked target and the actual position must lie in the area, which reaches 3.3 in x
    // and 2.3 in z to either side of the start at (0, 8).
    for (float v : {piglet->Pos.x, at().x}) EXPECT_TRUE(v >= -3.3f && v <= 3.3f) << v;
    for (float v : {piglet->Pos.z, at().z}) EXPECT_TRUE(v >= 5.7f && v <= 10.3f) << v;
    EXPECT_FLOAT_EQ(piglet->getComponent<AnimationController>()->getFloat("WalkSpeed"), 0.75f);
}

TEST_F(PartnerTest, AnEnemyOnTopOfItSendsItOffTowardsPlusXAndPlusZ) {
    // A body on the enemies' layer that stays exactly where the partner stands.
    Entity* enemy = world.createEntity("Lurker");
    enemy->setLayer(14);
    enemy->addComponent<SphereCollider>()->radius = 0.3f;
    const Vec3 from = at();
    // The enemy is moved onto the partner before every frame, so the offset between them is still
    // zero when the 2 s mark passes.
    while (Time::time < 2.1) {
        enemy->transform().setPosition(at());
        frame();
    }
    ASSERT_EQ(piglet->theAiType, E_PartnerAI_Type::FindNPC);
    EXPECT_FLOAT_EQ(piglet->Dis.magnitude(), 0);
    // A zero offset gives no direction to flee in, yet the target must still lie 1 to 3 units away
    // on both axes; the extra 0.01 allows for float rounding.
    const Vec3 step = piglet->Pos - from;
    EXPECT_TRUE(step.x >= 0.99f && step.x <= 3.01f) << step.x;
    EXPECT_TRUE(step.z >= 0.99f && step.z <= 3.01f) << step.z;
    EXPECT_FLOAT_EQ(piglet->Nav->speed, 4) << "PartnerSpeed + 2";
}

TEST_F(PartnerTest, ItRunsAwayFromAnEnemyWithinItsRadiusAndCalmsDownBeyondIt) {
    Entity* guard = world.find("GuardA");
    // Offset by 1.5 on both axes, the guard is about 2.1 units away. Dis is then positive in x and
    // z, so it points from the enemy to the partner.
    guard->transform().setPosition(at() + Vec3{-1.5f, 0, -1.5f});
    run(0.2);
    EXPECT_EQ(piglet->theAiType, E_PartnerAI_Type::FindNPC);
    EXPECT_GT(piglet->Dis.x, 0);
    EXPECT_GT(piglet->Dis.z, 0);
    guard->transform().setPosition({-15, 0, -15});
    run(0.2);
    EXPECT_EQ(piglet->theAiType, E_PartnerAI_Type::Normal);
}

TEST_F(PartnerTest, TwoStrikesKillItAndEveryConeForgetsIt) {
    // Both guards register it where it stands in front of them.
    piglet->transform().setPosition({0, 0, 3});
    gm->GameType = E_GameType::Start;
    run(0.3);
    // These asserts give the later checks their meaning: a cone that had never registered the
    // partner would also report it as not registered.
    ASSERT_TRUE(coneA->isRegistered("Piglet"));
    ASSERT_TRUE(coneB->isRegistered("Piglet"));
    gm->GameType = E_GameType::Starting;

    Entity* f = fist({20, 0, 20});
    strike(f);
    EXPECT_EQ(piglet->PartnerHP, 1);
    EXPECT_FALSE(piglet->dead());
    strike(f);
    run(0.1);
    EXPECT_TRUE(piglet->dead());
    EXPECT_EQ(piglet->theAiType, E_PartnerAI_Type::Null);
    EXPECT_FALSE(piglet->getComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(coneA->isRegistered("Piglet"));
    EXPECT_FALSE(coneB->isRegistered("Piglet")) << "not only the first enemy's cone";
    run(1);
    EXPECT_EQ(clip(), "Dead");

    // Dead for good: no wander, no run home at the win.
    const Vec3 lying = at();
    gm->GameType = E_GameType::Win;
    run(3);
    EXPECT_LT(Vec3::distance(at(), lying), 0.05f);
    EXPECT_EQ(clip(), "Dead");
}

TEST_F(PartnerTest, StruckDownWhileItStandsStillDuringAnAlarmItDiesAllTheSame) {
    gm->IsTriggetProp = true;
    run(0.5);
    // Null is also the type of a dead partner, so here the type cannot tell standing still from
    // death; dead() has to.
    EXPECT_EQ(piglet->theAiType, E_PartnerAI_Type::Null);
    Entity* f = fist({20, 0, 20});
    strike(f);
    strike(f);
    run(0.1);
    EXPECT_TRUE(piglet->dead());
    // Ending the alarm must not set a partner that died during it going again.
    gm->IsTriggetProp = false;
    run(1);
    EXPECT_TRUE(piglet->dead());
    EXPECT_EQ(clip(), "Dead");
}

TEST_F(PartnerTest, AtTheWinItRunsToItsEndPointAndDancesFacingMinusZ) {
    // The arrival shows Win for one frame; the player's walk-in then reads NULL.
    gm->GameType = E_GameType::Win;
    frame();
    gm->GameType = E_GameType::Null;
    // Win was visible for a single frame, so the partner has to keep to its run home after
    // GameType has gone back to Null.
    run(0.1);
    EXPECT_EQ(piglet->theAiType, E_PartnerAI_Type::SuccessDo);
    EXPECT_FLOAT_EQ(piglet->Nav->speed, 7) << "PartnerSpeed + 5";
    run(4);
    const Vec3 end = world.find("PigletEnd")->transform().position();
    EXPECT_LT(std::hypot(at().x - end.x, at().z - end.z), 0.5f);
    // A forward z below -0.99 means facing within about 8 degrees of minus z.
    EXPECT_LT(piglet->transform().forward().z, -0.99f);
    EXPECT_EQ(clip(), "Dance");
}

}  // namespace
