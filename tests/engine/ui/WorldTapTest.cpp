// Taps below the canvas: a press that hits no canvas element goes down the main
// camera's ray to the nearest solid collider it draws, past trigger volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasFixture.h"
#include "engine/ui/PointerHandler.h"

using namespace engine;
using namespace engine::ui;
using canvastest::Box;
using canvastest::CanvasTest;

namespace {

class WorldTap : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        Entity* cam = world.createEntity(Camera::kMainCameraName);
        cam->transform().setPosition({0, 5, -5});
        cam->transform().setLocalEulerAngles({45, 0, 0});
        camera = cam->addComponent<Camera>();
        events = &EventSystem::of(world);
    }
    // A 1 m solid box at `at` that records its clicks.
    Entity* prop(const std::string& name, Vec3 at, int layer = 0) {
        Entity* e = world.createEntity(name);
        e->setLayer(layer);
        e->transform().setPosition(at);
        e->addComponent<BoxCollider>();
        e->addComponent<PointerHandler>()->onPointerClick = [this, name](PointerEventData&) {
            clicks.push_back(name);
        };
        return e;
    }
    Vec2 screenOf(Vec3 p) {
        const Vec3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    // Down and up in separate frames; whether the down counted as a tap on the world.
    bool tap(Vec2 at) {
        world.input().queuePointer({PointerPhase::Down, at});
        world.step(1.0f / 60);
        const bool onWorld = events->pointerDownOnWorld();
        world.input().queuePointer({PointerPhase::Up, at});
        world.step(1.0f / 60);
        return onWorld;
    }

    Camera* camera = nullptr;
    EventSystem* events = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace

TEST_F(WorldTap, ATapOnAPropReachesItsHandlerPastTriggersAndTheNearestWins) {
    prop("Near", {0, 0, 0});
    prop("Behind", {0, -1.2f, 1.2f});  // further along the same ray
    Entity* trigger = world.createEntity("Zone");
    trigger->transform().setPosition({0, 1.5f, -1.5f});
    trigger->addComponent<BoxCollider>()->isTrigger = true;
    trigger->addComponent<PointerHandler>()->onPointerClick = [this](PointerEventData&) {
        clicks.push_back("Zone");
    };
    Physics::syncTransforms(world);

    EXPECT_TRUE(tap(screenOf({0, 0, 0})));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Near"}));
    EXPECT_EQ(EventSystem::worldHitAt(world, screenOf({0, 0, 0}))->name(), "Near");
    EXPECT_TRUE(tap(screenOf({4, 0, 0})));  // empty ground: a world tap on nothing
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(EventSystem::worldHitAt(world, screenOf({4, 0, 0})), nullptr);
}

TEST_F(WorldTap, TheCanvasComesFirstAndLayersTheCameraHidesCannotBeTapped) {
    prop("Hidden", {0, 0, 0}, 6);
    Physics::syncTransforms(world);
    camera->cullingMask = ~(1 << 6);
    EXPECT_EQ(EventSystem::worldHitAt(world, screenOf({0, 0, 0})), nullptr);
    camera->cullingMask = -1;
    EXPECT_EQ(EventSystem::worldHitAt(world, screenOf({0, 0, 0}))->name(), "Hidden");

    // A canvas element over the prop takes the tap; the prop hears nothing.
    const Vec2 at = screenOf({0, 0, 0});
    Entity* c = canvas("C", 0);
    box(c, "Cover", Box{{0, 0}, {0, 0}, {0.5f, 0.5f}, at, {200, 200}});
    EXPECT_FALSE(tap(at));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(tap({at.x + 300, at.y}));
}
