// The shipped guard on open ground: standing before the start, the patrol, the
// chase and the strike, hiding in grass, the icon, dropped targets, the charge at a
// puzzle, the dance, the killing hazard, doors, grass and the blade.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ai/EnemyAI.h"
#include "ai/FieldOfView.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "engine/services/Trace.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "player/PlayerControllor.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

class PatrolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::setAssetsRoot(TIPTOE_FIXTURES_DIR "/ai");
        Resources::addResourceRoot(TIPTOE_ASSETS_DIR "/resources");
        Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
        ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
        SceneLoader::install(world);
        std::string error;
        ASSERT_TRUE(world.loadSceneNow(scene, &error)) << error;
        traceId = Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
        });
        guard = world.find("Guard")->getComponent<EnemyAI>();
        cone = world.find("Guard")->getComponent<FieldOfView>();
        player = world.find("Player")->getComponent<PlayerControllor>();
        gm = world.find("Keepers/Level")->getComponent<GameManager>();
        ASSERT_TRUE(guard && cone && player && gm);
        GameManager::Instance = gm;
        gm->GameType = E_GameType::Starting;
        frame();
        ASSERT_EQ(PlayerControllor::Instance.get(), player);
    }
    void TearDown() override { Trace::removeListener(traceId); }

    void frame(float dt = 1.0f / 60) { world.step(dt); }
    void run(double seconds) {
        const double end = Time::time + seconds;
        while (Time::time < end - 1e-6) frame();
    }
    // Frames until `done` holds, at most `seconds` of game time; whether it did.
    template <class F>
    bool runUntil(F done, double seconds) {
        const double end = Time::time + seconds;
        while (Time::time < end) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void placePlayer(Vec3 p) { player->transform().setPosition(p); }
    Vec3 guardAt() const { return guard->transform().position(); }
    bool iconShown() const { return guard->TipImage && guard->TipImage->entity().activeSelf(); }
    const Bitmap* iconPicture() const { return guard->TipImage->material()->picture.get(); }
    bool handsOn() const {
        return guard->Lhand->getComponent<BoxCollider>()->enabled() &&
               guard->Rhand->getComponent<BoxCollider>()->enabled();
    }
    float walkSpeed() const { return guard->Ani->getFloat("WalkSpeed"); }
    int count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    // The player in plain view 3.5 m ahead, registered by the next scan.
    void showPlayer() {
        placePlayer({0, 0, 3.5f});
        frame();
        frame();
        ASSERT_TRUE(cone->isRegistered("Player"));
    }

    std::string scene = "Patrol";
    World world;
    EnemyAI* guard = nullptr;
    FieldOfView* cone = nullptr;
    PlayerControllor* player = nullptr;
    GameManager* gm = nullptr;
    std::vector<std::string> sounds;
    int traceId = 0;
};

// The same ground with a low wall to vault 4.5 m ahead of the guard.
class WallPatrolTest : public PatrolTest {
  protected:
    WallPatrolTest() { scene = "PatrolWall"; }
};

TEST_F(PatrolTest, BeforeTheStartTheGuardStandsStillWithItsBodyVolumeOff) {
    gm->GameType = E_GameType::Start;
    showPlayer();  // seen all the same: the cone does not ask the level
    run(1.5);
    EXPECT_TRUE(guard->CurState(E_AI_Type::Null));
    EXPECT_FLOAT_EQ(walkSpeed(), 0);
    EXPECT_FALSE(guard->getComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(handsOn());
    EXPECT_LT(guardAt().magnitude(), 0.05f);
}

TEST_F(PatrolTest, ThePatrolHeadsForTheOriginUntilItPicksPointsOfItsRectangleEveryTwoSeconds) {
    run(0.5);
    EXPECT_TRUE(guard->CurState(E_AI_Type::Normal));
    EXPECT_EQ(guard->Dis, Vec3::zero());
    EXPECT_FLOAT_EQ(GameDate::Instance->EnemySpeed, 0.7f);
    EXPECT_FLOAT_EQ(guard->Nav->speed, 0.7f);
    EXPECT_NEAR(walkSpeed(), 0.5f - 0.5f * 5 / 60, 1e-4f);  // blend(0.5, 0) at 60 frames a second
    EXPECT_FALSE(guard->getComponent<FieldOfView>()->targets.size());

    std::vector<Vec3> picks;
    run(1.6);  // past 2 s: the first pick
    for (int i = 0; i < 5; ++i) {
        picks.push_back(guard->Dis);
        run(2);
    }
    for (const Vec3& p : picks) {
        EXPECT_GE(p.x, -3);
        EXPECT_LE(p.x, 3);
        EXPECT_GE(p.z, -2);
        EXPECT_LE(p.z, 2);
        EXPECT_FLOAT_EQ(p.y, guardAt().y);
    }
    for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]);
    EXPECT_GT(guardAt().magnitude(), 0.2f);  // it walked
}

TEST_F(PatrolTest, ASeenPlayerIsChasedAndStruckWithTheExclamationAndARedCone) {
    showPlayer();
    frame();
    EXPECT_TRUE(guard->CurState(E_AI_Type::FindPlayer));
    EXPECT_TRUE(guard->isSetA);
    EXPECT_EQ(guard->NearObj.get(), &player->entity());
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(iconPicture(), guard->gantanhao.get());
    EXPECT_TRUE(gm->IsChangeEnvironmentLight);
    EXPECT_FLOAT_EQ(guard->Nav->speed, GameDate::Instance->EnemyAddSpeed);
    EXPECT_FLOAT_EQ(guard->Nav->stoppingDistance, guard->stopDistance);
    const Rgba cone = world.find("Guard/ViewVisual")->getComponent<MeshRenderer>()->colour();
    EXPECT_GT(cone.r, 0.9f);
    EXPECT_LT(cone.g, 0.4f);

    // It closes in, stops within reach and swings; a fist reaches the player.
    ASSERT_TRUE(runUntil([&] { return guard->CurState(E_AI_Type::Attack); }, 5));
    EXPECT_LE(Vec3::distance(guardAt(), player->transform().position()), guard->stopDistance);
    EXPECT_TRUE(handsOn());
    EXPECT_TRUE(runUntil([&] { return player->gap > 0; }, 3)) << "no swing reached the player";
}

TEST_F(PatrolTest, CrouchingInGrassTurnsTheChaseBackToPatrolAtOnceAndLeavingItDoesNot) {
    showPlayer();
    frame();
    ASSERT_TRUE(guard->CurState(E_AI_Type::FindPlayer));
    player->InGrass = true;
    player->HideMyself(true);
    ASSERT_TRUE(runUntil([&] { return player->HandleCrouch(); }, 1));
    frame();
    EXPECT_TRUE(guard->CurState(E_AI_Type::Normal));
    EXPECT_FLOAT_EQ(guard->Nav->speed, 0.7f);
    EXPECT_TRUE(cone->isRegistered("Player"));         // still registered...
    EXPECT_EQ(iconPicture(), guard->gantanhao.get());  // ...so the "!" stays
    run(1);
    EXPECT_TRUE(guard->CurState(E_AI_Type::Normal));

    player->InGrass = false;  // crouched, but out in the open
    frame();
    EXPECT_TRUE(guard->CurState(E_AI_Type::FindPlayer) || guard->CurState(E_AI_Type::Attack));
}

TEST_F(PatrolTest, TheQuestionMarkShowsForTwoSecondsAndASightingMeanwhileKeepsTheExclamation) {
    showPlayer();
    frame();
    ASSERT_TRUE(guard->isSetA);
    auto loseSight = [&] {
        placePlayer({0, 0, -8});
        cone->forgetAll();
        frame();
    };
    loseSight();
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(iconPicture(), guard->wenhao.get());
    EXPECT_TRUE(guard->tipPending());
    run(1);
    // Seen again before the question mark timed out: the timeout is called off.
    showPlayer();
    frame();
    EXPECT_FALSE(guard->tipPending());
    run(1.5);  // past the 2 s of the first "?"
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(iconPicture(), guard->gantanhao.get());

    loseSight();
    const double lost = Time::time;
    run(1.9);
    EXPECT_TRUE(iconShown());
    run(lost + 2.05 - Time::time);
    EXPECT_FALSE(iconShown());
    EXPECT_FALSE(guard->isSetA);
}

TEST_F(PatrolTest, ADeadOrTraversingPlayerIsLetGoAndAPartnerIsNotTakenForThePlayer) {
    showPlayer();
    player->PlayerHP = 0;
    guard->SetAI_Type();  // the decision alone: the frame's scan would see the player again
    EXPECT_FALSE(cone->isRegistered("Player"));
    EXPECT_FALSE(guard->Nav->enabled());
    player->PlayerHP = 3;
    placePlayer({0, 0, -8});
    frame();
    EXPECT_TRUE(guard->Nav->enabled());  // back on at the next decision

    // A partner carries no player controller: it is chased, never read as one.
    world.find("Partner")->transform().setPosition({0, 0, 3});
    frame();
    frame();
    ASSERT_TRUE(cone->isRegistered("Partner"));
    EXPECT_TRUE(guard->CurState(E_AI_Type::FindPlayer));
    EXPECT_EQ(guard->NearObj->name(), "Partner");
    EXPECT_TRUE(guard->Nav->enabled());

    // While the player vaults or crawls everyone is let go and the agent stays off.
    player->isJumpAndCrawling = true;
    guard->SetAI_Type();
    EXPECT_FALSE(cone->isRegistered("Partner"));
    EXPECT_FALSE(guard->Nav->enabled());
    const Vec3 stood = guardAt();
    run(0.5);
    EXPECT_FALSE(guard->Nav->enabled());
    EXPECT_EQ(guardAt(), stood);
}

TEST_F(PatrolTest, AtAPuzzleTheGuardChargesAtThePlayerUnseenAndStrikesWithinReach) {
    placePlayer({0, 0, -5});  // behind it: never seen
    gm->IsTriggetProp = true;
    frame();
    EXPECT_TRUE(guard->CurState(E_AI_Type::FindPropPlayer));
    EXPECT_FLOAT_EQ(guard->Nav->speed, 2.5f);
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(iconPicture(), guard->gantanhao.get());
    EXPECT_TRUE(cone->targets.empty());
    ASSERT_TRUE(runUntil([&] { return guard->CurState(E_AI_Type::Attack); }, 4));
    EXPECT_LE(Vec3::distance(guardAt(), player->transform().position()), guard->stopDistance);
    EXPECT_TRUE(handsOn());
}

TEST_F(PatrolTest, ALostLevelMakesItDanceInPlaceAndAKillingHazardStopsItForGood) {
    gm->GameType = E_GameType::Lose;
    run(0.5);
    EXPECT_TRUE(guard->CurState(E_AI_Type::Dance));
    EXPECT_FALSE(guard->Nav->enabled());
    EXPECT_EQ(guard->Ani->getCurrentStateName(0), "Dance");

    gm->GameType = E_GameType::Starting;
    Entity* hazard = world.find("Hazard");
    hazard->transform().setPosition(guardAt());
    hazard->setActive(true);
    frame();
    EXPECT_TRUE(gm->IsEnemyDie);
    EXPECT_FALSE(guard->Nav->enabled());
    const Vec3 stood = guardAt();
    showPlayer();
    run(1);
    EXPECT_TRUE(guard->CurState(E_AI_Type::Null));
    EXPECT_EQ(guardAt(), stood);
}

TEST_F(PatrolTest, TheNearestDoorWinsWithTiesToTheEarlierAndNoDoorsGiveNone) {
    EXPECT_EQ(guard->FindNearDoor(), nullptr);
    GameDate::Instance->ListDoors = {world.find("Door"), world.find("Door2")};
    EXPECT_EQ(guard->FindNearDoor(), world.find("Door"));  // both 5 m away
    world.find("Door2")->transform().setPosition({-4, 0, 0});
    EXPECT_EQ(guard->FindNearDoor(), world.find("Door2"));
}

TEST_F(PatrolTest, InGrassThePatrolHidesItsBodyAndTheFlagDropsWhenTheTileIsCut) {
    LogCapture log;
    Entity* grass = world.find("Grass");
    grass->transform().setPosition(guardAt());
    frame();
    EXPECT_TRUE(guard->_inGrass);
    EXPECT_TRUE(guard->CurState(E_AI_Type::Normal));
    EXPECT_FALSE(guard->body->activeSelf());
    EXPECT_FALSE(guard->head->activeSelf());

    grass->setActive(false);  // cut: no exit report
    frame();
    EXPECT_FALSE(guard->_inGrass);
    EXPECT_EQ(log.count("_inGrass false"), 1);
    EXPECT_TRUE(guard->body->activeSelf());
    EXPECT_TRUE(guard->head->activeSelf());
}

TEST_F(PatrolTest, CuttingShowsTheBladeWithTheHitSoundAndTheBladeCutsTheTileItTouches) {
    LogCapture log;
    Entity* grass = world.find("Grass");
    grass->transform().setPosition({0, 0, 1.6f});  // in front, clear of the guard's body
    frame();
    ASSERT_FALSE(guard->_inGrass);
    guard->CutGrass();
    EXPECT_EQ(log.count("cutGrass"), 1);
    EXPECT_TRUE(guard->cutGrass->activeSelf());
    run(0.1);
    EXPECT_EQ(count("Music/Sound/hit"), 1);
    EXPECT_EQ(log.count("Blade cut"), 1);
    EXPECT_FALSE(grass->activeSelf());
    Entity* left = world.find("GrassCut");
    ASSERT_NE(left, nullptr);
    EXPECT_LT(Vec3::distance(left->transform().position(), {0, 0, 1.6f}), 1e-4f);
    run(0.85);
    EXPECT_FALSE(guard->cutGrass->activeSelf());
}

TEST_F(WallPatrolTest, NoStrikeLandsWhileThePlayerVaultsAndStrikesLandAgainAfterwards) {
    // Seen with the low wall 0.65 m behind: chased and struck.
    showPlayer();
    ASSERT_TRUE(runUntil([&] { return player->gap > 0; }, 6)) << "no swing reached the player";
    const double struck = player->gap;
    const int hp = player->PlayerHP;
    run(1.3);  // past the cool-down: the next fist to land would count

    // Up against the wall, still facing it: the vault starts, and for its whole
    // length no state strikes and no swing counts.
    placePlayer({0, 0, 3.85f});
    frame();
    ASSERT_TRUE(player->IsJump());
    while (player->IsJump()) {
        EXPECT_FALSE(guard->CurState(E_AI_Type::Attack));
        frame();
    }
    EXPECT_EQ(player->gap, struck);
    EXPECT_EQ(player->PlayerHP, hp);
    EXPECT_GT(player->transform().position().z, 5.0f);  // over the wall

    // On the far side it is seen again, chased round the wall and struck.
    EXPECT_TRUE(runUntil([&] { return player->gap > struck; }, 12));
}

}  // namespace
