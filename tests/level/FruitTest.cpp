// The fruit container's drops and the random fruit a coin shows.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "PickupScene.h"
#include "engine/services/Log.h"
#include "engine/math/Random.h"
#include "level/FruitRandomGen.h"

using namespace engine;
using level_test::PickupScene;

// Checks how dropped fruit fills its container and how a coin picks the fruit it shows. Direct
// DropSomething calls fill the container to its cap, then a real pickup shows the count going on
// while the container stays full. Later tests force failing drops with an unknown name and a null
// dropPos, and step new coins one frame to compare the shown model with the coin's name.
TEST_F(PickupScene, AtMostFiftyFruitAreDroppedOnASmallGridAndTheFiftyFirstCoinStillCounts) {
    FruitAddManager* fruit = FruitAddManager::instance();
    for (int i = 0; i < FruitAddManager::kMaxDrops; ++i) fruit->DropSomething("Apple");
    ASSERT_EQ(pile->transform().childCount(), 50);
    std::set<std::tuple<int, int, int>> offsets;
    for (Transform* t : pile->transform().children()) {
        Vec3 p = t->localPosition();
        // Rounding rather than casting recovers the grid step: -0.2f times 10 may land just short
        // of -2, which a cast would turn into -1.
        int a = int(std::lround(p.x * 10)), b = int(std::lround(p.y * 10)),
            c = int(std::lround(p.z * 10));
        EXPECT_NEAR(p.x, 0.1f * a, 1e-5f);
        EXPECT_TRUE(a >= -2 && a <= 1 && b >= -2 && b <= 1 && c >= -1 && c <= 1)
            << a << " " << b << " " << c;
        offsets.insert({a, b, c});
        EXPECT_EQ(t->entity().name(), "Apple");
    }
    // The ranges above allow 4 x 4 x 3 = 48 cells, so fifty drops can never all differ.
    EXPECT_GT(offsets.size(), 10u);  // spread over the grid, not piled on one spot

    Entity* coin = spawn("Pickups/Coin", {3, 0, 0});
    movePlayer({3, 0, 0});
    steps(1);
    EXPECT_TRUE(pickup(coin)->isCollecting());
    EXPECT_EQ(date->PlayerCoin, 1);
    EXPECT_EQ(text("Counters/CoinPanel/CoinText"), "1/5");
    EXPECT_EQ(fruit->testXCount, 51);
    EXPECT_EQ(pile->transform().childCount(), 50);
}

TEST_F(PickupScene, ADropWithoutContainerOrTemplateIsCountedAndReported) {
    FruitAddManager* fruit = FruitAddManager::instance();
    LogCapture log;
    fruit->DropSomething("Coin (3)");  // a coin whose name is no fruit template
    EXPECT_EQ(log.count("nothing loaded from \"Coin (3)\""), 1);
    fruit->dropPos = nullptr;
    fruit->DropSomething("Apple");
    fruit->DropSomething("Apple");
    EXPECT_EQ(log.count("no dropPos is set; fruit is not dropped"), 1);
    // One unknown name plus two calls without a container: a failed drop still counts.
    EXPECT_EQ(fruit->testXCount, 3);
    EXPECT_EQ(count("Apple"), 0);
}

TEST_F(PickupScene, EachCoinShowsOneFruitAtRandomAndTakesItsName) {
    std::set<std::string> seen;
    // If the four fruits are equally likely, forty coins miss a given one with chance 0.75^40,
    // about 1 in 100,000.
    for (int i = 0; i < 40; ++i) {
        Entity* coin = spawn("Pickups/Coin", {float(i), 0, 40});
        int shownModels = 0;
        for (Transform* model : coin->transform().find("Model")->children())
            shownModels += model->entity().activeSelf();
        EXPECT_EQ(shownModels, 0);  // all hidden until the first frame
        steps(1);
        shownModels = 0;
        for (Transform* model : coin->transform().find("Model")->children())
            if (model->entity().activeSelf()) {
                ++shownModels;
                EXPECT_EQ(model->entity().name(), coin->name());
            }
        EXPECT_EQ(shownModels, 1);
        seen.insert(coin->name());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Apple", "Banana", "Grapes", "Orange"}));
}

TEST_F(PickupScene, ARandomFruitWithNoModelsKeepsItsName) {
    Entity* e = world.createEntity("Plain");
    auto* gen = e->addComponent<FruitRandomGen>();
    // The list is not empty, yet its one entry is null, so a check on size alone would not cover
    // this case.
    gen->gameObjects.push_back(nullptr);
    steps(1);
    EXPECT_EQ(e->name(), "Plain");
}
