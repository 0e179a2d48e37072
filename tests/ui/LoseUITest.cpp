// The five-second countdown widget and the exit button of the puzzles.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "support/FlowWorld.h"
#include "ui/ExitPanel.h"
#include "ui/LoseUI.h"

using namespace engine;

// Drives the countdown widget and the exit panel through simulated frames. The first test builds
// the widget's entities by hand; switching the holder on starts the countdown, which runs through
// the falling digits until the tips hide and the restart group grows in. The second opens the exit
// panel in a level and clicks its button while listeners record the events sent.
TEST_F(FlowWorld, LoseUICountsDownAtItsSpeedThenGrowsTheRestartGroup) {
    load("Bare");
    Entity* holder = world.createEntity("LoseUI");
    // Kept off until the fields are set, because the countdown starts on activation and needs
    // restartMid by then.
    holder->setActive(false);
    Entity* tipsEntity = world.createEntity("Tips", &holder->transform());
    auto* tips = tipsEntity->addComponent<ui::Text>();
    auto* fill = world.createEntity("Fill", &holder->transform())->addComponent<ui::Image>();
    Entity* restart = world.createEntity("Restart", &holder->transform());
    restart->setActive(false);
    auto* widget = holder->addComponent<LoseUI>();
    widget->restartMid = restart;
    widget->tips = tips;
    widget->m_Img_HasTime = fill;
    widget->Speed = 2;  // five seconds of countdown in 2.5
    holder->setActive(true);
    EXPECT_TRUE(widget->timeCal);

    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Two frames of 0.25 s at speed 2 take one second off the count, so the first pass turns 5
        // into 4.
        frames(2, 0.25f);
        seen.push_back(tips->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_NEAR(fill->fillAmount, 0.2f, 1e-4f);
    // Half a second of the count is left and the text still reads 1, so the digits round up; the
    // next frame reaches zero.
    frames(1, 0.25f);
    EXPECT_EQ(tips->text, "1");
    EXPECT_FALSE(restart->activeSelf());
    frames(1, 0.25f);
    EXPECT_FALSE(widget->timeCal);
    EXPECT_FALSE(tipsEntity->activeSelf());
    EXPECT_TRUE(restart->activeSelf());
    float grown = restart->transform().localScale().x;
    EXPECT_GT(grown, 0.1f);
    EXPECT_LT(grown, 0.99f) << "grows from 0 over 0.5 s";
    frames(10, 0.1f);
    EXPECT_NEAR(restart->transform().localScale().x, 1, 1e-4f);

    // Without a restart group it does not start.
    holder->setActive(false);
    widget->restartMid = nullptr;
    widget->timeCal = false;
    holder->setActive(true);
    EXPECT_FALSE(widget->timeCal);
}

TEST_F(FlowWorld, TheExitButtonSendsEveryStationsExitEventInOrderAndHidesItself) {
    load("Level4");
    frames(2);
    std::vector<std::string> heard;
    // Registered in the reverse of the expected order, so the order heard comes from the sending,
    // not from the registering.
    for (const char* name : {"CableExit", "SpringExit", "BtExit", "RotaExit"})
        EventCenter::GetInstance().AddEventListener(
            name, Handler<>([&heard, name] { heard.push_back(name); }));
    UIManager::GetInstance().ShowPanel<ExitPanel>(ConstDefine::UIStr::ExitPanel, E_UI_Layer::Bot);
    frames(2);
    auto* exit = panel<ExitPanel>("ExitPanel");
    ASSERT_TRUE(exit && exit->ExitButton);

    exit->ExitButton->click();
    EXPECT_EQ(heard, (std::vector<std::string>{"RotaExit", "BtExit", "SpringExit", "CableExit"}));
    EXPECT_FALSE(shown("ExitPanel"));
}
