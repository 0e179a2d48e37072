// Navigation from level data: the mesh built as a scene loads, links that lack
// their points, and the driver's navpath command.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLink.h"
#include "engine/nav/NavSystem.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// Loads scenes by name from the "nav" assets and checks what loading leaves behind: a mesh that
// answers path queries, or a refusal that names the faulty place. Queries go through navpath(),
// which builds a new driver for each call, adds the navigation commands and runs one command line.
// Only the world carries over between calls, so whether a scene has been loaded decides if a query
// can succeed.
class NavData : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("nav");
    }
    nlohmann::json navpath(const std::vector<std::string>& args) {
        AutomationDriver driver(world, [this] { world.step(1.0f / 60); });
        addNavCommands(driver);
        std::string line = "navpath";
        // The words are joined by single spaces and split again by the driver, so an argument must
        // not contain a space.
        for (const auto& a : args) line += " " + a;
        return driver.execute(line);
    }
};

}  // namespace

TEST_F(NavData, SceneLoadBuildsTheMeshAndNavpathAnswersCorners) {
    ASSERT_TRUE(world.loadSceneNow("NavLevel"));
    NavSystem* nav = world.system<NavSystem>();
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->hasMesh());
    auto* player = world.find("Player")->getComponent<NavAgent>();
    EXPECT_TRUE(player->isOnNavMesh());
    EXPECT_FLOAT_EQ(player->speed, 2);
    // 5 is binary 101, so the agent may use areas 0 and 2 but not area 1.
    EXPECT_EQ(player->areaMask, 5);

    auto answer = navpath({"0", "0", "-5", "0", "0", "5"});
    ASSERT_TRUE(answer.contains("corners")) << answer.dump();
    auto& corners = answer["corners"];
    ASSERT_GE(corners.size(), 3u);  // around the end of the wall
    EXPECT_NEAR(corners.front()[2].get<float>(), -5, 0.05f);
    EXPECT_NEAR(corners.back()[2].get<float>(), 5, 0.05f);
    bool roundTheEnd = false;
    // A corner is an array of x, y, z. One corner with x above 6 is enough to show that the path
    // went round the wall's end.
    for (auto& c : corners) roundTheEnd = roundTheEnd || c[0].get<float>() > 6;
    EXPECT_TRUE(roundTheEnd);
}

TEST_F(NavData, NavpathRefusesBadArgumentsAndAWorldWithoutMesh) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // No mesh yet: the navigation system does not exist.
    EXPECT_EQ(navpath({"0", "0", "0", "1", "0", "1"})["error"], "no navigation mesh in this scene");
    ASSERT_TRUE(world.loadSceneNow("NavLevel"));
    // Each case fails at a later check than the one before: the number of arguments, then reading
    // them, then finiteness, and last a well-formed point too far from the mesh.
    for (const Case& c :
         {Case{{"0", "0", "0"}, "usage: navpath X1 Y1 Z1 X2 Y2 Z2"},
          Case{{"0", "0", "x", "1", "0", "1"}, "navpath: \"x\" is not a number"},
          Case{{"0", "0", "0", "1", "0", "nan"}, "navpath: \"nan\" is not a finite number"},
          Case{{"0", "0", "0", "0", "0", "80"},
               "navpath: a point is not near the navigation mesh"}}) {
        auto answer = navpath(c.args);
        // Stops here if the key is absent, since indexing the answer below would quietly add a
        // null "error".
        ASSERT_TRUE(answer.contains("error")) << answer.dump();
        EXPECT_EQ(answer["error"], c.error);
    }
}

TEST_F(NavData, LinkWithoutItsPointsIsReportedWithFileAndLine) {
    std::string error;
    EXPECT_FALSE(SceneLoader::parse("LinkWithoutEnd", error));
    EXPECT_NE(error.find("LinkWithoutEnd.yaml:10: NavLink needs the field \"end\""),
              std::string::npos)
        << error;
    // Loading must refuse the same scene that parsing refused.
    EXPECT_FALSE(world.loadSceneNow("LinkWithoutEnd"));

    // Made in code without points: one log line naming the entity; the link is left out.
    LogCapture log;
    // Nothing is stepped or built after this, so the message has to come from adding the component
    // itself.
    Entity* e = world.createEntity("Gate");
    e->addComponent<NavLink>();
    EXPECT_TRUE(log.contains("navigation link on \"Gate\" has no start and end points apart"));
}
