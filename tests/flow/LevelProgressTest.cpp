// Level numbers from scene names, the targets table and the saved level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/data/Resources.h"
#include "engine/services/Services.h"
#include "flow/LevelProgress.h"
#include "flow/MySdkClass.h"
#include "support/SceneWorld.h"
#include "support/TempDir.h"

using engine::PrefsStore;
using engine::Services;

// Every "Level" is taken out of the name and the rest must be a whole number, with blanks around
// it and a minus sign allowed. "LevelLevel4" leaves "4" and gives 4. An empty rest, trailing
// letters as in "3b", a lone sign or a number too large for an int all give 1.
TEST(LevelProgress, LevelIndexFromSceneNames) {
    struct Case {
        const char* scene;
        int level;
    } cases[] = {{"Level1", 1},      {"Level10", 10}, {"Level 7 ", 7},        {"Level-3", -3},
                 {"LevelLevel4", 4}, {"", 1},         {"Start", 1},           {"Level", 1},
                 {"Level3b", 1},     {"Level+", 1},   {"Level99999999999", 1}};
    for (auto& c : cases) EXPECT_EQ(LevelProgress::LevelIndexOf(c.scene), c.level) << c.scene;
}

// The level controller asks by number (a scene without a number counts as level 1); the
// result panels ask by the exact scene name.
TEST(LevelProgress, TutorialLevelsByNumberAndByExactSceneName) {
    for (int level : {1, 2}) EXPECT_TRUE(LevelProgress::IsTutorialLevel(level)) << level;
    // 0 and -1 are checked so that the rule is a range with a lower end, not just "below 3".
    for (int level : {0, 3, 10, -1}) EXPECT_FALSE(LevelProgress::IsTutorialLevel(level)) << level;
    for (const char* scene : {"Level1", "Level2"})
        EXPECT_TRUE(LevelProgress::IsTutorialScene(scene)) << scene;
    // "Level01", "Level 2" and "LevelLevel1" would read as 1 or 2 by number, but the scene check
    // compares the text itself and so rejects them.
    for (const char* scene : {"Level3", "Level10", "Level01", "Level 2", "LevelLevel1", "Bonus", ""})
        EXPECT_FALSE(LevelProgress::IsTutorialScene(scene)) << scene;
}

TEST(LevelProgress, TargetsTableAndWrapAfterTheLastLevel) {
    auto l5 = LevelProgress::TargetsFor("Level5");
    // Stops the test here if the row is absent, because the next lines dereference the result.
    ASSERT_TRUE(l5);
    EXPECT_EQ(l5->coins, 15);
    EXPECT_EQ(l5->keys, 2);
    EXPECT_EQ(l5->captives, 2);
    EXPECT_EQ(LevelProgress::TargetsFor("Level1")->coins, 5);
    // A name without a row gives an empty result rather than zero targets, so callers can tell the
    // two apart.
    EXPECT_FALSE(LevelProgress::TargetsFor("Level11"));
    EXPECT_FALSE(LevelProgress::TargetsFor("RenderDemo"));
    EXPECT_EQ(LevelProgress::NextLevel(1), 2);
    EXPECT_EQ(LevelProgress::NextLevel(10), 1);
}

// The width counts digits and not the sign, so -3 becomes "-003". Numbers with more than three
// digits are kept whole.
TEST(LevelProgress, ProgressionNamesPadToThreeDigits) {
    EXPECT_EQ(Utility::MySdkClass::LevelName(1), "Level001");
    EXPECT_EQ(Utility::MySdkClass::LevelName(10), "Level010");
    EXPECT_EQ(Utility::MySdkClass::LevelName(1234), "Level1234");
    EXPECT_EQ(Utility::MySdkClass::LevelName(-3), "Level-003");
}

TEST(LevelProgress, SavedLevelFallsBackToOneOutsideTheRangeOrWithoutItsScene) {
    useFixtureAssets("progress");  // Level1 and Level2
    TempDir dir("tiptoe-progress");
    PrefsStore prefs(dir / PrefsStore::kFileName);
    // LevelProgress reads the store through this global pointer. The store is a local here, so the
    // pointer is reset before the test ends.
    Services::prefs = &prefs;
    EXPECT_EQ(LevelProgress::SavedLevel(), 1);  // absent
    LevelProgress::SaveLevel(2);
    // A second store opened on the same file sees the value, so SaveLevel has written it out and
    // not just kept it in memory.
    EXPECT_EQ(PrefsStore(dir / PrefsStore::kFileName).getInt("关卡"), 2);  // on disk
    EXPECT_EQ(LevelProgress::SavedLevel(), 2);
    for (int bad : {0, 11, -2}) {
        // A new capture for each value, so the count of 1 below belongs to that value alone.
        engine::LogCapture log;
        prefs.setInt("关卡", bad);
        EXPECT_EQ(LevelProgress::SavedLevel(), 1) << bad;
        EXPECT_EQ(log.count("outside 1..10"), 1);
    }
    engine::LogCapture log;
    prefs.setInt("关卡", 7);  // in range, but no such scene is shipped
    EXPECT_EQ(LevelProgress::SavedLevel(), 1);
    EXPECT_EQ(log.count("level 7 has no scene \"Level7\""), 1);
    // Level2 is in the fixture assets, so the number passes through unchanged.
    EXPECT_EQ(LevelProgress::Playable(2), 2);
    Services::prefs = nullptr;
}
