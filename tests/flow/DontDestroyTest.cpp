// The start-up keeper: the 3.3 s logo, the saved level it loads and reports,
// and a second keeper that removes itself.
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/DontDestroy.h"
#include "flow/LevelProgress.h"
#include "flow/MySdkClass.h"
#include "support/FlowWorld.h"

using namespace engine;

namespace {

// At this step the 3.3 s sequence takes 66 frames, and the checks below stand at least one frame
// clear of its turning points.
constexpr float kDt = 0.05f;

// An empty stored value means nothing has been saved. The scene is the one that must end up
// active, and reported is the level name, padded to three digits, in the start event.
struct StartCase {
    std::optional<int> stored;
    const char* scene;
    const char* reported;
};

// GoogleTest finds this by its name and argument type, and uses it to print the case in failure
// messages.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << (c.stored ? "stored " + std::to_string(*c.stored) : std::string("empty store"));
}

class DontDestroyLoads : public FlowWorld, public ::testing::WithParamInterface<StartCase> {};

// The shipped start-up scene and levels.
class ShippedStart : public FlowWorld, public ::testing::WithParamInterface<StartCase> {
  protected:
    // The flag is set in the constructor because GoogleTest builds the fixture before it calls
    // SetUp.
    ShippedStart() { shippedScenes = true; }
};

class DontDestroyTest : public FlowWorld {
  protected:
    // Entities already asked to be destroyed are skipped, since they can still be in the world's
    // list until they are removed.
    int keepers() {
        int n = 0;
        for (auto& e : world.entities())
            if (e->name() == "Keeper" && !e->destroyRequested()) ++n;
        return n;
    }
};

}  // namespace

TEST_P(DontDestroyLoads, ShowsTheLogoFor3Point3SecondsThenLoadsAndReportsTheSavedLevel) {
    const StartCase& c = GetParam();
    // The level is stored before the scene loads, so it is in place whenever the keeper reads it.
    if (c.stored) prefs->setInt(LevelProgress::kSavedLevelKey, *c.stored);
    load("Start");
    // These pointers are taken in the start-up scene and read again after the level has loaded,
    // which works only because the keeper and its children outlive the scene change.
    auto* keeper = world.find("Keeper")->getComponent<DontDestroy>();
    ui::Image* back = keeper->LogoBack.get();
    ui::Image* logo = keeper->LogoImg.get();
    auto* title = world.find("Keeper/Canvas/LogoImg/Title")->getComponent<ui::Text>();
    EXPECT_TRUE(Utility::MySdkClass::IsInit);
    EXPECT_TRUE(active(back) && active(logo));

    // One second in, the logo is part of the way through its fade-in, so its alpha is only bounded
    // on both sides.
    run(1.0, kDt);
    EXPECT_GT(logo->colour.a, 0.2f);
    EXPECT_LT(logo->colour.a, 0.95f);
    // The title keeps half the logo's alpha throughout: a logo at 0.6 gives a title at 0.3.
    EXPECT_NEAR(title->colour.a, logo->colour.a * 0.5f, 1e-4f) << "the logo's parts fade with it";
    // At 2.4 s the logo is fully opaque with its backdrop still up. The backdrop goes by 2.6 s,
    // while the logo stays on to fade out.
    run(1.4, kDt);
    EXPECT_NEAR(logo->colour.a, 1, 1e-4f);
    EXPECT_TRUE(active(back));
    run(0.2, kDt);  // 2.6 s
    EXPECT_FALSE(active(back));
    EXPECT_TRUE(active(logo));
    run(0.6, kDt);  // 3.2 s
    EXPECT_EQ(world.activeScene().name(), "Start");
    EXPECT_TRUE(events.empty());
    EXPECT_LT(logo->colour.a, 0.5f);

    // Three more frames cross the 3.3 s mark, so the load and the report both happen within this
    // short run.
    run(0.15, kDt);  // 3.35 s
    EXPECT_EQ(world.activeScene().name(), c.scene);
    EXPECT_EQ(keeper->levelName, c.scene);
    EXPECT_EQ(events, (std::vector<std::string>{std::string("Start ") + c.reported}));
    ASSERT_NE(world.find("Keeper"), nullptr) << "the keeper survives the load";
    EXPECT_FALSE(active(logo));
    run(1.0, kDt);
    EXPECT_EQ(events.size(), 1u) << "the sequence runs once";
}

// An empty store and a saved level with no scene to match, 42, both fall back to level 1, and the
// report names the level actually loaded, not the stored number.
INSTANTIATE_TEST_SUITE_P(SavedLevels, DontDestroyLoads,
                         ::testing::Values(StartCase{std::nullopt, "Level1", "Level001"},
                                           StartCase{7, "Level7", "Level007"},
                                           StartCase{42, "Level1", "Level001"}),
                         [](const auto& info) {
                             // The test name is built from the stored value because GoogleTest
                             // needs unique names made of letters, digits and underscores.
                             return info.param.stored
                                        ? "Stored" + std::to_string(*info.param.stored)
                                        : std::string("Empty");
                         });

// Each case must hold a stored value, as it is read without a check.
TEST_P(ShippedStart, ResumesTheSavedLevelOrLevelOneWhenTheGameHasNoSuchScene) {
    const StartCase& c = GetParam();
    prefs->setInt(LevelProgress::kSavedLevelKey, *c.stored);
    load("Start");
    run(3.35, kDt);
    EXPECT_EQ(world.activeScene().name(), c.scene);
    EXPECT_EQ(events, (std::vector<std::string>{std::string("Start ") + c.reported}));
}

// Levels 3 to 10 resume as saved, with 10 also showing the padding of a two-digit number. 11 is
// the first past the end and falls back to level 1.
INSTANTIATE_TEST_SUITE_P(SavedLevels, ShippedStart,
                         ::testing::Values(StartCase{3, "Level3", "Level003"},
                                           StartCase{4, "Level4", "Level004"},
                                           StartCase{5, "Level5", "Level005"},
                                           StartCase{6, "Level6", "Level006"},
                                           StartCase{7, "Level7", "Level007"},
                                           StartCase{8, "Level8", "Level008"},
                                           StartCase{9, "Level9", "Level009"},
                                           StartCase{10, "Level10", "Level010"},
                                           StartCase{11, "Level1", "Level001"}),
                         [](const auto& info) {
                             return "Stored" + std::to_string(*info.param.stored);
                         });

TEST_F(DontDestroyTest, AKeeperMadeWhileAnotherLivesDestroysItselfAndLeavesTheFirstAlone) {
    load("Start");
    run(1.0, kDt);
    // Loading the scene again brings in a second keeper beside the surviving one, and the two
    // frames give it time to appear and remove itself.
    world.loadScene("Start");  // the start-up scene again
    frames(1, kDt);
    frames(1, kDt);
    EXPECT_EQ(keepers(), 1);
    EXPECT_EQ(log.count("nothing"), 0);

    // 1.0 + 0.1 + 2.3 makes 3.4 s for the first keeper but only about 2.4 s since the reload.
    // Reaching Level1 now shows that the first sequence ran on without restarting, and the single
    // event shows that no second one reported.
    run(2.3, kDt);  // 3.4 s after the first keeper began
    EXPECT_EQ(world.activeScene().name(), "Level1");
    EXPECT_EQ(events, (std::vector<std::string>{"Start Level001"}));
    EXPECT_EQ(keepers(), 1);
}
