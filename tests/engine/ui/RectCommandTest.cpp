// The driver's `rect PATH` answers in the same screen pixels its pointer
// commands take, and bad templates report missing pictures.
#include <nlohmann/json.hpp>

#include "engine/data/EntityTemplate.h"
#include "engine/data/Resources.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasFixture.h"
#include "support/SceneWorld.h"

using namespace engine;
using namespace engine::ui;
using canvastest::Box;
using canvastest::CanvasTest;

// The rect answer is in screen pixels counted from the bottom-left, with x and y naming the
// lower-left corner, so its centre can be handed straight to the driver's tap command.
TEST_F(CanvasTest, RectAnswersScreenPixelsThatATapAtItsCentreHits) {
    Screen::width = 540;  // half the reference: canvas units are half a pixel
    Screen::height = 960;
    Entity* c = canvas("Hud", 0);
    Entity* e = box(c, "Coin", {{0, 1}, {0, 1}, {0, 1}, {40, -60}, {200, 100}});
    int clicks = 0;
    e->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
    // The test never steps the world itself after a command, so the click counted below depends on
    // the driver running frames through this callback.
    AutomationDriver driver(world, [&] { world.step(1.0f / 60); });
    addCanvasCommands(driver);

    nlohmann::json r = driver.execute("rect Hud/Coin");
    EXPECT_FLOAT_EQ(r["x"].get<float>(), 20);
    // The box hangs 60 canvas units below the top and is 100 high. At half scale that is 30 and 50
    // pixels, which puts its bottom edge at 880.
    EXPECT_FLOAT_EQ(r["y"].get<float>(), 960 - 30 - 50);
    EXPECT_FLOAT_EQ(r["w"].get<float>(), 100);
    EXPECT_FLOAT_EQ(r["h"].get<float>(), 50);
    EXPECT_EQ(r["visible"], true);

    float cx = r["x"].get<float>() + r["w"].get<float>() / 2;
    float cy = r["y"].get<float>() + r["h"].get<float>() / 2;
    driver.execute("tap " + std::to_string(cx) + " " + std::to_string(cy));
    EXPECT_EQ(clicks, 1);

    // A hidden element still answers, with visible false. Errors are kept for an unknown path, no
    // path, and an entity that is not a canvas element.
    c->setActive(false);
    EXPECT_EQ(driver.execute("rect Hud/Coin")["visible"], false);
    EXPECT_TRUE(driver.execute("rect Hud/Nothing").contains("error"));
    EXPECT_TRUE(driver.execute("rect").contains("error"));
    world.createEntity("Plain");
    EXPECT_TRUE(driver.execute("rect Plain").contains("error"));
}

TEST_F(CanvasTest, AMissingPictureFailsItsTemplateWithOneMessageNamingFileAndLine) {
    useFixtureAssets("ui");
    std::string error;
    EXPECT_EQ(Resources::load<EntityTemplate>("UI/BadPicture", &error), nullptr);
    EXPECT_NE(error.find("resources/UI/BadPicture.yaml:4"), std::string::npos) << error;
    EXPECT_NE(error.find("UI/Icons/nothing"), std::string::npos) << error;
}
