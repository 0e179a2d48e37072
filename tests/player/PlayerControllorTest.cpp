// The player controller on a small yard scene: steering in fixed steps, enemy
// hits with their cool-down and coin flip, the lose sequence, the exit area and
// the arrival, grass and the crouch.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "camera/CameraController.h"
#include "engine/services/Log.h"
#include "engine/math/Random.h"
#include "engine/data/Resources.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"
#include "engine/tween/Tweens.h"
#include "engine/core/World.h"
#include "engine/anim/AnimationController.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/IHaptics.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/UIManager.h"
#include "player/PlayerControllor.h"
#include "ui/MyjoyStick.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

class RecordingHaptics : public IHaptics {
  public:
    int successes = 0;
    void play(HapticPattern pattern) override {
        if (pattern == HapticPattern::Success) ++successes;
    }
    void prepare() override {}
    void release() override {}
};

// The first seed whose first coin flip of the game's random source gives `side`.
std::uint32_t seedFlipping(int side) {
    for (std::uint32_t s = 1;; ++s) {
        Random::seed(s);
        if (Random::range(0, 2) == side) return s;
    }
}

int count(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

class PlayerTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("player", {kShippedResources, kGeneratedResources});
        load(scene);
        traceId = Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
            if (j["kind"] == "panel" && j["shown"].get<bool>()) panels.push_back(j["name"]);
        });
        Services::haptics = &haptics;

        player = world.find("Player")->getComponent<PlayerControllor>();
        gm = world.find("Keepers/Level")->getComponent<GameManager>();
        stick = world.find("Keepers/Joystick")->getComponent<MyjoyStick>();
        camera = world.find("Main Camera")->getComponent<CameraController>();
        GameManager::Instance = gm;
        MyjoyStick::Instance = stick;
        date = GameDate::Instance.get();
        ASSERT_TRUE(player && gm && stick && camera && date);
        frame();  // the player's first frame
        ASSERT_EQ(PlayerControllor::Instance.get(), player);
    }
    void TearDown() override {
        Trace::removeListener(traceId);
        Services::haptics = nullptr;
    }

    void frame(float dt = 0.02f) { world.step(dt); }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Frames of `dt` until the game clock has passed `seconds` more.
    void wait(double seconds, float dt = 0.1f) {
        const double until = Time::time + seconds;
        while (Time::time + 1e-6 < until) frame(dt);
    }
    // Switches a volume on over the player for one frame: one enter report. The
    // default frame is shorter than the 0.1 s shake, so a shake is still running.
    void touch(const std::string& name, float dt = 0.05f) {
        Entity* volume = world.find(name);
        volume->setActive(true);
        frame(dt);
        volume->setActive(false);
    }
    void setHealth(int hp) {
        date->PlayerHP = hp;
        player->PlayerHP = hp;
    }
    // Whether the hit of this frame was taken: a shake started and the haptic played.
    bool hitAccepted(int hapticsBefore) {
        const int shakes = Tweens::kill(&camera->entity());
        return haptics.successes > hapticsBefore && shakes == 1;
    }
    float walkSpeed() const { return player->Ani->getFloat("WalkSpeed"); }

    std::string scene = "Yard";
    RecordingHaptics haptics;
    PlayerControllor* player = nullptr;
    GameManager* gm = nullptr;
    MyjoyStick* stick = nullptr;
    CameraController* camera = nullptr;
    GameDate* date = nullptr;
    std::vector<std::string> sounds, panels;
    int traceId = 0;
};

class WalledPlayerTest : public PlayerTest {
  protected:
    WalledPlayerTest() { scene = "Walled"; }
};

}  // namespace

TEST_F(PlayerTest, FirstFrameTakesHealthAndPartsAndHidesTheMagnet) {
    EXPECT_EQ(player->PlayerHP, 3);
    EXPECT_TRUE(player->Ani && player->Rig);
    EXPECT_FALSE(world.find("Player/Magnet")->activeSelf());
    EXPECT_EQ(player->TargetRotation, Quat::identity());
}

TEST_F(PlayerTest, SmallInputStopsTheWalkButStillMovesAndTurnsTowardTheLastHeading) {
    gm->GameType = E_GameType::Starting;
    stick->input = {0.05f, 0};
    const Quat before = player->transform().rotation();
    frame();  // one fixed step of 0.02 s at speed 5
    EXPECT_NEAR(player->transform().position().x, 0.05f * 0.02f * 5, 1e-6f);
    EXPECT_FLOAT_EQ(walkSpeed(), 0);
    // No steering yet: the heading is still the identity, so the player turns
    // from +x toward +z by the blend factor 0.02 * 8.
    EXPECT_EQ(player->TargetRotation, Quat::identity());
    const Quat expected = Quat::lerp(before, Quat::identity(), 0.16f);
    EXPECT_LT(Quat::angle(player->transform().rotation(), expected), 0.01f);

    frames(200);
    EXPECT_LT(Vec3::angle(player->transform().forward(), Vec3::forward()), 0.5f);
}

TEST_F(PlayerTest, SteeringWalksAndTurnsTowardTheJoystick) {
    gm->GameType = E_GameType::Starting;
    stick->input = {0.6f, 0.8f};
    frames(50);  // one second
    EXPECT_FLOAT_EQ(walkSpeed(), 1);
    const Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, 0.6f * 5, 1e-3f);
    EXPECT_NEAR(p.z, 0.8f * 5, 1e-3f);
    EXPECT_LT(Vec3::angle(player->transform().forward(), {0.6f, 0, 0.8f}), 0.5f);

    stick->input = {0, 0};  // letting go keeps the heading
    frames(10);
    EXPECT_FLOAT_EQ(walkSpeed(), 0);
    EXPECT_LT(Vec3::angle(player->transform().forward(), {0.6f, 0, 0.8f}), 0.5f);
}

TEST_F(PlayerTest, NoMovementOutsidePlayOrAtZeroHealth) {
    struct Case {
        E_GameType state;
        int hp;
    };
    for (Case c : {Case{E_GameType::Start, 3}, Case{E_GameType::Null, 3}, Case{E_GameType::Win, 3},
                   Case{E_GameType::Starting, 0}}) {
        gm->GameType = c.state;
        setHealth(c.hp);
        stick->input = {1, 0};
        frames(5);
        EXPECT_EQ(player->transform().position(), Vec3::zero())
            << "state " << static_cast<int>(c.state) << ", health " << c.hp;
    }
}

TEST_F(PlayerTest, HitsWithinTheCooldownAreIgnoredEntirely) {
    wait(1.3);
    int before = haptics.successes;
    touch("Attack");
    ASSERT_TRUE(hitAccepted(before));
    const double firstHit = Time::time;
    EXPECT_DOUBLE_EQ(player->gap, firstHit);

    // Frames of 0.05 s: 0.5 s and exactly 1.2 s after the accepted hit are refused,
    // 1.3 s after it is taken.
    struct Case {
        int framesAfterFirst;
        bool accepted;
    };
    int hp = player->PlayerHP;
    int elapsed = 0;
    for (Case c : {Case{10, false}, Case{24, false}, Case{26, true}}) {
        frames(c.framesAfterFirst - 1 - elapsed, 0.05f);
        before = haptics.successes;
        touch("Attack");
        elapsed = c.framesAfterFirst;
        EXPECT_EQ(hitAccepted(before), c.accepted) << c.framesAfterFirst << " frames after";
        if (!c.accepted) {
            EXPECT_EQ(player->PlayerHP, hp);
            EXPECT_DOUBLE_EQ(player->gap, firstHit);
        }
    }
    EXPECT_GT(player->gap, firstHit);
}

TEST_F(PlayerTest, AnAcceptedHitCostsAPointOnlyWhenTheCoinShowsZero) {
    for (int side : {1, 0}) {
        wait(1.3);
        setHealth(3);
        const std::uint32_t seed = seedFlipping(side);
        Random::seed(seed);
        touch("Attack");
        EXPECT_EQ(player->PlayerHP, side == 0 ? 2 : 3) << "coin " << side;
        EXPECT_EQ(date->PlayerHP, player->PlayerHP);
        // The counters show the health left.
        EXPECT_EQ(world.find("Counters/Heart3")->activeSelf(), side == 1);
        EXPECT_TRUE(world.find("Counters/Heart2")->activeSelf());
    }
}

TEST_F(PlayerTest, LastPointLostStartsTheLoseSequenceAndTheLosePanelFollowsTwoSecondsLater) {
    gm->GameType = E_GameType::Starting;
    setHealth(1);
    wait(1.3);
    Random::seed(seedFlipping(0));
    touch("Attack");
    const double death = Time::time;

    EXPECT_EQ(player->PlayerHP, 0);
    EXPECT_EQ(date->PlayerHP, 0);
    EXPECT_EQ(gm->GameType, E_GameType::Lose);
    EXPECT_EQ(player->Rig->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(player->getComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(player->Ani->getBool("Dead"));
    frame(0.1f);
    EXPECT_EQ(count(sounds, "Music/Sound/dead"), 1);

    wait(death + 1.9 - Time::time);
    EXPECT_FALSE(UIManager::GetInstance().IsLoading("LosePanel"));
    EXPECT_EQ(count(sounds, "Music/Sound/lose_3"), 0);
    frame(0.1f);  // 2 s after the last point went
    EXPECT_NEAR(Time::time - death, 2.0, 1e-5);
    EXPECT_TRUE(UIManager::GetInstance().IsLoading("LosePanel") || count(panels, "LosePanel") == 1);
    frames(3, 0.1f);
    EXPECT_EQ(count(panels, "LosePanel"), 1);
    EXPECT_EQ(count(sounds, "Music/Sound/lose_3"), 1);
}

TEST_F(PlayerTest, HitsAtZeroHealthOnlyShakeAndNeverGoBelowZero) {
    setHealth(0);
    wait(1.3);
    const int before = haptics.successes;
    Random::seed(seedFlipping(0));
    touch("Attack");
    EXPECT_TRUE(hitAccepted(before));
    EXPECT_EQ(player->PlayerHP, 0);
    EXPECT_EQ(date->PlayerHP, 0);

    player->ReduceHp();  // a hazard's call takes nothing more and loses nothing again
    EXPECT_EQ(date->PlayerHP, 0);
    frames(2, 0.1f);
    EXPECT_NE(gm->GameType, E_GameType::Lose);
    EXPECT_EQ(count(sounds, "Music/Sound/dead"), 0);
}

// Health that data can no longer give (below 0) is still taken down without
// overflowing: it ends at 0 and does not count as losing the last point.
TEST_F(PlayerTest, ReducingHealthFromTheLowestIntStopsAtZero) {
    setHealth(INT_MIN);
    player->ReduceHp();
    EXPECT_EQ(player->PlayerHP, 0);
    EXPECT_EQ(date->PlayerHP, 0);
    EXPECT_NE(gm->GameType, E_GameType::Lose);
}

TEST_F(PlayerTest, TwoPointsTakenInOneStepLoseTheLevelOnce) {
    setHealth(1);
    player->ReduceHp();
    player->ReduceHp();
    wait(2.5);
    EXPECT_EQ(gm->GameType, E_GameType::Lose);
    EXPECT_EQ(count(sounds, "Music/Sound/dead"), 1);
    EXPECT_EQ(count(sounds, "Music/Sound/lose_3"), 1);
    EXPECT_EQ(count(panels, "LosePanel"), 1);
}

TEST_F(PlayerTest, EnteringTheExitTwiceIsHandledOnce) {
    gm->GameType = E_GameType::Starting;
    touch("Exit", 0.1f);
    EXPECT_TRUE(player->isSuccess);
    EXPECT_TRUE(player->isEnemyAiEnd);
    EXPECT_FALSE(world.find("Indicators")->activeSelf());
    EXPECT_EQ(gm->GameType, E_GameType::Null);  // the walk to the ending point has begun

    world.find("Indicators")->setActive(true);
    frame(0.1f);
    world.find("Exit")->transform().setPosition(player->transform().position());
    touch("Exit", 0.1f);
    frames(2, 0.1f);
    EXPECT_EQ(count(sounds, "Music/Sound/win"), 1);
    EXPECT_TRUE(world.find("Indicators")->activeSelf());
}

TEST_F(PlayerTest, ArrivalWalksToTheEndingPointThenDancesAndOpensTheWinPanel) {
    LogCapture log;
    touch("Exit", 0.1f);
    int walked = 1;
    while (!player->_succeeded && walked < 100) {
        EXPECT_FLOAT_EQ(walkSpeed(), 1);
        frame(0.1f);
        ++walked;
    }
    ASSERT_TRUE(player->_succeeded);
    // Each frame closes 20 % of the way: 6 m * 0.8^12 is the first under 0.5 m.
    EXPECT_EQ(walked, 12);
    EXPECT_EQ(gm->GameType, E_GameType::Win);
    EXPECT_EQ(log.count("isSuccess"), 1);
    EXPECT_TRUE(player->Ani->getBool("Dance"));
    EXPECT_EQ(player->Rig->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_TRUE(camera->_endGame);
    const double arrived = Time::time;

    frame(0.1f);
    EXPECT_EQ(gm->GameType, E_GameType::Null);  // Win only in the arrival frame
    wait(arrived + 0.6 - Time::time);
    Entity* mainCamera = world.find("Main Camera");
    Transform* confetti = mainCamera->transform().find("ConfettiExplosionMix");
    ASSERT_NE(confetti, nullptr);
    EXPECT_EQ(confetti->localPosition(), (Vec3{0, 0, 1.5f}));

    wait(arrived + 2.2 - Time::time);
    EXPECT_EQ(count(panels, "WinPanel"), 0);
    frames(4, 0.1f);
    EXPECT_EQ(count(panels, "WinPanel"), 1);
    EXPECT_EQ(log.count("isSuccess"), 1);
    // The player keeps easing onto the ending point while it dances.
    EXPECT_LT(Vec3::distance(player->transform().position(), {0, 0, 6}), 0.01f);
    EXPECT_LT(Vec3::angle(player->transform().forward(), {0, 0, -1}), 1.0f);
}

TEST_F(PlayerTest, WithTheEnemiesDefeatedTheArrivalCompletesAtOnce) {
    gm->IsEnemyDie = true;
    touch("Exit");
    EXPECT_TRUE(player->_succeeded);
    EXPECT_EQ(gm->GameType, E_GameType::Win);
    EXPECT_GT(Vec3::distance(player->transform().position(), {0, 0, 6}), 4.0f);
}

TEST_F(PlayerTest, InGrassLastsWhileTheBodyTouchesSomeTileAndNoLonger) {
    LogCapture log;
    Entity* grass = world.find("Grass");
    Entity* next = world.find("Grass2");
    grass->setActive(true);
    next->transform().setPosition({0.8f, 0, 0});  // a neighbouring tile, overlapping
    next->setActive(true);
    frame();
    EXPECT_TRUE(player->InGrass);
    EXPECT_EQ(log.count("_inGrass"), 2);

    grass->transform().setPosition({10, 0, 0});  // out of the first, still in the next
    frame();
    EXPECT_TRUE(player->InGrass);
    next->transform().setPosition({-10, 0, 0});  // out of every tile
    frame();
    EXPECT_FALSE(player->InGrass);

    // The tile stood in is cut: it goes without an exit report.
    grass->transform().setPosition({0, 0, 0});
    frame();
    ASSERT_TRUE(player->InGrass);
    grass->setActive(false);
    frame();
    EXPECT_FALSE(player->InGrass);
}

TEST_F(PlayerTest, TheMagnetFieldBringsNoHitNoExitAndNoGrass) {
    world.find("Player/Magnet")->setActive(true);
    wait(1.3);
    // Two metres off: inside the magnet's 3 m field, clear of the body.
    for (const char* name : {"Attack", "Exit", "Grass"})
        world.find(name)->transform().setPosition({0, 0, 2});
    const int before = haptics.successes;
    touch("Attack");
    touch("Exit");
    touch("Grass");
    EXPECT_EQ(haptics.successes, before);
    EXPECT_FALSE(player->isSuccess);
    EXPECT_FALSE(player->InGrass);
}

TEST_F(PlayerTest, OnceTheLevelIsLostNoFurtherHitCounts) {
    gm->GameType = E_GameType::Starting;
    setHealth(1);
    wait(1.3);
    Random::seed(seedFlipping(0));
    touch("Attack");
    ASSERT_EQ(gm->GameType, E_GameType::Lose);
    // The level controller puts the health back while the level is lost.
    setHealth(3);
    for (int i = 0; i < 3; ++i) {
        wait(1.3);
        Random::seed(seedFlipping(0));
        touch("Attack");
        player->ReduceHp();
    }
    wait(2.5);
    EXPECT_EQ(player->PlayerHP, 3);
    EXPECT_EQ(count(sounds, "Music/Sound/dead"), 1);
    EXPECT_EQ(count(panels, "LosePanel"), 1);
}

TEST_F(PlayerTest, CrouchLowersTheBoxAndStopsTheBody) {
    player->Rig->velocity = {1, 0, 2};
    player->HideMyself(true);
    const Vec3 lowered = world.find("Player/Box")->transform().localPosition();
    EXPECT_LT(Vec3::distance(lowered, {0, 0.2f, 0}), 1e-6f);
    EXPECT_TRUE(player->Ani->getBool("Crouch"));
    EXPECT_EQ(player->Rig->velocity, Vec3::zero());
    player->HideMyself(false);
    EXPECT_EQ(world.find("Player/Box")->transform().localPosition(), (Vec3{0, 0.5f, 0}));
    EXPECT_FALSE(player->Ani->getBool("Crouch"));
}

TEST_F(WalledPlayerTest, SteeringIntoAWallKeepsThePlayerOnWalkableGround) {
    ASSERT_TRUE(player->agent);
    gm->GameType = E_GameType::Starting;
    stick->input = {0, 1};
    frames(60);  // far enough to pass the wall 3 m ahead
    const Vec3 p = player->transform().position();
    EXPECT_GT(p.z, 2.0f);  // it got to the wall...
    EXPECT_LT(p.z, 3.0f);  // ...and stays in front of it
    EXPECT_FLOAT_EQ(walkSpeed(), 1);
}

TEST_F(WalledPlayerTest, StopMoveClearsTheAgentPath) {
    ASSERT_TRUE(player->agent->setDestination({5, 0, -5}));
    ASSERT_TRUE(player->agent->hasPath());
    player->StopMove();
    EXPECT_FALSE(player->agent->hasPath());
}
