// The counters strip: the first frame's texts by level, and the setters.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Entity.h"
#include "engine/data/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "flow/GameDate.h"
#include "ui/CollectUI.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// Loads scenes and checks what the counters strip shows, both as its first frame leaves it and
// after calls to the setters. The fixture's load steps the world once, so every test starts from a
// strip that has already run a frame. The helpers then read the state back from the world by
// entity path, built from the counter's name: "Coin" gives "Counters/CoinPanel/CoinText". The
// setters go through CollectUI::instance(), which has to be fetched after the load, since another
// scene brings another instance.
class CollectUITest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("level");
    }
    void load(const std::string& scene) {
        SceneWorld::load(scene);
        world.step(0.02f);
    }
    std::string text(const std::string& counter) const {
        Entity* e = world.find("Counters/" + counter + "Panel/" + counter + "Text");
        return e->getComponent<ui::Text>()->text;
    }
    bool panelShown(const std::string& counter) const {
        return world.find("Counters/" + counter + "Panel")->activeSelf();
    }
    // Hearts count from 1, and the scene must hold the one asked for.
    bool heartShown(int i) const {
        return world.find("Counters/Hearts/Heart" + std::to_string(i))->activeSelf();
    }

};

}  // namespace

TEST_F(CollectUITest, FirstFrameWritesTheLevelsStartingTexts) {
    struct Case {
        const char* scene;
        const char* coin;
        const char* key;  // nullptr: the counter's panel is hidden
        const char* homie;
    } cases[] = {
        {"Level1", "0/5", nullptr, nullptr}, {"Level2", "0/10", nullptr, nullptr},
        {"Level3", "0/10", "0/1", "0/1"},    {"Level6", "0/20", "0/2", "0/2"},
        {"Sandbox", "-/-", "-/-", "-/-"},  // not a level: the data's texts stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        load(c.scene);
        EXPECT_EQ(text("Coin"), c.coin);
        EXPECT_TRUE(panelShown("Coin"));
        EXPECT_EQ(panelShown("Key"), c.key != nullptr);
        EXPECT_EQ(panelShown("Homie"), c.homie != nullptr);
        // The text is compared only where the panel should show; in Level1 the hidden key and
        // homie texts may hold anything.
        if (c.key) EXPECT_EQ(text("Key"), c.key);
        if (c.homie) EXPECT_EQ(text("Homie"), c.homie);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(heartShown(i));  // hearts are left alone
    }
}

TEST_F(CollectUITest, SetTheHpShowsOneHeartPerPointUpToThree) {
    load("Sandbox");
    CollectUI* ui = CollectUI::instance();
    // The first value hides all three hearts, so the rising ones also prove that hearts come back:
    // 2 shows Heart1 and Heart2, while 4 and 9 show the same three as 3.
    for (int hp : {-1, 0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE(hp);
        ui->SetTheHp(hp);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(heartShown(i), hp >= i);
    }
}

TEST_F(CollectUITest, CountersShowTheRawCountOverTheTargetAtTheTimeOfTheCall) {
    load("Sandbox");
    CollectUI* ui = CollectUI::instance();
    GameDate* date = GameDate::Instance.get();
    date->PlayerTaskCoin = 10;
    date->PlayerTaskKey = 2;
    date->RecuseTaskMan = 1;
    ui->SetTheCoin(3);
    EXPECT_EQ(text("Coin"), "3/10");
    // A count past the target is not capped.
    ui->SetTheCoin(12);
    EXPECT_EQ(text("Coin"), "12/10");
    ui->SetTheKey(1);
    EXPECT_EQ(text("Key"), "1/2");
    ui->SetTheRecuseMan(2);
    EXPECT_EQ(text("Homie"), "2/1");
    date->PlayerTaskCoin = 25;  // read again at every call
    // Same count as before, so only the changed target can turn 12/10 into 12/25.
    ui->SetTheCoin(12);
    EXPECT_EQ(text("Coin"), "12/25");
}

TEST_F(CollectUITest, TheNextScenesCountersAreFoundAfterASceneChange) {
    load("Level3");
    CollectUI* first = CollectUI::instance();
    load("Level1");
    CollectUI* second = CollectUI::instance();
    // The first pointer is only compared, not followed, once the second load has replaced its
    // scene.
    EXPECT_NE(first, second);
    EXPECT_EQ(&second->entity(), world.find("Counters"));
}

TEST_F(CollectUITest, TheGamesCountersStripIsWiredToItsHeartsAndTexts) {
    Resources::addResourceRoot(TIPTOE_ASSETS_DIR "/resources");
    Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");  // the icons
    load("Level5");
    const std::string strip = "LevelCanvas/CollectCounters/";
    // The strip sits under LevelCanvas here, so the fixture's helpers, whose paths start at
    // Counters/, do not fit.
    auto textOf = [&](const std::string& counter) {
        return world.find(strip + counter + "Panel/" + counter + "Text")
            ->getComponent<ui::Text>()
            ->text;
    };
    EXPECT_EQ(textOf("Coin"), "0/15");
    EXPECT_EQ(textOf("Key"), "0/2");
    EXPECT_EQ(textOf("Homie"), "0/2");
    CollectUI::instance()->SetTheHp(1);
    EXPECT_TRUE(world.find(strip + "Hearts/Heart1")->activeSelf());
    EXPECT_FALSE(world.find(strip + "Hearts/Heart2")->activeSelf());
    EXPECT_FALSE(world.find(strip + "Hearts/Heart3")->activeSelf());
}
