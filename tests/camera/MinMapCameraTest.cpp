// The live minimap view: its camera trails the player into its own picture,
// which the panel's raw image shows; it never becomes the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/minMapCamera.h"
#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "support/SceneWorld.h"
#include "ui/minMapPanel.h"

using namespace engine;

TEST(MinMapCameraTest, TrailsItsTargetAndFeedsThePanelsRawImage) {
    World world;
    useFixtureAssets("ui", {kShippedResources, kGeneratedResources});
    SceneLoader::install(world);
    std::string error;
    ASSERT_TRUE(world.loadSceneNow("MiniMapView", &error)) << error;
    Entity* camEntity = world.find("MiniMapCamera");
    ASSERT_TRUE(minMapCamera::Instance);
    EXPECT_EQ(minMapCamera::Instance->saveFllowOBJ().get(), world.find("Player"));

    // The player stands still throughout, so one goal serves for the whole test.
    const Vec3 goal = Vec3{3, 0, 4} + minMapCamera::Instance->Offset;
    float before = (camEntity->transform().position() - goal).magnitude();
    world.step(0.05f);  // closes 0.05 x 8 = 40 % of the way
    float after = (camEntity->transform().position() - goal).magnitude();
    EXPECT_NEAR(after, before * 0.6f, 1e-3f);
    // Each step leaves 0.6 of the gap. After 61 steps that is a factor of about 3e-14, so only
    // rounding is left.
    for (int i = 0; i < 60; ++i) world.step(0.05f);
    EXPECT_LT((camEntity->transform().position() - goal).magnitude(), 1e-3f);
    EXPECT_NEAR(camEntity->transform().localEulerAngles().x, 70, 1e-2f);

    auto* panel = world.find("MiniMapView/minMapPanel")->getComponent<minMapPanel>();
    ASSERT_TRUE(panel->rawImage);
    auto* cam = camEntity->getComponent<Camera>();
    // The image refers to the camera component itself, and the camera must have a target texture
    // before its width can be read.
    EXPECT_EQ(panel->rawImage->camera.get(), cam);
    ASSERT_TRUE(cam->targetTexture());
    EXPECT_EQ(cam->targetTexture()->width(), 256);
    EXPECT_EQ(Camera::main(), nullptr) << "a camera drawing into a picture is never the main one";

    panel->HideMe();
    EXPECT_FALSE(panel->entity().activeSelf());
    // ShowMe is called on a panel whose entity is inactive, so it has to work without the panel
    // receiving frames.
    panel->ShowMe();
    EXPECT_TRUE(panel->entity().activeSelf());
}
