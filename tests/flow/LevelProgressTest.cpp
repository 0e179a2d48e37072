// Level numbers from scene names, the targets table and the saved level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Services.h"
#include "flow/LevelProgress.h"

using engine::PrefsStore;
using engine::Services;

TEST(LevelProgress, LevelIndexFromSceneNames) {
    struct Case {
        const char* scene;
        int level;
    } cases[] = {{"Level1", 1},      {"Level10", 10}, {"Level 7 ", 7},        {"Level-3", -3},
                 {"LevelLevel4", 4}, {"", 1},         {"Start", 1},           {"Level", 1},
                 {"Level3b", 1},     {"Level+", 1},   {"Level99999999999", 1}};
    for (auto& c : cases) EXPECT_EQ(LevelProgress::LevelIndexOf(c.scene), c.level) << c.scene;
}

TEST(LevelProgress, TargetsTableAndWrapAfterTheLastLevel) {
    auto l5 = LevelProgress::TargetsFor("Level5");
    ASSERT_TRUE(l5);
    EXPECT_EQ(l5->coins, 15);
    EXPECT_EQ(l5->keys, 2);
    EXPECT_EQ(l5->captives, 2);
    EXPECT_EQ(LevelProgress::TargetsFor("Level1")->coins, 5);
    EXPECT_FALSE(LevelProgress::TargetsFor("Level11"));
    EXPECT_FALSE(LevelProgress::TargetsFor("RenderDemo"));
    EXPECT_EQ(LevelProgress::NextLevel(1), 2);
    EXPECT_EQ(LevelProgress::NextLevel(10), 1);
}

TEST(LevelProgress, SavedLevelFallsBackToOneOutsideTheRange) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tiptoe-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PrefsStore prefs(dir / PrefsStore::kFileName);
    Services::prefs = &prefs;
    EXPECT_EQ(LevelProgress::SavedLevel(), 1);  // absent
    LevelProgress::SaveLevel(7);
    EXPECT_EQ(PrefsStore(dir / PrefsStore::kFileName).GetInt("关卡"), 7);  // on disk
    EXPECT_EQ(LevelProgress::SavedLevel(), 7);
    for (int bad : {0, 11, -2}) {
        engine::LogCapture log;
        prefs.SetInt("关卡", bad);
        EXPECT_EQ(LevelProgress::SavedLevel(), 1) << bad;
        EXPECT_EQ(log.count("outside 1..10"), 1);
    }
    Services::prefs = nullptr;
    std::filesystem::remove_all(dir);
}
