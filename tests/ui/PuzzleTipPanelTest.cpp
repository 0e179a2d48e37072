// The puzzle hint: the first tap anywhere hides it, its button pulses at every
// showing, and a later showing stays until the next tap.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "support/FlowWorld.h"
#include "ui/PuzzleTipPanel.h"

using namespace engine;

class PuzzleTipPanelTest : public FlowWorld {
  protected:
    PuzzleTipPanel& show() {
        UIManager::GetInstance().ShowPanel<PuzzleTipPanel>("PuzzleTipPanel", E_UI_Layer::Bot);
        frames(2);
        PuzzleTipPanel* p = panel<PuzzleTipPanel>("PuzzleTipPanel");
        EXPECT_NE(p, nullptr);
        return *p;
    }
    void tapAt(Vec2 where) {
        world.input().queuePointer({PointerPhase::Down, where});
        frames(1);
        world.input().queuePointer({PointerPhase::Up, where});
        frames(1);
    }
};

TEST_F(PuzzleTipPanelTest, TheFirstTapAnywhereHidesItAndALaterShowingWaitsForTheNext) {
    load("Level3");
    frames(2);
    PuzzleTipPanel& tip = show();
    ASSERT_TRUE(tip.TipButton);
    EXPECT_TRUE(shown("PuzzleTipPanel"));
    frames(30);
    EXPECT_TRUE(shown("PuzzleTipPanel"));  // no tap, no hiding
    tapAt({20, 20});                       // far from the tip button
    EXPECT_FALSE(shown("PuzzleTipPanel"));

    show();
    EXPECT_TRUE(shown("PuzzleTipPanel"));
    tip.TipButton->click();
    EXPECT_FALSE(shown("PuzzleTipPanel"));
    EXPECT_EQ(count(panels, "PuzzleTipPanel shown"), 2);
}

TEST_F(PuzzleTipPanelTest, TheTipButtonPulsesFromAQuarterSecondOnWithOnePulseAtATime) {
    load("Level3");
    frames(2);
    PuzzleTipPanel& tip = show();
    Transform& button = tip.TipButton->entity().transform();
    run(0.2);
    EXPECT_FLOAT_EQ(button.localScale().x, 1.0f);
    run(0.45);  // 0.25 s wait, then half way through the first 0.5 s leg
    EXPECT_LT(button.localScale().x, 0.95f);
    float smallest = 1;
    tapAt({20, 20});
    show();
    for (int i = 0; i < 120; ++i) {
        frames(1);
        smallest = std::min(smallest, button.localScale().x);
    }
    EXPECT_NEAR(smallest, 0.75f, 0.02f);  // one pulse going on, not a fresh one stacked on it
}

// Put away within its first quarter second, the panel still pulses when shown again.
TEST_F(PuzzleTipPanelTest, AHintPutAwayAtOnceStillPulsesAtItsNextShowing) {
    load("Level3");
    frames(2);
    PuzzleTipPanel& tip = show();
    Transform& button = tip.TipButton->entity().transform();
    tapAt({20, 20});
    ASSERT_FALSE(shown("PuzzleTipPanel"));
    run(1);
    show();
    float smallest = 1;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        smallest = std::min(smallest, button.localScale().x);
    }
    EXPECT_NEAR(smallest, 0.75f, 0.02f);
}
