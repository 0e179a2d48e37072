// The minimap: the picture follows the player and stops at its border, the icon
// marks the player's place, zoom stays within its limits, floors switch the
// picture, and corner markers without an area are reported, not divided by.
#include <gtest/gtest.h>

#include "camera/GameMapData.h"
#include "camera/GameMapUtilities.h"
#include "camera/Map.h"
#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/services/Log.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

class MapTest : public SceneWorld {
  protected:
    void SetUp() override {
        // The screen size is static and shared by the tests, so it is set anew before each load.
        Screen::width = 1080;
        Screen::height = 1920;
        useAssets("ui");
        load("Minimap");
        map = world.find("Canvas/MiniMap")->getComponent<Map>();
    }
    // Two frames: the first sizes the picture, the second places it by that size.
    void placeAt(Vec3 p) {
        world.find("Player")->transform().setPosition(p);
        world.step(1 / 60.0f);
        world.step(1 / 60.0f);
    }
    static Vec3 local(Entity* e) { return e->transform().localPosition(); }
    Entity* picture() { return world.find("Canvas/MiniMap/GameMap/mask/map"); }
    Entity* icon() { return world.find("Canvas/MiniMap/GameMap/mask/map/PlayerIcon"); }

    Map* map = nullptr;
};

}  // namespace

TEST_F(MapTest, ThePictureKeepsThePlayerCentredUntilItsBorderReachesTheWindow) {
    // The picture is 500 wide and stands for 20 m in x and 40 m in z, so a metre is 25 units
    // across and 12.5 up. At (-2, 4) the icon goes to (-50, 50) and the picture moves the opposite
    // way to bring it to the centre.
    struct Case {
        const char* what;
        Vec3 player;
        float mapX, mapY, iconX, iconY;
    } cases[] = {
        {"middle", {0, 0, 0}, 0, 0, 0, 0},
        {"inside", {-2, 0, 4}, 50, -50, -50, 50},
        {"east edge", {10, 0, 0}, -150, 0, 250, 0},
        {"west edge", {-10, 0, 0}, 150, 0, -250, 0},
        {"north edge", {0, 0, 20}, 0, -150, 0, 250},
        {"south edge", {0, 0, -20}, 0, 150, 0, -250},
        {"north-east corner", {10, 0, 20}, -150, -150, 250, 250},
        {"beyond the south-west corner", {-30, 0, -60}, 150, 150, -250, -250},
    };
    // The window is 200 wide, so the picture may move (500 - 200) / 2 = 150 either way. At the
    // east edge the icon is at 250 while the picture stops at -150. Beyond the map, x = -30 would
    // put the icon at -750, but it is held at the border, -250.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeAt(c.player);
        // All the expected offsets rest on this width, which is the zoom of 2.5 times the 200 of
        // the window.
        EXPECT_NEAR(picture()->getComponent<ui::RectTransform>()->rect().width, 500, 0.01f);
        EXPECT_NEAR(local(picture()).x, c.mapX, 0.01f);
        EXPECT_NEAR(local(picture()).y, c.mapY, 0.01f);
        EXPECT_NEAR(local(icon()).x, c.iconX, 0.01f);
        EXPECT_NEAR(local(icon()).y, c.iconY, 0.01f);
    }
}

TEST_F(MapTest, ZoomStaysWithinItsLimits) {
    world.step(1 / 60.0f);
    for (int i = 0; i < 5; ++i) map->ZoomButtonClick(1);
    EXPECT_FLOAT_EQ(map->mapInfo.zoomValue(), 5);
    // A click changes only the zoom value; the picture takes its new size, 5 x 200 = 1000, in the
    // next frame.
    world.step(1 / 60.0f);
    EXPECT_NEAR(picture()->getComponent<ui::RectTransform>()->rect().width, 1000, 0.01f);
    for (int i = 0; i < 9; ++i) map->ZoomOut();
    EXPECT_FLOAT_EQ(map->mapInfo.zoomValue(), 1);
    world.step(1 / 60.0f);
    EXPECT_NEAR(picture()->getComponent<ui::RectTransform>()->rect().width, 200, 0.01f);
    // At zoom 1 the room to move is (200 - 200) / 2 = 0. A metre in x is now 200 / 20 = 10 units,
    // which puts the icon at 100.
    placeAt({10, 0, 20});  // the picture fills the window: it cannot move
    EXPECT_NEAR(local(picture()).x, 0, 0.01f);
    EXPECT_NEAR(local(icon()).x, 100, 0.01f);
}

TEST_F(MapTest, TheFloorThePlayerStandsOnPicksThePicture) {
    const auto& sprites = map->mapInfo.mapSprite;
    // The cases below index up to sprite 2, so a shorter list has to stop the test here.
    ASSERT_EQ(sprites.size(), 3u);
    auto* image = picture()->getComponent<ui::Image>();
    // Height 2.99 still gives sprite 0 and 4 gives sprite 1, so the second floor begins between
    // them. Height -1 expects sprite 2, the one the case at 6.5 has just put up; keep those two in
    // this order.
    struct Case {
        float height;
        int picture;  // -1: the picture stays as it was
    } cases[] = {{4, 1}, {0, 0}, {6.5f, 2}, {-1, 2}, {2.99f, 0}};
    std::shared_ptr<Bitmap> before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        before = image->picture;
        placeAt({0, c.height, 0});
        EXPECT_EQ(image->picture, c.picture < 0 ? before : sprites[size_t(c.picture)]);
    }
}

TEST_F(MapTest, AMapStartingBigFillsItsWindowUnturned) {
    load("Minimap");
    map = world.find("Canvas/MiniMap")->getComponent<Map>();
    // Both modes are set before the first step after the load, so the map starts big instead of
    // being switched while running.
    map->mapInfo.GameStartMod = EMapMode::EBigMap;
    map->MapMod = EMapMode::EBigMap;
    // The mask is turned on purpose, so that the check for 0 below shows that the map straightens
    // it.
    world.find("Canvas/MiniMap/GameMap/mask")->transform().setLocalEulerAngles({0, 0, 30});
    world.step(1 / 60.0f);
    EXPECT_FLOAT_EQ(map->mapInfo.zoomValue(), 1);
    EXPECT_NEAR(picture()->getComponent<ui::RectTransform>()->rect().width, 200, 0.01f);
    EXPECT_NEAR(world.find("Canvas/MiniMap/GameMap/mask")->transform().localEulerAngles().z, 0,
                1e-3f);
}

TEST(MapAreaTest, MarkersWithoutAnAreaAreReportedWithTheirLine) {
    Screen::width = 1080;
    Screen::height = 1920;
    World world;
    useFixtureAssets("ui");
    SceneLoader::install(world);
    // The capture begins before the scene loads, so a report made during loading is counted as
    // well as one made in a frame.
    LogCapture log;
    std::string error;
    ASSERT_TRUE(world.loadSceneNow("MinimapFlat", &error)) << error;
    // Several frames run, yet one report is expected: the fault is named once and not again in
    // each frame.
    for (int i = 0; i < 3; ++i) world.step(1 / 60.0f);
    EXPECT_EQ(log.count("scenes/MinimapFlat.yaml:"), 1);
    EXPECT_EQ(log.count("span no area"), 1);
    // Dividing by a zero span would give infinity or NaN, and neither compares equal to 0.
    Vec3 p = world.find("Canvas/MiniMap/GameMap/mask/map")->transform().localPosition();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

// The picture the build paints for Level3 between its corner markers: square,
// walls where the level has walls, lawn where it has lawn, nothing that walks.
TEST(MapPictureTest, Level3IsPaintedFromTheLevelBetweenItsMarkers) {
    Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
    Resources::addResourceRoot(kGeneratedResources);
    std::string error;
    auto pic = Resources::load<Bitmap>("UI/Maps/Level3", &error);
    ASSERT_NE(pic, nullptr) << error;
    // One scale, ppm, serves both axes below, which holds only for a square picture.
    ASSERT_EQ(pic->width(), pic->height());
    const float ppm = float(pic->width()) / 38.8f;  // MapMin..MapMax is 38.8 m square
    // Columns run east from x = -19.4 and rows run south from z = 34.4, so z is subtracted. The
    // start at (0, -1) falls in the middle column, 35.4 / 38.8 or about 91 % of the way down. A
    // pixel has four bytes; its alpha is ignored.
    auto at = [&](float x, float z) {
        int col = int((x + 19.4f) * ppm), row = int((34.4f - z) * ppm);
        const std::uint8_t* p = &pic->pixels()[(size_t(row) * pic->width() + col) * 4];
        return Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    Rgba wall = at(-4.1f, 6.5f);       // the stone wall south of the north yard (its cream cap)
    Rgba lawn = at(-3, 3);             // open lawn in the south yard
    Rgba start = at(0, -1);            // where the player starts: lawn, not the player
    EXPECT_GT(wall.b, lawn.b + 0.2f);  // light stone against green
    EXPECT_GT(lawn.g, lawn.r);
    // A player figure painted into the picture would show here as a colour unlike the open lawn.
    EXPECT_NEAR(start.r, lawn.r, 0.05f);
    EXPECT_NEAR(start.b, lawn.b, 0.05f);
}

TEST_F(MapTest, SizingHelpersAddOrMultiplyWithinTheirLimits) {
    auto* mask = world.find("Canvas/MiniMap/GameMap/mask")->getComponent<ui::RectTransform>();
    auto* pic = picture()->getComponent<ui::RectTransform>();
    // Adding works from the picture's present width: 300 + 500 is capped at 2 x 200 = 400, and 300
    // - 250 = 50 is raised to 1 x 200. Multiplying works from the mask: 0.5 gives 100, not 150,
    // and 9 is capped at 5 x 200. With the upper limit below the lower one the width stays at 300.
    struct Case {
        const char* what;
        void (*apply)(ui::RectTransform&, ui::RectTransform&);
        float width;  // the mask is 200 wide; the picture starts at 300
    } cases[] = {
        {"add",
         [](ui::RectTransform& k, ui::RectTransform& m) {
             GameMapUtilities::MapZoomAddition(k, m, 50);
         },
         350},
        {"add, capped",
         [](ui::RectTransform& k, ui::RectTransform& m) {
             GameMapUtilities::MapZoomAddition(k, m, 500, 2, 1);
         },
         400},
        {"add, floored",
         [](ui::RectTransform& k, ui::RectTransform& m) {
             GameMapUtilities::MapZoomAddition(k, m, -250, 2, 1);
         },
         200},
        {"multiply",
         [](ui::RectTransform& k, ui::RectTransform& m) {
             GameMapUtilities::MapZoomMultiply(k, m, 0.5f);
         },
         100},
        {"multiply, capped",
         [](ui::RectTransform& k, ui::RectTransform& m) {
             GameMapUtilities::MapZoomMultiply(k, m, 9, 5, 1);
         },
         1000},
        {"limits the wrong way round",
         [](ui::RectTransform& k, ui::RectTransform& m) {
             GameMapUtilities::MapZoomMultiply(k, m, 3, 1, 2);
         },
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The adding cases build on the present width, so each case starts from 300 again. No
        // frame is stepped here, as the map would set its own size.
        pic->setSizeDelta({300, 300});
        c.apply(*mask, *pic);
        EXPECT_NEAR(pic->rect().width, c.width, 0.01f);
    }
}
