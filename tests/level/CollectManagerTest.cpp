// Pick-ups: what each kind counts, the power-ups' hints and timers, the contact
// gap, the magnet pull and the collect sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "PickupScene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Log.h"
#include "flow/GameManager.h"

using namespace engine;
using level_test::PickupScene;

namespace {

bool near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    return Vec3::distance(a, b) <= tolerance;
}

}  // namespace

TEST_F(PickupScene, CoinCountsDropsItsFruitAndPlaysTheCollectSequence) {
    Entity* coin = spawn("Pickups/Coin", {3, 0, 0});
    steps(1);
    const std::string fruit = coin->name();  // the model it shows, chosen on its first frame
    ASSERT_NE(fruit, "Coin");
    EXPECT_TRUE(coin->transform().find("Model/" + fruit)->entity().activeSelf());

    movePlayer({3, 0, 0});
    steps(1);
    EXPECT_EQ(date->PlayerCoin, 1);
    EXPECT_EQ(text("Counters/CoinPanel/CoinText"), "1/5");
    ASSERT_EQ(pile->transform().childCount(), 1);
    EXPECT_EQ(pile->transform().child(0)->entity().name(), fruit);
    EXPECT_TRUE(pickup(coin)->isCollecting());
    EXPECT_FALSE(coin->getComponent<BoxCollider>()->enabled());

    steps(16);  // 0.32 s: jumped to local y 2.6, not yet shrinking
    EXPECT_NEAR(coin->transform().localPosition().y, 2.6f, 1e-4f);
    EXPECT_NEAR(coin->transform().localScale().x, 1.0f, 1e-4f);

    movePlayer({5, 0, 1});  // it flies to where the player is now
    ASSERT_TRUE(stepUntil([&] { return count("Sparkle") == 1; }));
    EXPECT_TRUE(near(world.find("Sparkle")->transform().position(), {5, 1, 1}));
    EXPECT_LT(Vec3::distance(coin->transform().position(), {5, 0.75f, 1}), 0.1f);
    EXPECT_LT(coin->transform().localScale().x, 1.0f);  // shrinking
    EXPECT_EQ(haptics.played, std::vector<HapticPattern>{HapticPattern::Selection});
    EXPECT_TRUE(coin->activeSelf());
    steps(1);
    EXPECT_FALSE(coin->activeSelf());  // deactivated a frame later, never destroyed
    EXPECT_FALSE(coin->destroyRequested());

    steps(5);
    EXPECT_EQ(sounds, std::vector<std::string>{"Music/Sound/collect"});
    steps(95);  // the sparkle goes 2 s after it came
    EXPECT_EQ(count("Sparkle"), 0);
    EXPECT_NEAR(coin->transform().localScale().x, 0.3f, 1e-4f);
    EXPECT_EQ(date->PlayerCoin, 1);  // counted once over the whole contact
}

TEST_F(PickupScene, KeyCountsAndShowsTheKeyCounter) {
    Entity* key = spawn("Pickups/Key", {3, 0, 0});
    movePlayer({3, 0, 0});
    steps(1);
    EXPECT_EQ(date->PlayerKey, 1);
    EXPECT_EQ(text("Counters/KeyPanel/KeyText"), "1/2");
    EXPECT_TRUE(pickup(key)->isCollecting());
}

TEST_F(PickupScene, HeartHealsUpToThreeAndAlwaysUpdatesTheHeartsAndCollects) {
    struct Case {
        int hpBefore, hpAfter;
        int healingEffects;
    } cases[] = {{1, 2, 1}, {2, 3, 1}, {3, 3, 0}};
    float x = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpBefore);
        date->PlayerHP = c.hpBefore;
        CollectUI::instance()->SetTheHp(0);
        int effectsBefore = count("HealingFX");
        Entity* heart = spawn("Pickups/Heart", {x, 0, 0});
        movePlayer({x, 0, 0});
        steps(1);
        EXPECT_EQ(date->PlayerHP, c.hpAfter);
        EXPECT_EQ(count("HealingFX") - effectsBefore, c.healingEffects);
        for (auto& e : world.entities())  // the hearts rise around the healed player
            if (e->name() == "HealingFX") EXPECT_EQ(e->transform().parent(), &player->transform());
        EXPECT_EQ(shown("Counters/Hearts/Heart2"), c.hpAfter >= 2);
        EXPECT_TRUE(shown("Counters/Hearts/Heart3") == (c.hpAfter == 3));
        EXPECT_TRUE(stepUntil([&] { return !heart->activeSelf(); }));
        x += 3;
    }
}

// Both power-ups: a touch at the edge only shows the hint, leaving hides it, and
// walking onto the centre collects; the effect then ends on its timer.
TEST_F(PickupScene, PowerUpsShowTheirHintAtTheEdgeAndCollectAtTheCentre) {
    struct Case {
        const char* templatePath;
        const char* tips;
        float seconds;  // how long the effect lasts
        std::function<bool()> effectOn;
    } cases[] = {
        {"Pickups/Chili", "ChillTips", 1.6f, [&] { return date->PlayerSpeed == 5; }},
        {"Pickups/Magnet", "MagnetTips", 2.9f,
         [&] { return world.find("Player/MagnetField")->activeSelf(); }},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templatePath);
        Entity* power = spawn(c.templatePath, {0, 0, z});
        Entity* tips =
            power->transform().find(c.tips) ? &power->transform().find(c.tips)->entity() : nullptr;
        ASSERT_TRUE(tips);
        steps(1);
        EXPECT_FALSE(tips->activeSelf());

        movePlayer({1.6f, 0, z});  // inside the volume, more than 1 from the centre
        steps(3);
        EXPECT_TRUE(tips->activeSelf());
        EXPECT_FALSE(pickup(power)->isCollecting());
        EXPECT_FALSE(c.effectOn());
        Vec3 toCamera =
            world.find("Main Camera")->transform().position() - tips->transform().position();
        EXPECT_LT(Vec3::angle(tips->transform().forward(), toCamera), 0.5f);

        movePlayer({3, 0, z});  // out of the volume
        steps(1);
        EXPECT_FALSE(tips->activeSelf());
        steps(10);

        movePlayer({1.6f, 0, z});
        steps(1);  // handled: the hint shows
        EXPECT_TRUE(tips->activeSelf());
        movePlayer({0.5f, 0, z});
        steps(7);  // 0.14 s after the handled contact: these contacts are ignored
        EXPECT_FALSE(pickup(power)->isCollecting());
        steps(1);
        EXPECT_TRUE(pickup(power)->isCollecting());
        EXPECT_FALSE(tips->activeSelf());
        EXPECT_TRUE(c.effectOn());
        EXPECT_EQ(power->transform().localEulerAngles(), Vec3{});  // power-ups never spin

        steps(int(std::lround(c.seconds / kDt)) - 2);
        EXPECT_TRUE(c.effectOn());
        steps(2);
        EXPECT_FALSE(c.effectOn());
        z += 20;
        movePlayer({10, 0, z});
        steps(10);
    }
}

TEST_F(PickupScene, AfterTheBoostTheSpeedIsTwoAndAHalfWhateverItWasBefore) {
    date->PlayerSpeed = 7;
    spawn("Pickups/Chili", {0, 0, 0});
    movePlayer({0, 0, 0});
    steps(1);
    EXPECT_FLOAT_EQ(date->PlayerSpeed, 5);
    steps(int(std::lround(1.6f / kDt)) + 1);  // the boost's 1.6 s
    EXPECT_FLOAT_EQ(date->PlayerSpeed, 2.5f);
}

TEST_F(PickupScene, MagnetPullsOnceTowardsWhereThePlayerStood) {
    movePlayer({0, 0, 0});
    PlayerControllor::Instance->SetMagnetActive(true);
    Entity* coin = spawn("Pickups/Coin", {4, 0, 0});  // in the field, clear of the player
    steps(1);
    EXPECT_TRUE(pickup(coin)->isMoving());
    movePlayer({0, 0, -3});  // the field still holds the coin wherever it flies
    steps(60);
    EXPECT_TRUE(near(coin->transform().position(), {0, 0, 0}));
    EXPECT_FALSE(pickup(coin)->isCollecting());
    EXPECT_EQ(date->PlayerCoin, 0);

    movePlayer({0, 0, 0});  // the player's own volume collects it
    steps(1);
    EXPECT_EQ(date->PlayerCoin, 1);
}

TEST_F(PickupScene, APickupReachedMidPullJumpsStraightUp) {
    movePlayer({0, 0, 0});
    PlayerControllor::Instance->SetMagnetActive(true);
    Entity* coin = spawn("Pickups/Coin", {4, 0, 0});
    ASSERT_TRUE(stepUntil([&] { return pickup(coin)->isCollecting(); }, 0.6f));
    const Vec3 caught = coin->transform().position();
    EXPECT_GT(caught.x, 0.3f);  // reached before the pull ended
    steps(15);
    EXPECT_NEAR(coin->transform().position().x, caught.x, 1e-4f);
    EXPECT_NEAR(coin->transform().position().z, caught.z, 1e-4f);
}

TEST_F(PickupScene, OnlyCoinsHeartsAndKeysSpinWhileIdle) {
    struct Case {
        const char* templatePath;
        bool spins;
    } cases[] = {{"Pickups/Coin", true},
                 {"Pickups/Heart", true},
                 {"Pickups/Key", true},
                 {"Pickups/Chili", false},
                 {"Pickups/Magnet", false}};
    std::vector<Entity*> spawned;
    float x = -20;
    for (const Case& c : cases) spawned.push_back(spawn(c.templatePath, {x += 5, 0, 30}));
    steps(25);  // 0.5 s at 100 degrees per second
    for (size_t i = 0; i < spawned.size(); ++i) {
        SCOPED_TRACE(cases[i].templatePath);
        float yaw = spawned[i]->transform().localEulerAngles().y;
        EXPECT_NEAR(yaw, cases[i].spins ? 50.0f : 0.0f, 0.01f);
    }
}

TEST_F(PickupScene, APickupWithoutGameDateIsCollectedButNotCounted) {
    world.destroy(&GameDate::Instance->entity());
    steps(1);
    LogCapture log;
    Entity* key = spawn("Pickups/Key", {3, 0, 0});
    movePlayer({3, 0, 0});
    steps(1);
    EXPECT_TRUE(pickup(key)->isCollecting());
    EXPECT_EQ(log.count("the scene has no GameDate; the pick-up is not counted"), 1);
}

TEST_F(PickupScene, IdlePickupsBobTheirModelAndKeepTheirVolumeStill) {
    Entity* key = spawn("Pickups/Key", {-5, 0, 30});
    Transform* model = key->transform().find("Model");
    float low = 10, high = -10;
    for (int i = 0; i < 80; ++i) {  // one period of 1.6 s
        steps(1);
        low = std::min(low, model->localPosition().y);
        high = std::max(high, model->localPosition().y);
        EXPECT_EQ(key->transform().position().y, 0);
    }
    EXPECT_NEAR(low, 0.5f - 0.12f, 0.005f);
    EXPECT_NEAR(high, 0.5f + 0.12f, 0.005f);
}

TEST_F(PickupScene, TheCoinThatMeetsTheTargetRevealsTheHouse) {
    Entity* house = world.createEntity("House");
    auto* manager = world.createEntity("GameManager")->addComponent<GameManager>();
    manager->House = house;
    steps(1);  // its first frame hides the house
    ASSERT_FALSE(house->activeSelf());
    date->PlayerTaskCoin = 2;
    date->PlayerCoin = 1;
    spawn("Pickups/Coin", {3, 0, 0});
    movePlayer({3, 0, 0});
    steps(1);
    EXPECT_TRUE(house->activeSelf());
}
