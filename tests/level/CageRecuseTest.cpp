// Cages and the landing bump on a small yard: three shipped cages in a row, the
// shipped player, a gathering point behind the cages and a house that drops in.
// The key rule, what opening does (door, sound, zoom, counter, the door's
// blocking volume), the captives' walk to their places in the line and their
// dance, a walk that cannot be planned, and the house's landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Camera.h"
#include "engine/services/IHaptics.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "level/CageRecuse.h"
#include "level/EndingBump.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

class CountingHaptics : public IHaptics {
  public:
    int successes = 0;
    void play(HapticPattern pattern) override {
        if (pattern == HapticPattern::Success) ++successes;
    }
    void prepare() override {}
    void release() override {}
};

class CageTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("cage", {kShippedResources, kGeneratedResources});
        load("Yard");
        traceId = Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
        });
        Services::haptics = &haptics;
        gm = world.find("Keepers/Level")->getComponent<GameManager>();
        GameManager::Instance = gm;
        date = GameDate::Instance.get();
        camera = world.find("Main Camera")->getComponent<Camera>();
        ASSERT_TRUE(gm && date && camera);
        frame();
    }
    void TearDown() override {
        Trace::removeListener(traceId);
        Services::haptics = nullptr;
    }

    void frame(float dt = 1.0f / 60) { world.step(dt); }
    void run(double seconds) {
        const double end = Time::time + seconds;
        while (Time::time < end - 1e-6) frame();
    }
    CageRecuse* cage(const std::string& name) {
        return world.find(name)->getComponent<CageRecuse>();
    }
    // The player steps in front of a cage's door (inside its trigger volume) for a
    // few frames, then back out of every cage's reach.
    void visit(const std::string& name) {
        const Vec3 at = world.find(name)->transform().position();
        player()->transform().setPosition(at + Vec3{0, 0, -1.8f});
        for (int i = 0; i < 3; ++i) frame();
    }
    void leave() {
        player()->transform().setPosition({0, 0, -6});
        for (int i = 0; i < 3; ++i) frame();
    }
    Entity* player() { return world.find("Player"); }
    bool keyIconShown(const std::string& name) {
        return world.find(name + "/KeyIcon")->activeSelf();
    }
    int count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    std::string counter() {
        return world.find("Counters/HomieText")->getComponent<ui::Text>()->text;
    }

    GameManager* gm = nullptr;
    GameDate* date = nullptr;
    Camera* camera = nullptr;
    CountingHaptics haptics;
    std::vector<std::string> sounds;
    int traceId = 0;
};

}  // namespace

TEST(CageKeys, OneKeyOpensTheFirstCageTwoTheSecondAndNoneAThird) {
    struct Case {
        int keys, rescued;
        bool opens;
    } cases[] = {
        {0, 0, false}, {1, 0, true},  {3, 0, true},  {1, 1, false},
        {2, 1, true},  {2, 2, false}, {5, 2, false}, {0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CageRecuse::KeysOpen(c.keys, c.rescued), c.opens)
            << c.keys << " keys, " << c.rescued << " rescued";
}

TEST_F(CageTest, KeysOpenTheCagesInTurnAndShowTheIconWhileTheyAreShort) {
    date->PlayerKey = 1;
    visit("CageA");
    EXPECT_TRUE(cage("CageA")->reduced);
    EXPECT_EQ(count("Music/Sound/openDoor"), 1);
    EXPECT_EQ(date->CurRecuseMan, 1);
    EXPECT_EQ(CageRecuse::manCount, 1);
    EXPECT_EQ(counter(), "1/2");
    EXPECT_FALSE(world.find("CageA/DoorBlock")->activeSelf());  // the door no longer blocks
    leave();

    // Still one key: the second cage stays shut and shows the key icon, turned to
    // the camera, until the player steps away.
    visit("CageB");
    EXPECT_FALSE(cage("CageB")->reduced);
    ASSERT_TRUE(keyIconShown("CageB"));
    const Transform& icon = world.find("CageB/KeyIcon")->transform();
    const Vec3 toCamera = (camera->transform().position() - icon.position()).normalized();
    EXPECT_LT(Vec3::angle(icon.forward(), toCamera), 1.0f);
    run(0.3);  // it pulses between its size and half as large again
    EXPECT_GT(icon.localScale().x, 1.1f);
    EXPECT_LT(icon.localScale().x, CageRecuse::kKeyPulseScale + 1e-4f);
    leave();
    EXPECT_FALSE(keyIconShown("CageB"));

    // A second key opens it; a third cage never opens, however many keys.
    date->PlayerKey = 2;
    visit("CageB");
    EXPECT_TRUE(cage("CageB")->reduced);
    EXPECT_FALSE(keyIconShown("CageB"));
    leave();
    date->PlayerKey = 5;
    visit("CageC");
    EXPECT_FALSE(cage("CageC")->reduced);
    EXPECT_TRUE(keyIconShown("CageC"));
    leave();

    // An opened cage entered again does nothing.
    visit("CageA");
    EXPECT_EQ(count("Music/Sound/openDoor"), 2);
    EXPECT_EQ(date->CurRecuseMan, 2);
    EXPECT_EQ(counter(), "2/2");
    EXPECT_FALSE(keyIconShown("CageA"));
}

TEST_F(CageTest, TheFreedLineUpHalfAMetreApartInOrderOfRescueAndDance) {
    date->PlayerKey = 2;
    visit("CageB");
    leave();
    visit("CageA");
    leave();
    NavAgent* first = world.find("CageB/Captive")->getComponent<NavAgent>();
    NavAgent* second = world.find("CageA/Captive")->getComponent<NavAgent>();
    EXPECT_FLOAT_EQ(first->speed, date->PlayerSpeed);
    EXPECT_EQ(CageRecuse::LinePlace({0, 0, 4}, 1), (Vec3{0, 0, 4.5f}));

    run(8);
    const Vec3 a = first->transform().position(), b = second->transform().position();
    EXPECT_NEAR(a.x, 0, 0.2f);
    EXPECT_NEAR(a.z, 4.5f, 0.2f);
    EXPECT_NEAR(b.x, 0, 0.2f);
    EXPECT_NEAR(b.z, 5.0f, 0.2f);
    for (const char* name : {"CageA", "CageB"}) {
        EXPECT_TRUE(cage(name)->arriveEndPos) << name;
        auto* ani = world.find(std::string(name) + "/Captive")->getComponent<AnimationController>();
        EXPECT_EQ(ani->getCurrentClipName(0), "Dance") << name;
    }
    EXPECT_FALSE(cage("CageC")->arriveEndPos);
}

TEST_F(CageTest, TheZoomWidensToEightyAndIsBackToSixtyTwoPointSixSecondsAfterOpening) {
    date->PlayerKey = 1;
    player()->transform().setPosition({-4, 0, -1.8f});
    while (!cage("CageA")->reduced && Time::time < 1) frame();
    const double opened = Time::time;
    run(0.62);
    EXPECT_FLOAT_EQ(camera->fieldOfView, CageRecuse::kOpenFieldOfView);
    run(opened + 1.98 - Time::time);
    EXPECT_FLOAT_EQ(camera->fieldOfView, CageRecuse::kOpenFieldOfView);
    run(opened + 2.3 - Time::time);
    EXPECT_GT(camera->fieldOfView, 60.5f);
    EXPECT_LT(camera->fieldOfView, 79.5f);
    run(opened + 2.6 - Time::time);
    EXPECT_FLOAT_EQ(camera->fieldOfView, CageRecuse::kNormalFieldOfView);
}

TEST_F(CageTest, AWalkThatCannotBePlannedIsLoggedOnceAndTheCaptiveNeverDancesInItsCage) {
    // The gathering point far off the ground: its place in the line is refused.
    world.find("RecuseEndPos")->transform().setPosition({0, 0, 60});
    LogCapture log;
    date->PlayerKey = 1;
    visit("CageA");
    run(2);
    EXPECT_EQ(log.count("the captive cannot walk to"), 1);
    EXPECT_FALSE(cage("CageA")->arriveEndPos);
    auto* ani = world.find("CageA/Captive")->getComponent<AnimationController>();
    EXPECT_NE(ani->getCurrentClipName(0), "Dance");
}

TEST_F(CageTest, TheCaptiveCanLeaveOnlyOnceTheDoorHasOpened) {
    NavSystem& nav = NavSystem::of(world);
    const Vec3 inside = world.find("CageA/Captive")->transform().position();
    const Vec3 outside{-4, 0, -2.5f};
    auto reaches = [&] {
        auto corners = nav.pathCorners(inside, outside, NavArea::AllAreas);
        return !corners.empty() && Vec3::distance(corners.back(), outside) < 0.3f;
    };
    EXPECT_FALSE(reaches());
    date->PlayerKey = 1;
    visit("CageA");
    frame();
    EXPECT_TRUE(reaches());
}

TEST_F(CageTest, TheHouseDropsOntoItsPlaceThenTheGroundShakesWithSoundAndSmoke) {
    Entity* house = world.find("House");
    house->setActive(true);
    const int before = haptics.successes;
    frame();
    EXPECT_GT(house->transform().position().y, 1.0f);  // still falling
    EXPECT_EQ(count("Music/Sound/stone drop"), 0);
    run(EndingBump::kDropTime + 0.05);
    EXPECT_LT(Vec3::distance(house->transform().position(), {0, 0, 10}), 1e-4f);
    EXPECT_EQ(count("Music/Sound/stone drop"), 1);
    EXPECT_EQ(haptics.successes, before + 1);
    EXPECT_GE(Tweens::kill(&camera->entity()), 1);  // the shake
    Entity* smoke = world.find("Main Camera/小型烟");
    ASSERT_TRUE(smoke);
    EXPECT_LT(Vec3::distance(smoke->transform().position(), {0, 0, 11}), 0.01f);

    // Landed, it blocks the way through its footprint.
    NavSystem& nav = NavSystem::of(world);
    auto corners = nav.pathCorners({0, 0, 6}, {0, 0, 14}, NavArea::AllAreas);
    ASSERT_GE(corners.size(), 3u);  // round the house, not straight through
}
