// The drawing components without GL: shapes, camera maths, materials and scene
// settings from data, particles, and the driver's project / screenshot commands.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/data/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// Checks the drawing components by their data, with no GL context. Meshes are tested as plain
// vertex and index lists, once per shape through a table of cases, while the scene tests share a
// fixture that loads YAML scenes into a world, then ask the renderer, cameras and materials for
// their state or send a text command through the automation driver. The resource cache and the
// screen size are static, so the fixture sets both before each test. Time moves only when a test
// steps the world.
struct ShapeCase {
    MeshShape shape;
    Vec3 size;
    float radius, height;
    Vec3 boundsMin, boundsMax;
    bool closed;  // convex and closed: every face looks away from the centre
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

}  // namespace

// The same table row serves both details: bounds, winding and validity must hold for the coarse
// mesh as well as for the full one.
TEST_P(Shapes, HaveTheirDimensionsAndFaceOutwardsAtBothDetails) {
    const ShapeCase& c = GetParam();
    auto full = MeshFactory::get(c.shape, c.size, c.radius, c.height);
    auto coarse = MeshFactory::get(c.shape, c.size, c.radius, c.height, MeshDetail::Coarse);
    ASSERT_TRUE(full && coarse);
    for (const auto& mesh : {full, coarse}) {
        EXPECT_EQ(mesh->validate(), "");
        ASSERT_GT(mesh->triangleCount(), 0u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mesh->boundsMin()[i], c.boundsMin[i], 1e-3f) << "axis " << i;
            EXPECT_NEAR(mesh->boundsMax()[i], c.boundsMax[i], 1e-3f) << "axis " << i;
        }
        const auto& p = mesh->positions;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            Vec3 a = p[mesh->indices[t]], b = p[mesh->indices[t + 1]], d = p[mesh->indices[t + 2]];
            // The cross product of two edges points to the side the triangle's winding faces; its
            // length is twice the area.
            Vec3 face = Vec3::Cross(b - a, d - a);
            if (c.closed) {
                // These shapes are centred on the origin, so the middle of a triangle also gives
                // the outward direction. A triangle with no area gives 0 and fails too.
                ASSERT_GT(Vec3::dot(face, (a + b + d) / 3), 0) << "triangle " << t / 3;
            } else {
                // A flat shape runs through the origin, where the test above would give 0, so the
                // winding is held against the stored normal: 0.99 allows about 8 degrees.
                ASSERT_GT(Vec3::dot(face.normalized(), mesh->normals[mesh->indices[t]]), 0.99f);
            }
        }
    }
    // Round shapes are lighter when coarse; the others are one mesh.
    bool round =
        c.shape != MeshShape::Box && c.shape != MeshShape::Quad && c.shape != MeshShape::Plane;
    if (round)
        EXPECT_LT(coarse->triangleCount(), full->triangleCount());
    else
        EXPECT_EQ(coarse, full);
    // Same shape and dimensions: one shared mesh.
    EXPECT_EQ(MeshFactory::get(c.shape, c.size, c.radius, c.height), full);
}

// Unused dimensions are left at zero. The capsule's height counts its round ends: radius 0.5 and
// height 3 reach from -1.5 to 1.5, not to 2.
INSTANTIATE_TEST_SUITE_P(
    Render, Shapes,
    ::testing::Values(
        ShapeCase{MeshShape::Box, {2, 1, 3}, 0, 0, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, true},
        ShapeCase{MeshShape::Sphere, {}, 0.5f, 0, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        ShapeCase{MeshShape::Capsule, {}, 0.5f, 3, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true},
        ShapeCase{MeshShape::Cylinder, {}, 1, 2, {-1, -1, -1}, {1, 1, 1}, true},
        ShapeCase{MeshShape::Cone, {}, 1, 2, {-1, -1, -1}, {1, 1, 1}, true},
        ShapeCase{MeshShape::Quad, {2, 4, 0}, 0, 0, {-1, -2, 0}, {1, 2, 0}, false},
        ShapeCase{MeshShape::Plane, {6, 0, 4}, 0, 0, {-3, 0, -2}, {3, 0, 2}, false}),
    [](const auto& info) {
        // Test names must be unique within the suite, so a second case of the same shape would
        // need something more in its name.
        return std::string(EnumNames<MeshShape>::names[size_t(info.param.shape)]);
    });

TEST(RenderMeshes, QuadFacesTheCameraAndPlaneFacesUpAndBadDynamicMeshesAreCaught) {
    auto quad = MeshFactory::quad(1, 1);
    EXPECT_EQ(quad->normals[0], (Vec3{0, 0, -1}));
    auto plane = MeshFactory::plane(1, 1);
    EXPECT_EQ(plane->normals[0], Vec3::up());
    EXPECT_EQ(MeshFactory::get(MeshShape::None, {}, 1, 1), nullptr);

    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three positions allow indices 0 to 2, so 3 is the first one out of range.
    m.indices = {0, 1, 3};
    EXPECT_NE(m.validate().find("out of range"), std::string::npos);
    // Two indices do not make a whole triangle.
    m.indices = {0, 1};
    EXPECT_NE(m.validate(), "");
    m.indices = {0, 2, 1};
    m.markDirty();
    EXPECT_EQ(m.validate(), "");
    // The largest value on each axis by itself: x comes from the second point and z from the
    // third, so the corner is not one of the vertices.
    EXPECT_EQ(m.boundsMax(), (Vec3{1, 0, 1}));
}

class RenderScene : public SceneWorld {
  protected:
    // Dropping cached resources makes each test load its assets afresh. The size of 400 x 800 is
    // what the projection test's numbers rest on.
    void SetUp() override {
        Resources::clearCache();
        useAssets("render");
        Screen::width = 400;
        Screen::height = 800;
    }
    // Builds one command line and returns the driver's answer, such as project "1" "0" "2".
    // Arguments are quoted but not escaped, so they must not hold a quote themselves. The driver
    // gets a callback that steps the world by a sixtieth of a second.
    nlohmann::json command(const std::string& name, std::vector<std::string> args) {
        AutomationDriver driver(world, [this] { world.step(1.0f / 60); });
        addRenderCommands(driver);
        std::string line = name;
        for (const auto& a : args) line += " \"" + a + "\"";
        return driver.execute(line);
    }
};

TEST_F(RenderScene, LoadsHeadlessWithMaterialsSettingsAndPerEntityCopies) {
    std::string error;
    ASSERT_TRUE(world.loadSceneNow("Shapes", &error)) << error;
    Renderer* r = world.system<Renderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->meshRenderers().size(), 3u);
    EXPECT_EQ(r->mainCamera(), world.find("Main Camera")->getComponent<Camera>());
    ASSERT_TRUE(r->mainLight());

    const RenderSettings& s = r->settings();
    EXPECT_TRUE(s.fog);
    EXPECT_FLOAT_EQ(s.fogStart, 5);
    EXPECT_FLOAT_EQ(s.fogColour.b, 1.0f);
    EXPECT_FLOAT_EQ(s.clearColour.g, 0.3f);
    EXPECT_EQ(s.shadowResolution, 512);

    auto* crate = world.find("Crate")->getComponent<MeshRenderer>();
    auto* tinted = world.find("Tinted")->getComponent<MeshRenderer>();
    auto* ghost = world.find("Ghost")->getComponent<MeshRenderer>();
    ASSERT_TRUE(crate->sharedMaterial() && crate->sharedMaterial()->picture);
    EXPECT_EQ(crate->sharedMaterial()->picture->width(), 4);
    EXPECT_EQ(crate->sharedMaterial()->tiling, (Vec2{2, 2}));
    // Compares pointers: both entities name one material and get the same object, which is why
    // changes must go to a copy.
    EXPECT_EQ(crate->sharedMaterial(), tinted->sharedMaterial());  // one asset, shared
    // The inline colour on top of the named material is this entity's own copy.
    EXPECT_EQ(tinted->colour(), (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(crate->colour(), Rgba::white());
    EXPECT_TRUE(tinted->drawnMaterial()->picture);
    // An inline material map, blended.
    ASSERT_TRUE(ghost->drawnMaterial());
    EXPECT_TRUE(ghost->drawnMaterial()->blended());
    EXPECT_FALSE(crate->drawnMaterial()->blended());

    // material() makes a copy on request; the shared asset stays as it was.
    crate->material()->colour = {1, 0, 0, 0.5f};
    // An alpha of 0.5 makes the copy blended, where the same crate was opaque before.
    EXPECT_TRUE(crate->drawnMaterial()->blended());
    EXPECT_EQ(crate->sharedMaterial()->colour, Rgba::white());
    // The copy is made once; later calls hand back the same one, so changes made through it add
    // up.
    EXPECT_EQ(crate->material(), crate->material());

    world.step(1.0f / 60);  // no GL: nothing drawn, nothing breaks
    EXPECT_FALSE(r->hasFrame());
}

struct BrokenMaterial {
    // Names the scene file and also the test case, so it may hold only letters, digits and
    // underscores.
    const char* scene;
    const char* expected;
};

class BrokenMaterials : public RenderScene, public ::testing::WithParamInterface<BrokenMaterial> {};

TEST_P(BrokenMaterials, AreOneMessageWithFileAndLine) {
    std::string error;
    LogCapture log;
    EXPECT_FALSE(world.loadSceneNow(GetParam().scene, &error));
    // The faulty line must stay the sixth in each of these scene files, or the expected place no
    // longer matches.
    EXPECT_NE(error.find(std::string("scenes/") + GetParam().scene + ".yaml:6:"), std::string::npos)
        << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // Even when the fault lies in a material file that the scene names, both places are joined in
    // a single line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Render, BrokenMaterials,
    ::testing::Values(BrokenMaterial{"MissingMaterial", "missing resource \"Materials/NotThere\""},
                      BrokenMaterial{"MissingPicture",
                                     "resources/Materials/BrokenPicture.yaml:2: missing resource "
                                     "\"Pictures/NotThere\""},
                      BrokenMaterial{"BadInlineMaterial",
                                     "\"blend\" must be Opaque or Transparent"}),
    [](const auto& info) { return std::string(info.param.scene); });

TEST_F(RenderScene, BadSettingsAreReportedAndTheDefaultsKept) {
    // The renderer has to exist before the load, as the settings are checked against it
    // afterwards.
    world.systemOrAdd<Renderer>();
    LogCapture log;
    // Bad settings are logged but do not stop the scene from loading, unlike a broken material.
    ASSERT_TRUE(world.loadSceneNow("BadSettings"));
    std::string all;
    for (const auto& line : log.lines) all += line + "\n";
    EXPECT_NE(all.find("scenes/BadSettings.yaml:2: fog \"end\" must be beyond"), std::string::npos)
        << all;
    EXPECT_NE(all.find("scenes/BadSettings.yaml:3: settings \"ambient\" must be a colour"),
              std::string::npos)
        << all;
    // The refused colour leaves the value that a newly made RenderSettings has.
    EXPECT_EQ(world.system<Renderer>()->settings().ambient, RenderSettings{}.ambient);
}

TEST_F(RenderScene, MainCameraIsTheTaggedOrNamedOneElseTheLowestDepth) {
    auto addCamera = [&](const std::string& name, float depth) {
        Camera* c = world.createEntity(name)->addComponent<Camera>();
        c->depth = depth;
        return c;
    };
    Camera* overlay = addCamera("Overlay", -5);
    Camera* other = addCamera("Other", 3);
    Renderer& r = *world.system<Renderer>();
    // The depths are -5 and 3, so the overlay wins until a tag or a name decides.
    EXPECT_EQ(r.mainCamera(), overlay);  // no tag or name: lowest depth
    other->entity().setTag("MainCamera");
    EXPECT_EQ(r.mainCamera(), other);
    EXPECT_EQ(Camera::main(), other);
    other->entity().setActive(false);
    // An inactive camera is passed over even with the tag, and the choice falls back to depth.
    EXPECT_EQ(r.mainCamera(), overlay);
    Camera* named = addCamera("Main Camera", 10);
    // Its depth of 10 is the highest, so only the name can have put it first. The tagged camera is
    // still switched off here.
    EXPECT_EQ(r.mainCamera(), named);
}

TEST_F(RenderScene, ABillboardTakesTheMainCamerasTurnAfterTheUpdates) {
    Entity* icon = world.createEntity("Icon");
    icon->transform().setLocalEulerAngles({0, 40, 0});
    icon->addComponent<Billboard>();
    world.step(1.0f / 60);
    // The angle between two rotations is compared, since one turn can be written as different
    // Euler angles or as a quaternion of either sign.
    EXPECT_LT(Quat::angle(icon->transform().rotation(), Quat::euler({0, 40, 0})), 1e-3f)
        << "without a camera it keeps its turn";
    Entity* camera = world.createEntity("Main Camera");
    camera->addComponent<Camera>();
    camera->transform().setEulerAngles({55, 20, 0});
    // Under a turned parent too: the world rotation is what matches.
    Entity* head = world.createEntity("Head");
    head->transform().setEulerAngles({0, -90, 10});
    icon->transform().setParent(&head->transform());
    world.step(1.0f / 60);
    // The parent's own turn has to be cancelled out; copying the camera's rotation into the local
    // one would be off by the parent's -90 and 10 degrees.
    EXPECT_LT(Quat::angle(icon->transform().rotation(), camera->transform().rotation()), 1e-3f);
}

TEST_F(RenderScene, ProjectionMatchesTheScreenAndRoundTrips) {
    Camera* cam = world.createEntity("Main Camera")->addComponent<Camera>();
    // With a vertical angle of 90 degrees the view reaches as far up as it is deep: at depth 10 it
    // is 10 up and, at 400 x 800, 5 to the side.
    cam->fieldOfView = 90;
    // Looking along +z from the origin: straight ahead is the screen's middle,
    // up is up and right is right, the top edge is at 45 degrees.
    Vec3 mid = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(mid.x, 200, 1e-3f);
    EXPECT_NEAR(mid.y, 400, 1e-3f);
    EXPECT_NEAR(mid.z, 10, 1e-4f);
    // The top edge is y = 800, so screen y counts upwards from the bottom.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}).y, 800, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({5, 0, 10}).x, 400, 1e-2f);  // half as wide as tall
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0);             // behind

    cam->transform().setPosition({3, 8, -6});
    cam->transform().setEulerAngles({55, 20, 0});
    Vec3 world0{1, 0, 2};
    Vec3 s = cam->WorldToScreenPoint(world0);
    // The way back works because the z of the screen point still holds the depth.
    Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(Vec3::distance(back, world0), 0, 1e-3f);
    Ray ray = cam->screenPointToRay(s);
    Vec3 toPoint = (world0 - ray.origin).normalized();
    // Two unit vectors have a dot product of 1 only when they point the same way, so the ray must
    // pass through the point.
    EXPECT_NEAR(Vec3::dot(toPoint, ray.direction), 1, 1e-4f);

    auto answer = command("project", {"1", "0", "2"});
    // The command must agree with the camera's own projection of the same point.
    EXPECT_NEAR(answer["x"].get<float>(), s.x, 1e-3f);
    EXPECT_NEAR(answer["y"].get<float>(), s.y, 1e-3f);
    EXPECT_TRUE(command("project", {"1", "nope", "2"}).contains("error"));
    // One coordinate short is answered with an error, as is a word in place of a number.
    EXPECT_TRUE(command("project", {"1", "2"}).contains("error"));
    // Headless: no frame to save.
    EXPECT_TRUE(command("screenshot", {"/tmp/never.png"}).contains("error"));
}

TEST_F(RenderScene, ProjectWithoutACameraIsAnError) {
    EXPECT_TRUE(command("project", {"0", "0", "0"}).contains("error"));
}

TEST(RenderParticles, BurstsLiveTheirLifetimeLoopAndStopHeadless) {
    World world;
    Entity* e = world.createEntity("Puff");
    auto* burst = e->addComponent<ParticleBurst>();  // plays when enabled
    burst->count = 15;
    burst->lifetime = 0.5f;
    // Stopping and playing again starts a burst with the new count and lifetime. A direct play()
    // fills the list at once, with no step in between.
    burst->stop();
    burst->play();
    EXPECT_EQ(burst->particles().size(), 15u);
    EXPECT_TRUE(burst->isPlaying());
    Vec3 start = burst->particles()[0].position;
    world.step(0.1f);
    EXPECT_GT(Vec3::distance(burst->particles()[0].position, start), 0);
    // With the step above this makes 0.6 seconds, just past the lifetime of 0.5.
    for (int i = 0; i < 5; ++i) world.step(0.1f);
    EXPECT_TRUE(burst->particles().empty());
    EXPECT_FALSE(burst->isPlaying());

    burst->loop = true;
    burst->play();
    // Two seconds are four lifetimes, so particles still present must come from a later burst.
    for (int i = 0; i < 20; ++i) world.step(0.1f);  // two seconds: new bursts keep coming
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_FALSE(burst->particles().empty());
    e->setActive(false);
    // Switching the entity off clears the particles at once, with no step needed, and ends the
    // playing although loop is still set.
    EXPECT_TRUE(burst->particles().empty());
    EXPECT_FALSE(burst->isPlaying());
}
