// The level controller: first frame, win test and reveal, the two countdowns,
// the lose-state health hold, missing scene references and the debug key.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Text.h"
#include "flow/LevelProgress.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "support/FlowWorld.h"
#include "ui/ExitPanel.h"

using namespace engine;

namespace {

// The level is the number the manager should work out from the scene name, and firstPanel is the
// panel that opens after GamePanel.
struct FirstFrameCase {
    const char* scene;
    int level;
    const char* firstPanel;
    int coins, keys, captives;  // the targets written into GameDate
};

// GoogleTest calls this to name the case in failure messages.
void PrintTo(const FirstFrameCase& c, std::ostream* os) {
    *os << c.scene;
}

class GameManagerFirstFrame : public FlowWorld,
                              public ::testing::WithParamInterface<FirstFrameCase> {};

class GameManagerTest : public FlowWorld {
  protected:
    Entity* find(const std::string& name) { return world.find(name); }
    // Only direct children of the house are counted, and this works while the house is inactive
    // too.
    int flashesOnHouse() {
        int n = 0;
        for (Transform* c : find("House")->transform().children())
            if (c->entity().name() == "flash") ++n;
        return n;
    }
    // A level under way: started, playing.
    void play(const std::string& scene = "Level3") {
        // The frames run before the flags are set because the manager registers its instance only
        // on its first frame, and that start also leaves GameType at Null.
        load(scene);
        frames(2);
        gm().IsloadingEnd = true;
        gm().GameType = E_GameType::Starting;
    }
};

}  // namespace

TEST_P(GameManagerFirstFrame, SetsTargetsOpensTheFirstPanelsAndPlaysTheMusic) {
    const FirstFrameCase& c = GetParam();
    load(c.scene);
    // Loading creates the manager but runs no frame, so the instance is still empty here.
    EXPECT_FALSE(GameManager::Instance) << "registers on its first frame, not when created";
    EXPECT_FALSE(world.find("Indicator")->activeSelf());
    frames(3);

    ASSERT_TRUE(GameManager::Instance);
    EXPECT_EQ(gm().Level, c.level);
    EXPECT_EQ(gm().SavePlayerHp, 3);
    EXPECT_EQ(gm().GameType, E_GameType::Null);
    EXPECT_EQ(date().PlayerTaskCoin, c.coins);
    EXPECT_EQ(date().PlayerTaskKey, c.keys);
    EXPECT_EQ(date().RecuseTaskMan, c.captives);
    EXPECT_FALSE(world.find("House")->activeSelf());
    EXPECT_FALSE(world.find("EndPosArrow")->activeSelf());
    EXPECT_FALSE(world.find("Indicator")->activeSelf());
    EXPECT_FALSE(world.find("Task")->activeSelf());
    EXPECT_EQ(world.find("LevelText")->getComponent<ui::Text>()->text, c.scene);

    EXPECT_TRUE(shown("GamePanel"));
    EXPECT_TRUE(shown(c.firstPanel));
    // Comparing the whole list checks the order as well: GamePanel opens first, then the level's
    // own panel, and nothing else.
    EXPECT_EQ(panels,
              (std::vector<std::string>{"GamePanel shown", std::string(c.firstPanel) + " shown"}));
    EXPECT_EQ(count(sounds, "Music/BK/Bg"), 1);
    EXPECT_EQ(log.count("sets no"), 0) << "the fixture level sets every reference";
}

// Levels 1 and 2 open the teaching panel and ask for coins alone, while levels 5 and 10 open the
// start panel and want keys and captives too. Bonus counts as level 1, yet its label still shows
// the scene's own name.
INSTANTIATE_TEST_SUITE_P(
    Scenes, GameManagerFirstFrame,
    ::testing::Values(FirstFrameCase{"Level1", 1, "TeachPanel", 5, 0, 0},
                      FirstFrameCase{"Level2", 2, "TeachPanel", 10, 0, 0},
                      FirstFrameCase{"Level5", 5, "StartPanel", 15, 2, 2},
                      FirstFrameCase{"Level10", 10, "StartPanel", 25, 2, 2},
                      // not a level number: level 1, the tutorial, targets as stored
                      FirstFrameCase{"Bonus", 1, "TeachPanel", 99, 9, 9}),
    [](const auto& info) { return std::string(info.param.scene); });

// Level2 needs 10 coins and Level5 needs 15 coins and 2 freed captives. The failing cases each
// miss one target by one, so they pin down the exact threshold.
TEST_F(GameManagerTest, HandleWinRevealsTheHouseOnlyWhenTheLevelsTargetsAreMet) {
    struct Case {
        const char* scene;
        int coins, freed;
        bool reveals;
    } cases[] = {
        {"Level2", 10, 0, true},  // the tutorials ask for coins only
        {"Level2", 9, 0, false}, {"Level5", 15, 1, false},
        {"Level5", 15, 2, true}, {"Level5", 14, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " coins " + std::to_string(c.coins) + " freed " +
                     std::to_string(c.freed));
        // Each case loads its scene afresh, since an earlier reveal would leave the house shown
        // and the fence gone.
        load(c.scene);
        frames(2);
        // The counts are written after the first frames, so the manager's start-up cannot
        // overwrite them.
        date().PlayerCoin = c.coins;
        date().CurRecuseMan = c.freed;
        gm().HandleWin();
        EXPECT_EQ(find("House")->activeSelf(), c.reveals);
        EXPECT_EQ(find("Fence")->activeSelf(), !c.reveals);
        EXPECT_EQ(find("EndPosArrow")->activeSelf(), c.reveals);
    }
}

// The arrow becomes a child of the camera, 8 units straight ahead, so it moves with the view and
// has to be turned again as the camera moves.
TEST_F(GameManagerTest, EachRevealAddsAFlashAndTheArrowHangsBeforeTheCameraFacingTheHouse) {
    load("Level1");
    frames(2);
    date().PlayerCoin = 5;
    gm().HandleWin();
    Entity* arrow = find("EndPosArrow");
    EXPECT_EQ(arrow->transform().parent(), &find("Main Camera")->transform());
    EXPECT_EQ(arrow->transform().localPosition(), (Vec3{0, 0, 8}));
    EXPECT_EQ(flashesOnHouse(), 1);
    Transform* flash = find("House")->transform().children().front();
    EXPECT_EQ(flash->localPosition(), (Vec3{0, 1, 0})) << "keeps its template placement";

    date().PlayerCoin = 6;  // one more coin after the reveal
    // HandleWin does not stop at the first reveal: each call that finds the targets met adds
    // another flash to the house.
    gm().HandleWin();
    EXPECT_EQ(flashesOnHouse(), 2);

    gm().IsloadingEnd = true;
    Vec3 house = find("House")->transform().position();
    // The two camera places lie on different sides, so a fixed rotation could not pass both. A dot
    // product above 0.999 means the arrow points within about 2.6 degrees of the house.
    for (Vec3 cameraAt : {Vec3{0, 10, -10}, Vec3{-15, 6, 30}}) {
        find("Main Camera")->transform().setPosition(cameraAt);
        frames(1);
        Vec3 toHouse = (house - arrow->transform().position()).normalized();
        EXPECT_GT(Vec3::dot(arrow->transform().forward(), toHouse), 0.999f);
    }
}

TEST_F(GameManagerTest, BeingSeenTwoSecondsInAPuzzleForcesTheExitAndABreakRestartsTheCount) {
    play();
    std::vector<std::string> exits;
    EventCenter& hub = EventCenter::GetInstance();
    // Each listener keeps its own copy of the name, while the list is shared by reference, so
    // exits records which events fired and in what order.
    for (const char* name : {ConstDefine::Listener::BtExit, ConstDefine::Listener::CableExit,
                             ConstDefine::Listener::RotaExit, ConstDefine::Listener::SpringExit})
        hub.AddEventListener(name, Handler<>([&exits, name] { exits.push_back(name); }));
    // The panel is opened first so that the forced exit has something to close.
    UIManager::GetInstance().ShowPanel<ExitPanel>(ConstDefine::UIStr::ExitPanel, E_UI_Layer::Bot);
    frames(2);
    ASSERT_TRUE(shown("ExitPanel"));

    // 0.125 has an exact binary form, so the sum carries no rounding error that could move the
    // limit by a frame.
    constexpr float dt = 0.125f;  // 16 frames make the 2 s exactly
    gm().IsTriggetProp = true;
    gm().IsNpcFindPlayer = true;
    frames(15, dt);
    // One unseen frame must throw away the whole count. If it only paused it, the second run of 15
    // frames would pass 2 s and force the exit early.
    gm().IsNpcFindPlayer = false;  // one frame unseen
    frames(1, dt);
    gm().IsNpcFindPlayer = true;
    frames(15, dt);
    EXPECT_TRUE(exits.empty()) << "1.875 s seen twice, with a break between";
    EXPECT_TRUE(shown("ExitPanel"));

    // This is the 16th seen frame in a row, 16 * 0.125 = 2 s, so the exit fires here.
    frames(1, dt);
    // The order differs from the one the listeners were added in, so it is the order in which the
    // manager raises the events.
    EXPECT_EQ(exits, (std::vector<std::string>{"RotaExit", "BtExit", "SpringExit", "CableExit"}));
    EXPECT_FALSE(shown("ExitPanel"));
    // The countdown is back at its full 2 s, ready for the next puzzle.
    EXPECT_FLOAT_EQ(gm().ForceExitTime, 2);
}

TEST_F(GameManagerTest, ThePlayerHidesOnlyWhileStartedReleasedAndOutsideAPuzzle) {
    // One frame takes 0.03125 s and leaves 0.02875 of the 0.06, and the second goes past zero.
    // Eight frames therefore give 4 hides when every condition holds.
    constexpr float dt = 1.0f / 32;  // the 0.06 s countdown ends every second frame
    struct Case {
        const char* what;
        bool loadingEnd, starting, released, inPuzzle;
        int hides;  // in 8 frames
    } cases[] = {
        {"playing, joystick released", true, true, true, false, 4},
        {"joystick held", true, true, false, false, 0},
        {"inside a puzzle", true, true, true, true, 0},
        {"before the start", true, false, true, false, 0},
        {"level not started", false, true, true, false, 0},
    };
    load("Level3");
    frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm().IsloadingEnd = c.loadingEnd;
        // Starting is the state of a level being played, and Start is a different state in which
        // the player must not hide.
        gm().GameType = c.starting ? E_GameType::Starting : E_GameType::Start;
        // The manager takes the joystick as held while IsShowStartPanel is true, so released is
        // stored inverted.
        gm().IsShowStartPanel = !c.released;
        gm().IsTriggetProp = c.inPuzzle;
        // The log keeps growing across the cases, so each one is measured by the difference.
        int before = log.count("hidePlayer~");
        frames(8, dt);
        EXPECT_EQ(log.count("hidePlayer~") - before, c.hides);
        gm().IsShowStartPanel = true;  // resets the countdown for the next case
        gm().IsloadingEnd = true;
        frames(1, dt);
    }
    // The last reset left the flag on, so the hiding conditions are set up once more. Four frames
    // make 0.125 s, long enough for the countdown to end.
    gm().IsShowStartPanel = false;
    gm().GameType = E_GameType::Starting;
    gm().IsTriggetProp = false;
    frames(4, dt);
    EXPECT_TRUE(PlayerControllor::Instance->HandleCrouch()) << "hiding makes the player crouch";
}

TEST_F(GameManagerTest, WhileLostThePlayersHealthIsHeldAndWhilePlayingTheSceneIsKept) {
    play("Level4");
    // One frame of play is enough for the manager to note the current scene.
    frames(1);
    EXPECT_EQ(gm().ThisScene, "Level4");
    gm().GameType = E_GameType::Lose;
    // Health is held in two places, the shared data and the player itself. Both are zeroed, and a
    // single frame in the lose state must bring both back to 3.
    date().PlayerHP = 0;
    PlayerControllor::Instance->PlayerHP = 0;
    frames(1);
    EXPECT_EQ(date().PlayerHP, 3);
    EXPECT_EQ(PlayerControllor::Instance->PlayerHP, 3);
}

TEST_F(GameManagerTest, ALevelMissingItsSceneReferencesReportsEachOnceAndKeepsRunning) {
    load("Bare");
    frames(3);
    gm().IsloadingEnd = true;
    // 100 is above any target used here, so HandleWin goes on to the reveal and meets the missing
    // references.
    date().PlayerCoin = 100;
    date().CurRecuseMan = 100;
    gm().HandleWin();  // the reveal needs the arrow, the house and the fence
    // The second call meets the same gaps again and must not report them a second time.
    gm().HandleWin();
    gm().HandleStartUI(true);
    frames(3);
    // The semicolon after the name makes the match end with the field name, so a longer name that
    // starts the same would not be counted.
    for (const char* field : {"indicatorPanel", "House", "endPosArrow", "fence", "levelText"})
        EXPECT_EQ(log.count(std::string("sets no ") + field + ";"), 1) << field;
    EXPECT_EQ(log.count("sets no taskUI"), 0) << "may be left empty";
    // Bare holds no level number, so it is treated as level 1.
    EXPECT_EQ(gm().Level, 1);
}

TEST_F(GameManagerTest, TheFKeyResetsTheSavedLevelOnlyWithDebugKeys) {
    prefs->setInt(LevelProgress::kSavedLevelKey, 5);
    load("Level5");
    frames(2);
    // Press and release each get a frame, so a second call counts as a new key press.
    auto pressF = [this] {
        world.input().queueKey(KeyCode::F, true);
        frames(1);
        world.input().queueKey(KeyCode::F, false);
        frames(1);
    };
    pressF();
    EXPECT_EQ(prefs->getInt(LevelProgress::kSavedLevelKey), 5);

    Services::debugKeys = true;
    pressF();
    EXPECT_EQ(prefs->getInt(LevelProgress::kSavedLevelKey), 1);
    // A second store reads the file from disk, which shows that the reset was written out and not
    // just changed in memory.
    PrefsStore reread(dir / "prefs.txt");
    EXPECT_EQ(reread.getInt(LevelProgress::kSavedLevelKey), 1) << "saved to storage";
}
