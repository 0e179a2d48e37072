// The shipped Level1 through the program: its five fruit coins, which take a
// fruit's name as they start (so names repeat), each answer a path that every
// command resolves to that same coin, ids work wherever a path does, and a name
// that fits several entities is refused, not silently picked.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/DriverSession.h"
#include "support/ProgramRun.h"

using nlohmann::json;

namespace {

bool fits(const json& answer) {
    return answer.is_object() && answer.contains("error") &&
           answer["error"].get<std::string>().find(" fits ") != std::string::npos;
}

// The "#id" path of an entity the driver described.
std::string idPath(const json& entity) {
    std::string id = "#";
    id += std::to_string(entity["id"].get<int>());
    return id;
}

}  // namespace

TEST(DriverPaths, EachOfLevel1sFiveCoinsIsReachedByTheOnePathItAnswers) {
    TempDir dir("tiptoe-paths");
    DriverSession game(TIPTOE_BINARY,
                       {"--headless", "--scene", "Level1", "--data", (dir / "data").string()},
                       (dir / "err.txt").string());
    ASSERT_TRUE(game.running());
    game.send("step 2");  // the coins have taken their fruit's name

    json coins = game.send("tagged Coin");
    ASSERT_EQ(coins.size(), 5u) << coins;
    std::set<std::string> paths;
    std::map<std::string, int> named;
    for (const json& coin : coins) {
        const std::string path = coin["path"], id = idPath(coin);
        paths.insert(path);
        ++named[coin["name"]];
        EXPECT_EQ(game.send("find " + path)["id"], coin["id"]) << path;
        EXPECT_EQ(game.send("find " + id)["path"], path);
        EXPECT_EQ(game.send("get " + path + " CollectManager collectType")["value"], "Coin");
        EXPECT_EQ(game.send("get " + id + " CollectManager collectType")["value"], "Coin");
        // Its fruit models answer paths below it, not below a namesake.
        json models = game.send("get " + path + " FruitRandomGen gameObjects")["value"];
        ASSERT_EQ(models.size(), 4u) << models;
        for (const json& m : models) {
            EXPECT_EQ(m.get<std::string>().rfind(path + "/Model/", 0), 0u) << m;
            EXPECT_TRUE(game.send("find " + m.get<std::string>()).is_object()) << m;
        }
    }
    EXPECT_EQ(paths.size(), 5u);
    ASSERT_LT(named.size(), 5u) << "the fixed seed no longer repeats a fruit";

    std::set<std::string> withPaths;
    for (const json& e : game.send("with CollectManager")) withPaths.insert(e["path"]);
    for (const std::string& p : paths) EXPECT_TRUE(withPaths.count(p)) << p;

    // A coin's name alone: the coin when only one carries it, refused when several
    // do, and refused when only the hidden models inside the coins carry it.
    for (const char* fruit : {"Apple", "Orange", "Banana", "Grapes"}) {
        json answer = game.send(std::string("get ") + fruit + " CollectManager collectType");
        if (named[fruit] == 1)
            EXPECT_EQ(answer["value"], "Coin") << fruit;
        else
            EXPECT_TRUE(fits(answer)) << fruit << ": " << answer;
    }

    // `set` and a reference: the camera follows the third coin by id, and answers
    // the coin's path, which `set` takes back.
    const std::string third = coins[2]["path"];
    json follow =
        game.send("set \"Main Camera\" CameraController fllowObject \"" + idPath(coins[2]) + "\"");
    EXPECT_EQ(follow["value"], third) << follow;
    EXPECT_EQ(
        game.send("set \"Main Camera\" CameraController fllowObject \"" + third + "\"")["value"],
        third);
    EXPECT_EQ(game.send("set \"Main Camera\" CameraController fllowObject \"Player\"")["value"],
              "Player");
    game.send("set " + third + " CollectManager enabled false");
    for (const json& coin : coins)
        EXPECT_EQ(game.send("get " + coin["path"].get<std::string>() +
                            " CollectManager enabled")["value"],
                  coin["path"] != third);

    // `rect` takes an id as well as a path.
    json task = game.send("find LevelCanvas/TaskUI");
    ASSERT_TRUE(task.is_object()) << task;
    json byPath = game.send("rect LevelCanvas/TaskUI");
    ASSERT_TRUE(byPath.contains("x")) << byPath;
    EXPECT_EQ(game.send("rect " + idPath(task)), byPath);

    EXPECT_TRUE(fits(game.send("find Model")));
    EXPECT_EQ(game.quit(), 0);
}
