// The win and lose panels: the next level saved and loaded (wrapping after the
// tenth), the countdown and retry, and one analytics event for every win and loss.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/services/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/LevelProgress.h"
#include "flow/MySdkClass.h"
#include "framework/EventCenter.h"
#include "support/FlowWorld.h"
#include "ui/LosePanel.h"
#include "ui/WinPanel.h"

using namespace engine;

namespace {

// One win: the level finished and what the Next button must lead to.
struct NextCase {
    const char* won;
    int next;
    const char* opensWith;  // the panel shown before the switch
};

class ResultPanelTest : public FlowWorld {
  protected:
    // Puts a freshly loaded level into the running state. The state is set only after three frames
    // and then given one more, so that a result panel opens over a level in play.
    void startLevel(const std::string& scene) {
        load(scene);
        frames(3);
        gm().GameType = E_GameType::Starting;
        gm().IsloadingEnd = true;
        frames(1);
    }
    // Unlike lose(), this leaves GameType as it is. Both return a reference to the panel itself,
    // which the tests go on using after the panel is hidden.
    WinPanel& win() {
        UIManager::GetInstance().ShowPanel<WinPanel>("WinPanel", E_UI_Layer::System);
        frames(2);
        return *panel<WinPanel>("WinPanel");
    }
    LosePanel& lose() {
        gm().GameType = E_GameType::Lose;
        UIManager::GetInstance().ShowPanel<LosePanel>("LosePanel", E_UI_Layer::System);
        frames(2);
        return *panel<LosePanel>("LosePanel");
    }
};

// Found by the test framework through argument-dependent lookup, so it has to stay in NextCase's
// namespace. Failures then name the level instead of dumping bytes.
void PrintTo(const NextCase& c, std::ostream* os) {
    *os << c.won;
}

class WinPanelNext : public ResultPanelTest, public ::testing::WithParamInterface<NextCase> {};

// The shipped game's own scenes.
class ShippedWinPanel : public ResultPanelTest {
  protected:
    // Set in the constructor because the framework runs SetUp after it, and by then the choice of
    // scenes has to be made.
    ShippedWinPanel() { shippedScenes = true; }
};

}  // namespace

TEST_P(WinPanelNext, SavesReportsAndLoadsTheNextLevel) {
    const NextCase& c = GetParam();
    // A saved level of 3 matches none of the expected results (2, 4 and 1), so the value read
    // after the click must have been written by it.
    prefs->setInt(LevelProgress::kSavedLevelKey, 3);
    startLevel(c.won);
    int listened = 0;
    EventCenter::GetInstance().AddEventListener("BtExit", Handler<>([&] { ++listened; }));
    WinPanel& p = win();
    // Drops what was recorded while the level started and the win panel opened, leaving only what
    // the click causes.
    events.clear();
    panels.clear();

    p.NextButton->click();
    EXPECT_EQ(gm().GameType, E_GameType::Start);
    EXPECT_EQ(prefs->getInt(LevelProgress::kSavedLevelKey), c.next);
    // A second store read from the file shows that the click itself wrote the level to disk and
    // did not just change it in memory.
    EXPECT_EQ(PrefsStore(dir / "prefs.txt").getInt(LevelProgress::kSavedLevelKey), c.next);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Start " + Utility::MySdkClass::LevelName(c.next)}));
    EXPECT_EQ(log.count("loadSceneDo level==" + std::to_string(gm().Level)), 1);
    EXPECT_FALSE(shown("WinPanel"));
    // Fired before the next frame: the listeners go and the panel closes within the click, while
    // the new scene is checked only after frames(1).
    EventCenter::GetInstance().EventTrigger("BtExit");
    EXPECT_EQ(listened, 0) << "the finished level's listeners are dropped";
    frames(1);
    EXPECT_EQ(world.activeScene().name(), "Level" + std::to_string(c.next));
    // The start and tutorial panels exclude each other, so the one not expected must not have been
    // shown even briefly.
    const std::string other =
        std::string(c.opensWith) == "TeachPanel" ? "StartPanel" : "TeachPanel";
    EXPECT_EQ(count(panels, std::string(c.opensWith) + " shown"), 1);
    EXPECT_EQ(count(panels, other + " shown"), 0);
}

// Level1 leads to another tutorial level, Level3 to an ordinary one, and Level10 wraps round to 1,
// which is a tutorial level again. The last argument names each case after the level won.
INSTANTIATE_TEST_SUITE_P(Levels, WinPanelNext,
                         ::testing::Values(NextCase{"Level1", 2, "TeachPanel"},
                                           NextCase{"Level3", 4, "StartPanel"},
                                           NextCase{"Level10", 1, "TeachPanel"}),
                         [](const auto& info) { return std::string(info.param.won); });

TEST_F(ShippedWinPanel, WinningTheShippedLastLevelWrapsToLevelOne) {
    // Taken from the constant, so the test follows the number of levels; the assertion below fails
    // early if that level has no scene file.
    const int last = LevelProgress::kLevelCount;
    const std::string scene = "Level" + std::to_string(last);
    ASSERT_TRUE(std::filesystem::exists(std::string(TIPTOE_ASSETS_DIR "/scenes/") + scene + ".yaml"))
        << "the last level ships";
    prefs->setInt(LevelProgress::kSavedLevelKey, last);
    startLevel(scene);
    ASSERT_EQ(world.activeScene().name(), scene);
    WinPanel& p = win();
    events.clear();
    p.NextButton->click();
    EXPECT_EQ(PrefsStore(dir / "prefs.txt").getInt(LevelProgress::kSavedLevelKey), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Start Level001"}));
    frames(1);
    EXPECT_EQ(world.activeScene().name(), "Level1");
}

TEST_F(ResultPanelTest, TheLosePanelCountsDownFromFiveThenOffersTheRetryOfTheSameLevel) {
    prefs->setInt(LevelProgress::kSavedLevelKey, 4);
    startLevel("Level4");
    // Kept only to compare addresses after the reload; it must not be dereferenced once the old
    // scene is gone.
    Entity* oldController = &gm().entity();
    LosePanel& p = lose();
    std::vector<std::string> shownTimes;
    bool buttonEarly = false;
    while (world.time() < 8.5) {
        std::string t = p.TimeText->text;
        // Notes the text only when it changes, so many frames of one number count once. A "0"
        // shown at the end would appear in the list and fail the test.
        if (active(p.TimeText.get()) && (shownTimes.empty() || shownTimes.back() != t))
            shownTimes.push_back(t);
        // The five seconds begin only after the level's first frames, so a button seen before 4.95
        // s of world time has cut the countdown short.
        if (active(p.ReButton.get()) && world.time() < 4.95) buttonEarly = true;
        frames(1);
    }
    EXPECT_EQ(shownTimes, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_FALSE(buttonEarly);
    ASSERT_TRUE(active(p.ReButton.get()));
    EXPECT_FALSE(active(p.TimeImg.get()));
    EXPECT_LT(p.ReButton->transform().localScale().x, 0.99f) << "the retry button pulses";

    p.ReButton->click();
    EXPECT_FALSE(shown("LosePanel"));
    frames(2);
    EXPECT_EQ(world.activeScene().name(), "Level4");
    EXPECT_NE(&gm().entity(), oldController) << "a fresh attempt";
    EXPECT_TRUE(shown("StartPanel"));
    EXPECT_EQ(prefs->getInt(LevelProgress::kSavedLevelKey), 4) << "a retry keeps the saved level";

    // The second loss counts from 5 again: hiding reset the panel.
    gm().GameType = E_GameType::Starting;
    // The same panel object serves the second loss, which is why p is still good after the reload.
    gm().IsloadingEnd = true;
    frames(1);
    lose();
    EXPECT_EQ(p.TimeText->text, "5");
    EXPECT_TRUE(active(p.TimeText.get()));
    EXPECT_FALSE(active(p.ReButton.get()));
    // Just past the five seconds: a countdown that went on from its old state or started late
    // would miss this.
    run(5.3);
    EXPECT_TRUE(active(p.ReButton.get()));
}

TEST_F(ResultPanelTest, RetryingATutorialLevelOpensTheTutorialPanel) {
    startLevel("Level2");
    LosePanel& p = lose();
    // Outlasts the five-second countdown, so the retry button is there to be clicked.
    run(5.5);
    panels.clear();
    p.ReButton->click();
    // No frame has run since the click: the panel is shown within the click itself.
    EXPECT_EQ(count(panels, "TeachPanel shown"), 1);
    EXPECT_EQ(count(panels, "StartPanel shown"), 0);
}

TEST_F(ResultPanelTest, EveryWinAndEveryLossOfARunIsReportedOnce) {
    startLevel("Level3");
    WinPanel& w = win();
    // Showing a panel that is already open must not report the win a second time.
    UIManager::GetInstance().ShowPanel<WinPanel>("WinPanel", E_UI_Layer::System);  // again
    EXPECT_EQ(count(events, "Complete Level003"), 1);
    w.NextButton->click();
    frames(2);
    startLevel("Level4");
    win();
    EXPECT_EQ(count(events, "Complete Level004"), 1);

    // The two losses are separate attempts with a retry between them, so each one is reported.
    LosePanel& l = lose();
    run(5.5);
    l.ReButton->click();
    frames(2);
    gm().GameType = E_GameType::Starting;
    frames(1);
    lose();
    EXPECT_EQ(count(events, "Fail Level004"), 2) << "one per loss";
    // Nothing clears the record in this test, so the list is complete and in order. The one
    // "Start" comes from the Next button; neither startLevel nor a retry adds any.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Complete Level003", "Start Level004", "Complete Level004",
                                        "Fail Level004", "Fail Level004"}));
}
