// The shipped hazards on open ground: the alarm zone, the warning lamps, the
// ambush trigger, the model swap, the poison spot and the swamp, each met by the
// shipped player as the physics steps report it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ai/EnemyAI.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Log.h"
#include "engine/services/Trace.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "level/ActiveEnemy.h"
#include "level/Warninglight.h"
#include "player/PlayerControllor.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// Steps a small hazard scene frame by frame and checks what each hazard does to the player, the
// manager's flags, the lamps and a sleeping guard. Setup loads the scene, makes the level's
// manager the current Instance and marks the level started and loaded before the first frame; the
// player and the game data are fetched after it. Tests then teleport the player and let the
// physics steps report the contact, moving time only through frame(). Sounds reach a shared list
// through a trace listener.
class HazardsTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("hazards", {kShippedResources, kGeneratedResources});
        traceId = Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
        });
        load("Hazards");
        gm = world.find("Keepers/Level")->getComponent<GameManager>();
        GameManager::Instance = gm;
        gm->GameType = E_GameType::Starting;
        gm->IsloadingEnd = true;
        frame();
        player = PlayerControllor::Instance.get();
        date = GameDate::Instance.get();
        ASSERT_TRUE(player && date);
    }
    // The listener captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { Trace::removeListener(traceId); }

    // A frame of 0.025 s holds at least one physics step.
    void frame() { world.step(0.025f); }
    void run(double seconds) {
        // The 1e-6 slack absorbs rounding in the summed time: run(0.5) takes 20 frames of 0.025 s,
        // not a stray 21st.
        const double end = Time::time + seconds;
        while (Time::time < end - 1e-6) frame();
    }
    void placePlayer(Vec3 p) {
        player->transform().setPosition(p);
        frame();
    }
    void away() { placePlayer({0, 0, -12}); }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
    bool lightShown(const std::string& lamp) const {
        return world.find("Lamps/" + lamp + "/Light")->activeSelf();
    }

    GameManager* gm = nullptr;
    PlayerControllor* player = nullptr;
    GameDate* date = nullptr;
    std::vector<std::string> sounds;
    LogCapture log;
    int traceId = 0;
};

TEST_F(HazardsTest, TheAlarmCallsTheChargeOnEntryLowersItOnExitAndIgnoresAQuickReturn) {
    run(2);  // more than 1.6 s since the zone's start
    placePlayer({0, 0, 6});
    EXPECT_TRUE(gm->IsTriggetProp);
    EXPECT_TRUE(log.contains("PlayerControllor.Instance.InGrass==False"));
    // The grass tile lies inside the zone: every physics step there takes the cover.
    for (int i = 0; i < 10; ++i) {
        // Set again on each pass; otherwise the first clearing would satisfy the other nine
        // checks.
        player->InGrass = true;
        frame();
        EXPECT_FALSE(player->InGrass);
    }
    away();
    EXPECT_FALSE(gm->IsTriggetProp);

    // Back within 1.6 s of the entry that counted: no alarm, though the cover still goes.
    placePlayer({0, 0, 6});
    // Ten frames in the zone, one away and one back make this about 0.3 s after the counted entry.
    EXPECT_FALSE(gm->IsTriggetProp);
    player->InGrass = true;
    frame();
    EXPECT_FALSE(player->InGrass);
    away();

    // Long enough to pass 1.6 s whether measured from the counted entry or from the ignored
    // return.
    run(1.7);
    placePlayer({0, 0, 6});
    EXPECT_TRUE(gm->IsTriggetProp) << "a later entry counts again";
}

TEST_F(HazardsTest, ACrouchInTheGrassInsideTheZoneDoesNotHideThePlayerFromTheCharge) {
    Entity* guardEntity = world.find("HiddenGuard");
    guardEntity->setActive(true);
    auto* guard = guardEntity->getComponent<EnemyAI>();
    run(2);
    // Cover is given before the zone is entered, so the zone itself has to take it away.
    player->HideMyself(true);
    placePlayer({0, 0, 6});
    run(0.5);
    // Without a real crouch, the guard's charge below would say nothing about hiding.
    ASSERT_TRUE(player->HandleCrouch());
    EXPECT_FALSE(player->InGrass);
    EXPECT_TRUE(guard->CurState(E_AI_Type::FindPropPlayer));
}

TEST_F(HazardsTest, TheLampsLightWithOneAlarmSoundPerAlertAndGoOutWhenEitherFlagDrops) {
    EXPECT_FALSE(lightShown("LampW"));
    EXPECT_FALSE(lightShown("LampE"));
    EXPECT_TRUE(world.find("Lamps/LampW/Glass")->activeSelf()) << "only the light is switched";

    // Before the level has loaded nothing follows the flags.
    gm->IsloadingEnd = false;
    gm->IsChangeEnvironmentLight = gm->IsNpcFindPlayer = true;
    frame();
    EXPECT_FALSE(lightShown("LampW"));
    gm->IsloadingEnd = true;

    for (int alert = 1; alert <= 2; ++alert) {
        for (int i = 0; i < 30; ++i) {
            // Both flags are raised before every frame, so the alert holds for all 30 and a sound
            // per frame would show in the count.
            gm->IsChangeEnvironmentLight = gm->IsNpcFindPlayer = true;
            frame();
        }
        EXPECT_TRUE(lightShown("LampW") && lightShown("LampE"));
        EXPECT_EQ(count("Music/Sound/alarm"), alert);
        // Either flag alone puts them out.
        gm->IsNpcFindPlayer = false;
        frame();
        EXPECT_FALSE(lightShown("LampW") || lightShown("LampE"));
        // Both flags are true only between these two lines, with no frame run, so no extra alert
        // starts.
        gm->IsNpcFindPlayer = true;
        gm->IsChangeEnvironmentLight = false;
        frame();
        EXPECT_FALSE(lightShown("LampW"));
    }
    EXPECT_EQ(count("Music/Sound/alarm"), 2);
}

TEST_F(HazardsTest, TheAmbushWakesItsGuardOnTheFirstWalkInOnly) {
    Entity* guard = world.find("HiddenGuard");
    ASSERT_FALSE(guard->activeSelf());
    placePlayer({10, 0, 10});
    EXPECT_TRUE(guard->activeSelf());
    EXPECT_FALSE(world.find("Ambush")->getComponent<BoxCollider>()->enabled());
    run(0.5);
    EXPECT_TRUE(guard->getComponent<EnemyAI>()->Nav) << "the woken guard had its first frame";

    // Put back to sleep, so that a second firing would show as the guard being active again.
    guard->setActive(false);
    away();
    placePlayer({10, 0, 10});
    EXPECT_FALSE(guard->activeSelf()) << "fired once";
}

TEST_F(HazardsTest, TheModelSwapsOnceThePlayerHasReachedTheEnd) {
    EXPECT_TRUE(world.find("Swap/Before")->activeSelf());
    EXPECT_FALSE(world.find("Swap/After")->activeSelf());
    player->isEnemyAiEnd = true;
    frame();
    EXPECT_FALSE(world.find("Swap/Before")->activeSelf());
    EXPECT_TRUE(world.find("Swap/After")->activeSelf());
}

TEST_F(HazardsTest, PoisonSparesTheFirstSixTenthsThenTakesOneHeartAndVanishes) {
    placePlayer({6, 0, 0});
    // With the placement frame this makes 0.525 s on the poison, still under 0.6; the next run
    // brings it to 0.825.
    run(0.5);
    EXPECT_EQ(date->PlayerHP, 3) << "no harm in the first 0.6 s of game time";
    run(0.3);
    EXPECT_EQ(date->PlayerHP, 2);
    // Null means the entity is gone, not just switched off: find also returns inactive entities,
    // as with HiddenGuard.
    EXPECT_EQ(world.find("Poison"), nullptr);
    run(2);
    EXPECT_EQ(date->PlayerHP, 2) << "one heart, once";
}

TEST_F(HazardsTest, TheSwampSlowsThePlayerInsideAndAnyVolumeLeavingRestoresTheSpeed) {
    run(1);
    placePlayer({-6, 0, 0});
    EXPECT_FLOAT_EQ(date->PlayerSpeed, 1.5f);

    // The stone was in the water from the start; it leaves, and the player is
    // quick again though still wading.
    world.find("Stone")->transform().setPosition({-12, 0, 0});
    frame();
    EXPECT_FLOAT_EQ(date->PlayerSpeed, 2.5f);
    const double restored = Time::time;
    while (date->PlayerSpeed != 1.5f && Time::time < restored + 1) frame();
    EXPECT_FLOAT_EQ(date->PlayerSpeed, 1.5f);
    // 24 frames make 0.6 s, which the bound admits with room for rounding; a 25th, at 0.625 s,
    // would fail.
    EXPECT_LE(Time::time - restored, 0.61) << "slowed again by the next handled stay";

    away();
    EXPECT_FLOAT_EQ(date->PlayerSpeed, 2.5f);
}

}  // namespace
